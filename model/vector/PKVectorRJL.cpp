/*
 * Joins nearby lines in a layer image with straight segments. JoinLineEnds turns the pixels of one
 * colour class into a 0/1 mask, traces an outline around each shape, pairs outlines by their
 * closest sampled points and draws one segment per pair. Each stage leaves its result in members
 * that the next one reads, so the order is fixed, and a stage that returns 0, on an abort or with
 * nothing found, ends the run before drawing. Points are relative to the mask until DrawJoins adds
 * its origin.
 */
#include "PKVectorRJL.h"

#include <algorithm>
#include <cmath>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKPixelConvert.h"
#include "qzw/qzAbort.h"

namespace PKTOOL {

namespace {

// East, north-east, north, north-west, west, south-west, south, south-east.
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

}  // namespace

PKVectorRJL::PKVectorRJL() = default;

PKVectorRJL::~PKVectorRJL() = default;

void PKVectorRJL::Initialize() {
  if (m_initialized) return;
  m_mask.clear();
  m_points.clear();
  m_outlineCount = 0;
  m_initialized = true;
}

bool PKVectorRJL::IsLinePixel(uint32_t c, int colorClass) {
  // The top byte is alpha: black and white must be fully opaque, while the two transparency
  // classes ignore the colour bits.
  switch (colorClass) {
    case kBlack: return c >= 0xFF000000u && (c & 0xFFFFFFu) == 0;
    case kWhite: return c == 0xFFFFFFFFu;
    case kTransparent: return c <= 0x00FFFFFFu;
    case kNotTransparent: return c >= 0x01000000u;
    default: return false;
  }
}

int PKVectorRJL::BuildMask(KxVOffscreen* image, const KxRect& r, int colorClass) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (!image || w <= 0 || h <= 0) return 0;
  m_mask.assign(size_t(w) * h, 0);
  m_width = w, m_height = h;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (qzAbort()) return 0;
      // The outermost ring stays 0 even where the image has line pixels, so every shape is
      // enclosed by background for the trace to walk on.
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) continue;
      int px = r.left + x, py = r.top + y;
      if (px < 0 || py < 0 || px >= image->GetWidth() || py >= image->GetHeight()) continue;
      image->MoveCursor(px, py);
      m_mask[size_t(y) * w + x] = IsLinePixel(image->Get32BitColor(), colorClass) ? 1 : 0;
    }
  }
  return 1;
}

int PKVectorRJL::TraceOutline(int sx, int sy, KxRect& box, int& length) {
  box = KxRect(sx, sy, sx, sy);
  int n = 1, previous = 0, c = 4;
  int x = sx, y = sy;
  // Every step writes a direction into a background pixel; a walk longer
  // than eight visits of every pixel has lost its way.
  const int64_t limit = int64_t(m_width) * m_height * 8 + 8;
  for (int64_t steps = 0; steps < limit; ++steps) {
    int f = (c + 7) & 7;
    bool stop = false;
    // Turns through the neighbours looking for a line pixel followed by one that is not, and steps
    // onto the latter, which keeps the walk on background beside the shape. The ninth probe
    // repeats the first direction, so the pair across the wrap is compared too; k > 0 ignores the
    // value left from the previous position.
    for (int k = 0; k < 9; ++k, f = (f + 1) & 7) {
      int v = MaskAt(x + kDx[f], y + kDy[f]);
      if (k > 0 && previous == 1 && v != 1) {
        stop = true;
        break;
      }
      previous = v;
    }
    if (!stop || qzAbort()) return 0;
    // Direction 6 is stored as 0x86. The value is neither 0 nor 1, so it still passes as
    // background here but cannot start another trace in TraceAllOutlines, and its low three bits
    // lead CollectOutlinePoints along the same path.
    m_mask[size_t(y) * m_width + x] = uint8_t(0x80 + f);
    box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
    box.right = std::max<int>(box.right, x), box.bottom = std::max<int>(box.bottom, y);
    ++n;
    x += kDx[f], y += kDy[f];
    if (x == sx && y == sy) {
      length = n;
      return 1;
    }
    c = (f + 5) & 7;  // (f - 3) mod 8
  }
  return 0;
}

int PKVectorRJL::CollectOutlinePoints(const KxPoint& s, int n) {
  if (n <= 0) return 0;
  // Spacing between samples: a length of three times kPointsPerOutline gives 3, and a short
  // outline gives 1. Starting since at k makes the first pixel eligible at once.
  int k = n / std::min(n, kPointsPerOutline);
  KxPoint* slot = &m_points[size_t(m_outlineCount) * kPointsPerOutline];
  int stored = 0, since = k;
  int x = s.x, y = s.y;
  // The walk repeats the trace; it is bounded by the trace's length in case
  // a later trace rewrote a shared pixel.
  for (int step = 0; step <= n && stored < kPointsPerOutline; ++step) {
    if (step > 0 && x == s.x && y == s.y) break;
    bool border = x <= 0 || y <= 0 || x >= m_width - 1 || y >= m_height - 1;
    // A border pixel is passed over without resetting since, so the next inner pixel is taken
    // instead.
    if (since >= k && !border) {
      slot[stored++] = KxPoint(x, y);
      since = 0;
    }
    uint8_t v = MaskAt(x, y);
    int d = v & 7;
    x += kDx[d], y += kDy[d];
    ++since;
  }
  return stored;
}

int PKVectorRJL::TraceAllOutlines() {
  m_outlineCount = 0;
  m_points.assign(size_t(kMaxOutlines) * kPointsPerOutline, KxPoint());
  for (int y = 0; y < m_height; ++y) {
    int left = 0;
    for (int x = 0; x < m_width; ++x) {
      if (qzAbort()) return 0;
      int v = MaskAt(x, y);
      // An untouched background pixel just right of a line pixel starts a trace, which matches the
      // westward direction TraceOutline begins with.
      if (left == 1 && v == 0) {
        KxRect box;
        int length = 0;
        if (!TraceOutline(x, y, box, length)) return 0;
        // Outlines beyond the limit are still traced, because the marks keep them from being
        // started again, but they are not stored.
        if (m_outlineCount < kMaxOutlines) {
          int stored = CollectOutlinePoints(KxPoint(x, y), length);
          if (stored > 0) m_pointCounts[m_outlineCount++] = stored;
        }
      }
      left = v;
    }
  }
  return m_outlineCount;
}

int PKVectorRJL::PairOutlines(double d) {
  m_pairs.clear();
  std::vector<bool> member(size_t(m_outlineCount), false);
  for (int i = 0; i < m_outlineCount; ++i) {
    if (qzAbort()) return 0;
    // A paired outline does not search again, yet others may still choose it: after 0 pairs with
    // 1, outline 2 can also pair with 1.
    if (member[size_t(i)]) continue;
    // The comparison is strict, so points exactly d apart are not joined and the first of equal
    // distances wins.
    double best = d;
    Pair found{-1, 0, -1, 0};
    for (int j = 0; j < m_outlineCount; ++j) {
      if (j == i) continue;
      for (int p = 0; p < m_pointCounts[i]; ++p) {
        KxPoint a = OutlinePoint(i, p);
        for (int q = 0; q < m_pointCounts[j]; ++q) {
          KxPoint b = OutlinePoint(j, q);
          double dist = std::hypot(double(a.x) - b.x, double(a.y) - b.y);
          if (dist < best) best = dist, found = Pair{i, p, j, q};
        }
      }
    }
    if (found.a < 0) continue;
    m_pairs.push_back(found);
    member[size_t(found.a)] = member[size_t(found.b)] = true;
  }
  return int(m_pairs.size());
}

bool PKVectorRJL::IsMaskedOut(PKLayer* layer, PKLayer* maskLayer, const KxPoint& p) {
  KxVOffscreen* mask = maskLayer ? maskLayer->GetImage() : nullptr;
  if (!mask) return false;
  const KxVOffscreen* image = layer->GetImage();
  const double res = image && image->GetResolution() > 0 ? image->GetResolution() : layer->GetResolution();
  const double maskRes = mask->GetResolution() > 0 ? mask->GetResolution() : maskLayer->GetResolution();
  if (!(res > 0) || !(maskRes > 0)) return true;
  // Through the page: layer pixels to inches to the mask layer's pixels.
  const KxPoint at = layer->GetPositionInLayerPixels(), maskAt = maskLayer->GetPositionInLayerPixels();
  // At 300 pixels per inch, layer x 600 is 2 inches, which is pixel 300 in a mask of 150, with
  // both positions 0.
  const int x = pkTruncToInt((p.x + double(at.x)) / res * maskRes) - maskAt.x;
  const int y = pkTruncToInt((p.y + double(at.y)) / res * maskRes) - maskAt.y;
  if (x < 0 || y < 0 || x >= mask->GetWidth() || y >= mask->GetHeight()) return true;
  mask->MoveCursor(x, y);
  return mask->Get1BitColor() == KxVOffscreen::cbTransmit1Bit;
}

int PKVectorRJL::DrawJoins(PKLayer* layer, const KxPoint& o, uint32_t color, int width, KxRect& out,
                           PKLayer* maskLayer) {
  out = KxRect();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image) return 0;
  KxVOffscreenAutoLock lock(image, 1);
  KxVOffscreenAutoLock maskLock;
  if (maskLayer && maskLayer->GetImage()) maskLock.Lock(maskLayer->GetImage(), 0);
  bool any = false;
  for (const Pair& p : m_pairs) {
    KxPoint a = OutlinePoint(p.a, p.pointA), b = OutlinePoint(p.b, p.pointB);
    a.x += o.x, a.y += o.y, b.x += o.x, b.y += o.y;
    // A connection with an end outside the mask is left out.
    if (IsMaskedOut(layer, maskLayer, a) || IsMaskedOut(layer, maskLayer, b)) continue;
    image->DrawSegment(a.x, a.y, b.x, b.y, width, color, 0, 0);
    KxRect box(std::min(a.x, b.x) - width - 1, std::min(a.y, b.y) - width - 1, std::max(a.x, b.x) + width + 1,
               std::max(a.y, b.y) + width + 1);
    // The first box replaces the default rectangle instead of being merged with it, so the result
    // covers only drawn segments.
    if (!any)
      out = box;
    else
      out.UnionRect(out, box);
    any = true;
  }
  return any ? 1 : 0;
}

int PKVectorRJL::JoinLineEnds(PKLayer* layer, const KxRect& rect, int colorClass, uint32_t color, int width,
                              double distance, KxRect& out, PKLayer* maskLayer) {
  out = KxRect();
  // One pixel is added on each side because BuildMask blanks the outer ring; the requested area
  // itself is kept whole. With left 10 the origin is 9, and mask x 1 is image x 10.
  KxRect grown(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
  if (!layer || !BuildMask(layer->GetImage(), grown, colorClass)) return 0;
  if (!TraceAllOutlines() || !PairOutlines(distance)) return 0;
  return DrawJoins(layer, KxPoint(grown.left, grown.top), color, width, out, maskLayer);
}

}  // namespace PKTOOL
