// Closing small gaps between line fragments on the pixels of a layer: the
// pixels of one colour class in a rectangle become a mask, the outline of
// every separate fragment is traced, each fragment is paired with the
// nearest other one within a distance, and a straight connecting line is
// drawn between the nearest traced points into the layer image.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKVectorBase.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;

class PKVectorRJL : public PKVectorBase {
public:
  // Colour classes: which pixels count as line.
  enum { kBlack = 0, kWhite = 1, kTransparent = 2, kNotTransparent = 3 };
  static constexpr int kMaxOutlines = 256;
  static constexpr int kPointsPerOutline = 256;

  struct Pair {
    int32_t a, pointA, b, pointB;
  };

  PKVectorRJL();
  ~PKVectorRJL() override;

  void Initialize();
  // 0 for an empty rectangle or a user abort.
  int BuildMask(KxVOffscreen* image, const KxRect& rect, int colorClass);
  int TraceOutline(int x, int y, KxRect& box, int& length);
  int CollectOutlinePoints(const KxPoint& start, int length);
  int TraceAllOutlines();
  int PairOutlines(double distance);
  // origin: the mask's top-left in layer pixels; out in layer pixels. With
  // a mask layer only connections whose both ends lie on its set pixels are
  // drawn.
  int DrawJoins(PKLayer* layer, const KxPoint& origin, uint32_t color, int width, KxRect& out,
                PKLayer* maskLayer = nullptr);
  int JoinLineEnds(PKLayer* layer, const KxRect& rect, int colorClass, uint32_t color, int width, double distance,
                   KxRect& out, PKLayer* maskLayer = nullptr);
  // Whether a layer pixel falls on a clear pixel of the mask layer (or
  // outside it); false without a mask layer.
  static bool IsMaskedOut(PKLayer* layer, PKLayer* maskLayer, const KxPoint& layerPixel);

  static bool IsLinePixel(uint32_t color, int colorClass);
  uint8_t MaskAt(int x, int y) const {
    return x < 0 || y < 0 || x >= m_width || y >= m_height ? 0 : m_mask[size_t(y) * m_width + x];
  }
  int GetOutlineCount() const { return m_outlineCount; }
  int GetPairCount() const { return int(m_pairs.size()); }
  const std::vector<Pair>& Pairs() const { return m_pairs; }
  KxPoint OutlinePoint(int outline, int index) const { return m_points[size_t(outline) * kPointsPerOutline + index]; }

protected:
  bool m_initialized = false;
  std::vector<uint8_t> m_mask;
  int m_width = 0, m_height = 0;
  std::vector<KxPoint> m_points;
  std::vector<Pair> m_pairs;
  int m_outlineCount = 0;
  int m_pointCounts[kMaxOutlines] = {};
};

}  // namespace PKTOOL
