// Tone conversions between tiled images: two-level line art (transparent, white, black)
// by thresholds and a 4 x 4 ordered dither, 8-bit grey, and laying the transparent pixels
// of an image over black or white where a marker says so.
//
// A two-level result is built from an ink bit (bit 0) and an opacity bit (bit 1), which
// together are a 2-bit value: 0 transparent, 1 undefined, 2 white, 3 black.
#include <cstdint>
#include <memory>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "kxPixelMath.h"

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// A conversion reading its own output would need two cursors on one image: read a copy.
ImagePtr CopyIfSelf(KxVOffscreen* self, KxVOffscreen*& src) {
  if (src != self) return nullptr;
  ImagePtr copy(self->CreateAndCopyAll());
  src = copy.get();
  return copy;
}

// Walks src's area [sx, sx + w) x [sy, sy + h) block area by block area, skipping areas
// whose source block has no memory; convert(x, y) runs with both cursors on source pixel
// (x, y) and its destination pixel, for destination pixels inside the destination image.
template <class F>
void WalkConversion(KxVOffscreen& dst, int dx, int dy, int w, int h, KxVOffscreen& src, int sx, int sy, F convert) {
  if (w <= 0 || h <= 0) return;
  const int64_t ox = int64_t{dx} - sx, oy = int64_t{dy} - sy;
  KxVOffscreenAutoLock dstLock(&dst, 1);
  KxVOffscreenAutoLock srcLock(&src, 0);
  KxTArray<RECT, 0> areas;
  const int64_t r = int64_t{sx} + w, b = int64_t{sy} + h;
  const int n = src.GetBlockArea(KxRect(sx, sy, static_cast<int>(r > INT32_MAX ? INT32_MAX : r),
                                        static_cast<int>(b > INT32_MAX ? INT32_MAX : b)),
                                 areas, 1);
  for (int k = 0; k < n; ++k) {
    const RECT& a = areas[k];
    src.MoveCursor(a.left, a.top);
    if (!src.GetBaseAddress()) continue;
    for (int y = a.top; y < a.bottom; ++y) {
      const int64_t ty = y + oy;
      if (ty < 0 || ty >= dst.GetHeight()) continue;
      src.MoveCursor(a.left, y);
      dst.MoveCursor(static_cast<int>(a.left + ox), static_cast<int>(ty));
      for (int x = a.left; x < a.right; ++x) {
        const int64_t tx = x + ox;
        if (tx >= 0 && tx < dst.GetWidth()) convert(x, y);
        src.NextCursorX();
        dst.NextCursorX();
      }
    }
  }
}

inline int Level(int v) { return static_cast<int>(v * 0.0625 + 0.5); }
inline int Dither(int v, int x, int y) { return KxVOffscreen::cbDitherTable[Level(v)][x & 3][y & 3]; }
inline int Reverse(int v) { return (v == 0 || v == 2) ? 3 : 0; }

}  // namespace

void KxVOffscreen::Monochromic(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy, int reverse,
                               int dither) {
  if (!src) return;
  ImagePtr copy = CopyIfSelf(this, src);
  if (!src) return;
  const int sd = src->GetBitCount();
  const int dd = m_depth;
  const bool keepsWhite = dd == 2 || dd == 16 || dd == 32;
  WalkConversion(*this, dx, dy, w, h, *src, sx, sy, [&](int x, int y) {
    if (sd == 1) {
      const int v = src->Get1BitColor();
      Set1BitColor(static_cast<uint8_t>(reverse ? (v == 1 ? 0 : 1) : v));
      return;
    }
    if (sd == 2) {
      int v = src->Get2BitColor();
      if (dd != 2 && v == 2) v = 0;
      Set2BitColor(static_cast<uint8_t>(reverse ? Reverse(v) : v));
      return;
    }
    const uint32_t q = src->Get16BitColor();
    const int ink = 255 - static_cast<int>(q & 0xFF);
    const int opacity = static_cast<int>(q >> 24);
    int inkBit = 0, opacityBit = 0;
    if (!dither && (sd == 16 || sd == 32)) {
      if (opacity < 15) {
        opacityBit = 0;
      } else if (opacity <= 207) {
        opacityBit = Dither(opacity, x, y);
      } else {
        opacityBit = 1;
      }
      if (opacityBit) inkBit = ink < 15 ? 0 : (ink > 207 ? 1 : Dither(ink, x, y));
    } else {
      inkBit = ink == 0 ? 0 : Dither(ink, x, y);
      opacityBit = opacity == 0 ? 0 : Dither(opacity, x, y);
    }
    int v = (opacityBit << 1) + inkBit;
    if (!keepsWhite && (v == 1 || v == 2)) v = 0;
    if (reverse) v = Reverse(v);
    Set2BitColor(static_cast<uint8_t>(v));
  });
}

void KxVOffscreen::Grayish(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy, int light) {
  if (!src) return;
  if (m_depth == 16) {
    Copy(dx, dy, w, h, src, sx, sy, 1);
    return;
  }
  ImagePtr copy = CopyIfSelf(this, src);
  if (!src) return;
  WalkConversion(*this, dx, dy, w, h, *src, sx, sy, [&](int, int) {
    const uint32_t c = src->Get24BitColor();
    const int L = kxWordLuminance(c);
    Set8BitColor(static_cast<uint8_t>(light ? L : 255 - L));
  });
}

void KxVOffscreen::ReverseImage(KxVOffscreen* marker, int x, int y, int w, int h) {
  if (!marker || marker == this || w <= 0 || h <= 0) return;
  if (m_depth != 2 && m_depth != 16 && m_depth != 32) return;
  KxVOffscreenAutoLock lock(this, 1);
  KxVOffscreenAutoLock markerLock(marker, 0);
  KxTArray<RECT, 0> areas;
  const int64_t r = int64_t{x} + w, b = int64_t{y} + h;
  const int n = GetBlockArea(KxRect(x, y, static_cast<int>(r > INT32_MAX ? INT32_MAX : r),
                                    static_cast<int>(b > INT32_MAX ? INT32_MAX : b)),
                             areas, 1);
  for (int k = 0; k < n; ++k) {
    const RECT& a = areas[k];
    // A marker block that was never written marks nothing. (Asked before the
    // cursor moves: under a writing lock the move would make the block.)
    if (!marker->GetBlockExist(a.left, a.top)) continue;
    marker->MoveCursor(a.left, a.top);
    const uint8_t* markerBlock = marker->GetBaseAddress();
    if (!markerBlock) continue;
    // A block of zeros (made by a read under a writing lock) marks nothing either.
    if (marker->GetBitCount() == 8) {
      const int bytes = marker->GetBlockBytes();
      bool marked = false;
      for (int i = 0; i < bytes && !marked; ++i) marked = markerBlock[i] != 0;
      if (!marked) continue;
    }
    for (int row = a.top; row < a.bottom; ++row) {
      marker->MoveCursor(a.left, row);
      MoveCursor(a.left, row);
      for (int col = a.left; col < a.right; ++col, NextCursorX(), marker->NextCursorX()) {
        const int m = marker->Get8BitColor();
        if (m == 0) continue;
        const bool black = (m & 1) != 0;
        if (m_depth == 2) {
          if (Get2BitColor() == 0 && GetCurrentAddress()) Set2BitColor(black ? 3 : 2);
          continue;
        }
        uint8_t* p = GetCurrentAddress();
        if (!p) continue;
        if (m_depth == 16) {
          const int alpha = p[0];
          if (alpha == 255) continue;
          if (alpha == 0) {
            p[1] = black ? 0 : 255;
          } else if (black) {
            const int g = p[1] - ((255 - alpha) * 255) / 256;
            p[1] = static_cast<uint8_t>(g > 0 ? g : 0);
          }
          p[0] = 255;
        } else {
          const int alpha = p[3];
          if (alpha == 255) continue;
          if (alpha == 0) {
            p[0] = p[1] = p[2] = black ? 0 : 255;
          } else if (black) {
            const int k2 = ((255 - alpha) * 255) >> 8;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] > k2 ? p[c] - k2 : 0);
          }
          p[3] = 255;
        }
      }
    }
  }
}
