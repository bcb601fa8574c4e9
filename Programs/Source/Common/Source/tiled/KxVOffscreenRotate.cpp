// Rotating whole tiled images: by any whole number of degrees (bilinear, or nearest pixel
// in 12-bit fixed point) into this image, and by a quarter turn pixel for pixel into a new
// one. Positive angles turn the picture counter-clockwise on screen (y pointing down).
// Destination pixels that no source pixel reaches keep the new image's clear value.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreen8Bit.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "kxPixelMath.h"
#include "kxThrowError.h"
#include "qzw/qzNumber.h"

namespace {

constexpr double kRadians = 0.017453292519943295;
constexpr uint32_t kWhite = 0x00FFFFFF;

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

int Channel(double v) {
  // Positions just left of or above the source interpolate with a negative fraction; the
  // result is kept to a channel's range.
  const int i = static_cast<int>(v);
  return i < 0 ? 0 : (i > 255 ? 255 : i);
}

// The turn's geometry: the destination (made here) holds the turned source's
// bounding box; destination pixel (x, y) samples the source at
// (fx, fy) = ((x - hw) c - (y - hh) s + cx, (y - hh) c + (x - hw) s + cy).
struct Turn {
  int W, H;
  double cx, cy, hw, hh, c, s;
};

Turn MakeTurn(KxVOffscreen& dst, KxVOffscreen& src, int angle) {
  Turn t;
  t.W = src.GetWidth();
  t.H = src.GetHeight();
  t.cx = (t.W - 1) / 2.0;
  t.cy = (t.H - 1) / 2.0;
  double xs[4] = {0, static_cast<double>(t.W - 1), static_cast<double>(t.W - 1), 0};
  double ys[4] = {0, 0, static_cast<double>(t.H - 1), static_cast<double>(t.H - 1)};
  for (int i = 0; i < 4; ++i) qzRotatePointD(&xs[i], &ys[i], t.cx, t.cy, static_cast<double>(angle));
  const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
  const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
  dst.Create(kxGetVirtualMemory(), static_cast<int>(maxX - minX), static_cast<int>(maxY - minY), src.GetResolution());
  t.hw = (maxX - minX) / 2;
  t.hh = (maxY - minY) / 2;
  t.c = std::cos(angle * kRadians);
  t.s = std::sin(angle * kRadians);
  return t;
}

// The bilinear turn of one plain 8-bit image into another, with the same
// arithmetic as the colour-word path below (grey words have three equal
// channels, an absent or outside pixel reads as transparent white): the
// destination is made in tiles, each reading the source pixels its samples
// can reach into a plain grid first and writing its rows' runs of written
// pixels straight into block memory.
void RotateBilinear8(KxVOffscreen& dst, KxVOffscreen& src, const Turn& t) {
  constexpr int kTile = 64;
  constexpr uint16_t kOutside = 256;  // reads as the word 0x00FFFFFF
  const int DW = dst.GetWidth(), DH = dst.GetHeight();
  KxVOffscreenAutoLock dstLock(&dst, 1);
  KxVOffscreenAutoLock srcLock(&src, 0);
  std::vector<uint16_t> grid;
  uint8_t rowValues[kTile];
  bool rowWritten[kTile];
  // A turned grey level g is stored as the density of the word g g g.
  auto densityOf = [](int g) { return static_cast<uint8_t>(255 - kxLuminance(g, g, g)); };
  for (int ty = 0; ty < DH; ty += kTile) {
    for (int tx = 0; tx < DW; tx += kTile) {
      const int tw = std::min(kTile, DW - tx), th = std::min(kTile, DH - ty);
      // The source rectangle the tile's samples reach (the map is affine: its
      // corners bound it), one pixel wider on every side for rounding.
      double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
      for (int corner = 0; corner < 4; ++corner) {
        const double u = (corner & 1 ? tx + tw - 1 : tx) - t.hw, v = (corner & 2 ? ty + th - 1 : ty) - t.hh;
        const double fx = u * t.c - v * t.s + t.cx, fy = v * t.c + u * t.s + t.cy;
        lo[0] = std::min(lo[0], fx), hi[0] = std::max(hi[0], fx);
        lo[1] = std::min(lo[1], fy), hi[1] = std::max(hi[1], fy);
      }
      if (hi[0] < -1 || hi[1] < -1 || lo[0] > t.W || lo[1] > t.H) continue;
      const int x0 = static_cast<int>(std::max(0.0, std::floor(lo[0]) - 1));
      const int y0 = static_cast<int>(std::max(0.0, std::floor(lo[1]) - 1));
      const int x1 = static_cast<int>(std::min<double>(t.W - 1, std::floor(hi[0]) + 2));
      const int y1 = static_cast<int>(std::min<double>(t.H - 1, std::floor(hi[1]) + 2));
      if (x0 > x1 || y0 > y1) continue;
      const int gw = x1 - x0 + 1;
      grid.assign(static_cast<size_t>(gw) * (y1 - y0 + 1), kOutside);
      for (int y = y0; y <= y1; ++y) {
        uint16_t* to = grid.data() + static_cast<size_t>(y - y0) * gw;
        for (int x = x0; x <= x1;) {
          src.MoveCursor(x, y);
          const int end = std::min(x1 + 1, (x & ~(KxVOffscreen::kBlockEdge - 1)) + KxVOffscreen::kBlockEdge);
          if (const uint8_t* p = src.GetCurrentAddress())
            for (int i = 0; i < end - x; ++i) to[x - x0 + i] = p[i];
          x = end;
        }
      }
      auto at = [&](int x, int y) -> uint16_t {
        if (x >= t.W || y >= t.H) return kOutside;
        return grid[static_cast<size_t>(y - y0) * gw + (x - x0)];
      };
      for (int y = ty; y < ty + th; ++y) {
        bool any = false;
        for (int x = tx; x < tx + tw; ++x) {
          rowWritten[x - tx] = false;
          const double u = x - t.hw, v = y - t.hh;
          const double fx = u * t.c - v * t.s + t.cx;
          const double fy = v * t.c + u * t.s + t.cy;
          const int N = static_cast<int>(fx), M = static_cast<int>(fy);
          if (!(N >= 0 && N < t.W && M >= 0 && M < t.H)) continue;
          const uint16_t b = at(N, M), o = at(N + 1, M), cc = at(N, M + 1), p = at(N + 1, M + 1);
          uint8_t out;
          if (b == o && b == cc && b == p) {
            if (b == kOutside) continue;
            out = densityOf(255 - b);
          } else {
            const double ax = fx - N, ay = fy - M;
            auto level = [](uint16_t d) { return d == kOutside ? 255.0 : 255.0 - d; };
            const double vb = level(b), vo = level(o), vc = level(cc), vp = level(p);
            out = densityOf(Channel(ay * (ax * vp + (1 - ax) * vc) + (1 - ay) * (ax * vo + (1 - ax) * vb)));
          }
          rowValues[x - tx] = out;
          rowWritten[x - tx] = true;
          any = true;
        }
        if (!any) continue;
        // Runs of written pixels, each inside one destination block.
        for (int i = 0; i < tw;) {
          if (!rowWritten[i]) {
            ++i;
            continue;
          }
          int j = i;
          const int blockEnd = ((tx + i) & ~(KxVOffscreen::kBlockEdge - 1)) + KxVOffscreen::kBlockEdge - tx;
          while (j < tw && j < blockEnd && rowWritten[j]) ++j;
          dst.MoveCursor(tx + i, y);
          if (uint8_t* d = dst.GetCurrentAddress()) std::memcpy(d, rowValues + i, static_cast<size_t>(j - i));
          i = j;
        }
      }
    }
  }
}

void RotateBilinear(KxVOffscreen& dst, KxVOffscreen& src, int angle) {
  const Turn t = MakeTurn(dst, src, angle);
  if (typeid(src) == typeid(KxVOffscreen8Bit) && typeid(dst) == typeid(KxVOffscreen8Bit)) {
    RotateBilinear8(dst, src, t);
    return;
  }
  const int W = t.W, H = t.H;
  const double cx = t.cx, cy = t.cy, hw = t.hw, hh = t.hh, c = t.c, s = t.s;
  KxVOffscreenAutoLock dstLock(&dst, 1);
  KxVOffscreenAutoLock srcLock(&src, 0);
  auto read = [&](int x, int y) -> uint32_t {
    if (x >= W || y >= H) return kWhite;
    src.MoveCursor(x, y);
    return src.Get24BitColor();
  };
  // The destination's cursor moves only to pixels that are written, so that blocks nothing
  // reaches are never created.
  for (int y = 0; y < dst.GetHeight(); ++y) {
    for (int x = 0; x < dst.GetWidth(); ++x) {
      const double u = x - hw, v = y - hh;
      const double fx = u * c - v * s + cx;
      const double fy = v * c + u * s + cy;
      const int N = static_cast<int>(fx), M = static_cast<int>(fy);
      if (!(N >= 0 && N < W && M >= 0 && M < H)) continue;
      const double ax = fx - N, ay = fy - M;
      const uint32_t b = read(N, M), o = read(N + 1, M), cc = read(N, M + 1), p = read(N + 1, M + 1);
      if (b == o && b == cc && b == p) {
        if (b != kWhite) {
          dst.MoveCursor(x, y);
          dst.Set24BitColor(b);
        }
        continue;
      }
      int ch[3];
      for (int k = 0; k < 3; ++k) {
        const int shift = 8 * k;
        const double vb = (b >> shift) & 0xFF, vo = (o >> shift) & 0xFF;
        const double vc = (cc >> shift) & 0xFF, vp = (p >> shift) & 0xFF;
        ch[k] = Channel(ay * (ax * vp + (1 - ax) * vc) + (1 - ay) * (ax * vo + (1 - ax) * vb));
      }
      dst.MoveCursor(x, y);
      dst.Set24BitColor((static_cast<uint32_t>(ch[2]) << 16) + (static_cast<uint32_t>(ch[1]) << 8) + ch[0]);
    }
  }
}

void RotateFast(KxVOffscreen& dst, KxVOffscreen& src, int angle) {
  const int64_t W = src.GetWidth(), H = src.GetHeight();
  const double c = std::cos(angle * kRadians), s = std::sin(angle * kRadians);
  const int64_t px[4] = {0, static_cast<int64_t>(W * c), static_cast<int64_t>(H * s), static_cast<int64_t>(W * c + H * s)};
  const int64_t py[4] = {0, static_cast<int64_t>(-W * s), static_cast<int64_t>(H * c), static_cast<int64_t>(H * c - W * s)};
  const int64_t W2 = *std::max_element(px, px + 4) - *std::min_element(px, px + 4);
  const int64_t H2 = *std::max_element(py, py + 4) - *std::min_element(py, py + 4);
  dst.Create(kxGetVirtualMemory(), static_cast<int>(W2), static_cast<int>(H2), src.GetResolution());
  const int64_t C = static_cast<int64_t>(c * 4096), S = static_cast<int64_t>(s * 4096);
  KxVOffscreenAutoLock dstLock(&dst, 1);
  KxVOffscreenAutoLock srcLock(&src, 0);
  for (int64_t i = 0; i < dst.GetHeight(); ++i) {
    for (int64_t j = 0; j < dst.GetWidth(); ++j) {
      const int64_t sx = ((W / 2) * 4096 + (j - W2 / 2) * C - (i - H2 / 2) * S) >> 12;
      const int64_t sy = ((H / 2) * 4096 + (i - H2 / 2) * C + (j - W2 / 2) * S) >> 12;
      if (sx < 0 || sx >= W || sy < 0 || sy >= H) continue;
      src.MoveCursor(static_cast<int>(sx), static_cast<int>(sy));
      const uint32_t c = src.Get24BitColor();
      dst.MoveCursor(static_cast<int>(j), static_cast<int>(i));
      dst.Set24BitColor(c);
    }
  }
}

}  // namespace

void KxVOffscreen::CreateRotationImage(KxVOffscreen& src, int angle, int quality) {
  // Turning an image into itself reads from a copy, since creating it anew empties it.
  ImagePtr copy;
  KxVOffscreen* from = &src;
  if (&src == this) {
    copy.reset(CreateAndCopyAll());
    if (!copy) return;
    from = copy.get();
  }
  try {
    if (quality) {
      RotateBilinear(*this, *from, angle);
    } else {
      RotateFast(*this, *from, angle);
    }
  } catch (...) {
    Destroy();
    throw;
  }
}

KxVOffscreen* KxVOffscreen::CreateAndRotate90() {
  try {
    ImagePtr out(CreateOffscreen(m_depth));
    if (!out) return nullptr;
    out->Create(kxGetVirtualMemory(), m_height, m_width, m_resolution);
    KxVOffscreenAutoLock outLock(out.get(), 1);
    KxVOffscreenAutoLock lock(this, 0);
    KxTArray<RECT, 0> areas;
    const int n = GetBlockArea(GetRect(), areas, 1);
    for (int k = 0; k < n; ++k) {
      const RECT& a = areas[k];
      if (!GetBlockExist(a.left, a.top)) continue;
      for (int y = a.top; y < a.bottom; ++y) {
        MoveCursor(a.left, y);
        for (int x = a.left; x < a.right; ++x, NextCursorX()) {
          out->MoveCursor(y, m_width - 1 - x);
          out->SetColor(GetColor());
        }
      }
    }
    outLock.Unlock();
    return out.release();
  } catch (...) {
    return nullptr;
  }
}
