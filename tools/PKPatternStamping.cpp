#include "PKPatternStamping.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "KxAbort.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "PKLayer.h"
#include "PKPageView.h"

namespace PKTOOL {

namespace {

// Index of each cell of the 4 x 4 ordered dither, rows top to bottom.
constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Sine and cosine of an angle, exact at whole right angles so that stamps turned
// by 90 degrees keep their pixel grid.
void ExactSinCos(double angle, double& s, double& c) {
  const double quarter = std::numbers::pi / 2;
  const double turns = angle / quarter;
  const double nearest = std::round(turns);
  if (std::fabs(turns - nearest) < 1e-6) {
    static constexpr double kSin[4] = {0, 1, 0, -1};
    static constexpr double kCos[4] = {1, 0, -1, 0};
    const int k = static_cast<int>(std::fmod(std::fmod(nearest, 4.0) + 4.0, 4.0));
    s = kSin[k];
    c = kCos[k];
    return;
  }
  s = std::sin(angle);
  c = std::cos(angle);
}

// The pattern's pixels read once per stamp: values at the pattern's own depth
// (8, 2 or 1 bits) for low-depth targets, colour words for deeper ones.
struct PatternPixels {
  int depth = 0;  // 8, 2 or 1; 24 for colour words
  int width = 0, height = 0;
  std::vector<uint32_t> px;

  void Read(KxVOffscreen* image, bool colour) {
    width = image->GetWidth();
    height = image->GetHeight();
    const int bits = image->GetBitCount();
    depth = colour ? 24 : (bits == 1 || bits == 2) ? bits : 8;
    px.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    image->Lock(-1, -1, 0);
    try {
      for (int y = 0; y < height; ++y) {
        uint32_t* row = px.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
          image->MoveCursor(x, y);
          switch (depth) {
            case 24: row[x] = image->Get24BitColor(); break;
            case 2: row[x] = image->Get2BitColor(); break;
            case 1: row[x] = image->Get1BitColor(); break;
            default: row[x] = image->Get8BitColor(); break;
          }
        }
      }
    } catch (...) {
      image->Unlock();
      throw;
    }
    image->Unlock();
  }
  uint32_t At(int u, int v) const { return px[static_cast<size_t>(v) * static_cast<size_t>(width) + u]; }
};

// Selection test of a target pixel through the page into the mask layer's grid.
struct MaskTest {
  const PKPageView* view = nullptr;
  const PKLayer* targetLayer = nullptr;
  const PKLayer* maskLayer = nullptr;
  KxVOffscreen* mask = nullptr;

  bool Selected(int x, int y) const {
    const KxPoint page = view->LayerToPagePoint(x, y, targetLayer);
    const KxPoint m = view->PageToLayerPoint(page.x, page.y, maskLayer);
    mask->MoveCursor(m.x, m.y);
    return mask->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
  }
};

// New 8-bit value of a pixel under an ink amount k.
inline uint8_t Ink8(uint8_t old, int k, int flags) {
  if (flags & kStampAddInk) return static_cast<uint8_t>(std::min(old + k, 255));
  if (flags & kStampRemoveInk) return static_cast<uint8_t>(std::max(old - k, 0));
  return static_cast<uint8_t>(k);
}

// The 2-bit value a pattern value leaves, or -1 to leave the pixel alone.
inline int Ink2(uint8_t old, int patternDepth, uint32_t p, int flags) {
  if (patternDepth == 8) {
    if (flags & kStampAddInk) return KxVOffscreen::cbBlack2Bit;
    if (flags & kStampWhiteInk) return KxVOffscreen::cbWhite2Bit;
    if (flags & kStampRemoveInk) return KxVOffscreen::cbTransmit2Bit;
    return KxVOffscreen::cbBlack2Bit;
  }
  const bool black = p == KxVOffscreen::cbBlack2Bit;
  if (flags & kStampAddInk) return static_cast<int>(p);
  if (flags & kStampWhiteInk) return black ? KxVOffscreen::cbWhite2Bit : KxVOffscreen::cbBlack2Bit;
  if (flags & kStampRemoveInk) return black ? KxVOffscreen::cbTransmit2Bit : old;
  return static_cast<int>(p);
}

void StampLowDepth(KxVOffscreen* target, const KxRect& area, const PKStampGeometry& geo,
                   const PatternPixels& pat, const PKBrushPatternStamp& stamp, const MaskTest* maskTest) {
  const int depth = target->GetBitCount();
  const int s = std::clamp(stamp.opacity, 0, 255) + 1;
  const int flags = stamp.drawFlags;
  const int rowBytes = target->GetBlockRowBytes();
  // Dither level of a pattern pixel that is simply set (2- and 1-bit patterns).
  const int setLevel = (std::clamp(stamp.opacity, 0, 255) + 2) >> 4;
  KxTArray<RECT> pieces;
  target->GetBlockArea(area, pieces, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    if (piece.IsRectEmpty()) continue;
    target->MoveCursor(piece.left, piece.top);
    KxRect block;
    uint8_t* base = nullptr;
    if (!target->GetCurrentBlock(block, base) || !base) continue;
    for (int y = piece.top; y < piece.bottom; ++y) {
      uint8_t* row = base + static_cast<ptrdiff_t>(y - block.top) * rowBytes;
      for (int x = piece.left; x < piece.right; ++x) {
        int u, v;
        if (!geo.Map(x, y, u, v)) continue;
        if (maskTest && !maskTest->Selected(x, y)) continue;
        const uint32_t p = pat.At(u, v);
        const int bx = x - block.left;
        if (depth == 8) {
          int k;
          if (pat.depth == 8) {
            if (p == 0) continue;
            k = (static_cast<int>(p) * s + 1) >> 8;
          } else {
            // 2-bit patterns ink only with black; 1-bit patterns with a set pixel.
            if (p != (pat.depth == 2 ? KxVOffscreen::cbBlack2Bit : KxVOffscreen::cbNotTransmit1Bit)) continue;
            k = std::min(s, 255);
          }
          row[bx] = Ink8(row[bx], k, flags);
          continue;
        }
        int level;
        uint32_t value = p;
        if (pat.depth == 8) {
          if (p == 0) continue;
          level = (static_cast<int>(p) * s + 1) >> 12;
        } else if (depth == 2) {
          if (p == 0) continue;
          if (pat.depth == 1) value = KxVOffscreen::cbBlack2Bit;
          level = setLevel;
        } else {
          const bool set = pat.depth == 2 ? p == KxVOffscreen::cbBlack2Bit : p == KxVOffscreen::cbNotTransmit1Bit;
          if (!set) continue;
          level = setLevel;
        }
        if (!PatternDitherCell(level, x, y)) continue;
        if (depth == 2) {
          uint8_t& byte = row[bx >> 2];
          const int shift = KxVOffscreen::cb2BitShift[bx & 3];
          const uint8_t old = static_cast<uint8_t>((byte >> shift) & 3);
          const int now = Ink2(old, pat.depth, value, flags);
          if (now < 0) continue;
          byte = static_cast<uint8_t>((byte & KxVOffscreen::cb2BitMask[bx & 3]) | (now << shift));
        } else {
          uint8_t& byte = row[bx >> 3];
          const int shift = KxVOffscreen::cb1BitShift[bx & 7];
          byte = static_cast<uint8_t>((byte & KxVOffscreen::cb1BitMask[bx & 7]) |
                                      ((flags & kStampAddInk) ? 1 << shift : 0));
        }
      }
    }
  }
}

void StampColour(KxVOffscreen* target, const KxRect& area, const PKStampGeometry& geo, const PatternPixels& pat,
                 const MaskTest* maskTest) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      int u, v;
      if (!geo.Map(x, y, u, v)) continue;
      if (maskTest && !maskTest->Selected(x, y)) continue;
      target->MoveCursor(x, y);
      target->Set24BitColor(pat.At(u, v));
    }
  }
}

}  // namespace

bool PKStampGeometry::Make(const PKBrushPatternStamp& stamp, int fitSize, int patternWidth, int patternHeight) {
  width = patternWidth;
  height = patternHeight;
  if (width <= 0 || height <= 0) return false;
  sx = stamp.scaleX;
  sy = stamp.scaleY;
  if (fitSize > 0) {
    const double m = std::max(width, height);
    sx = fitSize * static_cast<double>(stamp.scaleX) / m;
    sy = fitSize * static_cast<double>(stamp.scaleY) / m;
  }
  if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return false;
  hx = width * sx / 2;
  hy = height * sy / 2;
  ExactSinCos(stamp.angle, sinA, cosA);
  centreX = stamp.x;
  centreY = stamp.y;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  const double cx[4] = {-hx, hx, hx, -hx};
  const double cy[4] = {-hy, -hy, hy, hy};
  for (int i = 0; i < 4; ++i) {
    // Stamps far beyond any image are limited so that the rectangle stays in range.
    const double fx = std::clamp(cx[i] * cosA + cy[i] * sinA, -1e9, 1e9);
    const double fy = std::clamp(-cx[i] * sinA + cy[i] * cosA, -1e9, 1e9);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || y > maxY) maxY = y;
  }
  const int64_t l = int64_t{centreX} + minX, t = int64_t{centreY} + minY;
  const int64_t r = int64_t{centreX} + maxX + 1, b = int64_t{centreY} + maxY + 1;
  auto lim = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  bounds = KxRect(lim(l), lim(t), lim(r), lim(b));
  return true;
}

bool PKStampGeometry::Map(int x, int y, int& u, int& v) const {
  const double dx = x - centreX, dy = y - centreY;
  const double fu = (dx * cosA - dy * sinA + hx) / sx;
  const double fv = (dx * sinA + dy * cosA + hy) / sy;
  // Truncation toward zero: anything above -1 and below the size lands inside.
  if (!(fu > -1.0 && fu < width && fv > -1.0 && fv < height)) return false;
  u = static_cast<int>(fu);
  v = static_cast<int>(fv);
  return true;
}

bool PatternDitherCell(int level, int x, int y) { return kBayer[y & 3][x & 3] < std::clamp(level, 0, 16); }

int DrawPatternStamp(KxRect& out, KxVOffscreen* target, int fitSize, const PKBrushPatternStamp& stamp,
                     const KxRect& clip, const PKPageView* view, const PKLayer* targetLayer,
                     const PKLayer* maskLayer) {
  out.SetRectEmpty();
  if (!target || !stamp.image) return 0;
  PKStampGeometry geo;
  if (!geo.Make(stamp, fitSize, stamp.image->GetWidth(), stamp.image->GetHeight())) return 0;
  KxRect area = geo.bounds & target->GetRect();
  if (!clip.IsRectEmpty()) area = area & clip;
  if (area.IsRectEmpty()) return 0;

  MaskTest maskTest;
  const MaskTest* useMask = nullptr;
  if (maskLayer && maskLayer->GetImage() && view && targetLayer) {
    maskTest = MaskTest{view, targetLayer, maskLayer, maskLayer->GetImage()};
    useMask = &maskTest;
  }
  const int depth = target->GetBitCount();
  PatternPixels pat;
  pat.Read(stamp.image, depth > 8);

  if (useMask) maskTest.mask->Lock(-1, -1, 0);
  target->Lock(-1, -1, 1);
  try {
    if (depth > 8)
      StampColour(target, area, geo, pat, useMask);
    else
      StampLowDepth(target, area, geo, pat, stamp, useMask);
  } catch (...) {
    target->Unlock();
    if (useMask) maskTest.mask->Unlock();
    throw;
  }
  target->Unlock();
  if (useMask) maskTest.mask->Unlock();
  out = area;
  return 1;
}

int DrawPatternStamps(KxRect& out, KxVOffscreen* target, int fitSize, const PKBrushPatternStamp* stamps,
                      int count, const KxRect& clip, const PKPageView* view, const PKLayer* targetLayer,
                      const PKLayer* maskLayer) {
  out.SetRectEmpty();
  KxAbort abort;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    abort.CheckAbort();
    KxRect r;
    if (!DrawPatternStamp(r, target, fitSize, stamps[i], clip, view, targetLayer, maskLayer) || r.IsRectEmpty())
      continue;
    out = any ? (out | r) : r;
    any = true;
  }
  return any ? 1 : 0;
}

}  // namespace PKTOOL
