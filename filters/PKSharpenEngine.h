// Sharpening of an area of an 8-bit layer image with a four-neighbour kernel:
// strength 0 gives 2c - (up + down + left + right) / 4, any other strength
// 5c - up - down - left - right, clamped to 0..255. The area is copied with a
// one-pixel margin where the image has pixels beyond it; neighbours outside
// the copy count as 0. Pixels the page's selection leaves out keep their value.
#pragma once

#include <memory>
#include <vector>

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class SharpenEngine {
public:
  // page: whose selection is honoured (null: none).
  explicit SharpenEngine(PKPageDocument* page) : m_page(page) {}
  ~SharpenEngine();
  SharpenEngine(const SharpenEngine&) = delete;
  SharpenEngine& operator=(const SharpenEngine&) = delete;

  // Prepare, Apply and CopyBack; 0 (the image unchanged) when a step failed.
  int Run(KxVOffscreen* image, PKLayer* layer, const KxRect& area, int strength);
  // The copy of the area with its margins and an empty result; 0 (both
  // released) when they could not be made.
  int Prepare(KxVOffscreen* image, PKLayer* layer, const KxRect& area, int strength);
  int Apply();
  int CopyBack(KxVOffscreen* image);

private:
  struct ImageDeleter {
    void operator()(KxVOffscreen* image) const;
  };
  using Image = std::unique_ptr<KxVOffscreen, ImageDeleter>;

  PKPageDocument* m_page = nullptr;
  Image m_copy, m_result;
  KxRect m_area;
  std::vector<KxRect> m_pieces;
  int m_strength = 0;
  int m_useSelection = 0;
  int m_offsetX = 0, m_offsetY = 0, m_scale = 1;
  int m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
};

}  // namespace PKTOOL
