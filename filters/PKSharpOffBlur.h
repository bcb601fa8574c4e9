// The blur of a page's raster layer as the Gaussian blur and the plain and
// strong blurs run it: the work buffers (a converted copy for 1- and 2-bit
// layers, which the engine cannot blur directly, and for a selection), the
// whole run and the write back, which dithers 1- and 2-bit results and keeps
// the pixels the selection leaves out. The Gaussian blur dialog owns one of
// these for its preview; the blur commands run one without a dialog.
#pragma once

#include <memory>

#include "KxRect.h"
#include "PKGaussBlurWork.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKSharpOffBlur {
public:
  explicit PKSharpOffBlur(PKPageDocument* page) : m_page(page) {}
  ~PKSharpOffBlur();
  PKSharpOffBlur(const PKSharpOffBlur&) = delete;
  PKSharpOffBlur& operator=(const PKSharpOffBlur&) = delete;

  // The area, the converted image and a new blur work for layer; 0 when the
  // work could not be prepared (nothing to blur).
  int PrepareBuffers(PKLayer* layer);
  // The whole blur into the layer: box size -1 the Gaussian kernel of the blur
  // range, else that box size in box mode. 1 when it ran.
  int RunBlur(int boxSize);
  // Blurred pixels of rect from the converted image into the layer's image,
  // converted to its depth, inside the selection.
  void WriteBack(KxVOffscreen* target, KxVOffscreen* converted, PKLayer* layer, const KxRect& rect);
  void ReleaseBuffers();

  double blurRange = 2.0;  // millimetres
  int boxMode = 0;

private:
  struct ImageDeleter {
    void operator()(KxVOffscreen* image) const;
  };
  PKPageDocument* m_page;
  PKLayer* m_layer = nullptr;
  KxRect m_area;
  std::unique_ptr<KxVOffscreen, ImageDeleter> m_converted;
  std::unique_ptr<PKGaussBlurWork> m_work;
};

}  // namespace PKTOOL
