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
#include "KxVOffscreen32Bit.h"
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

// The bilinear turn through block memory, for plain images of one depth: the
// destination is made in tiles, each reading the source pixels its samples can
// reach into a plain grid first (Cell values; `outside` for absent blocks and
// beyond the right and bottom edges) and writing its rows' runs of written
// pixels straight into block memory. read(p, to, n) turns n source pixels of a
// block row into cells; sample(b, o, c, p, fx, fy, N, M, out) gives the pixel
// (kBytes bytes at out) of the four cells around (fx, fy), or false to leave it.
template <typename Cell, int kBytes, typename Read, typename Sample>
void RotateInTiles(KxVOffscreen& dst, KxVOffscreen& src, const Turn& t, Cell outside, Read read, Sample sample) {
  constexpr int kTile = 64;
  const int DW = dst.GetWidth(), DH = dst.GetHeight();
  KxVOffscreenAutoLock dstLock(&dst, 1);
  KxVOffscreenAutoLock srcLock(&src, 0);
  std::vector<Cell> grid;
  uint8_t rowValues[kTile * kBytes];
  bool rowWritten[kTile];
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
      // One column and row past the source's last are kept in the grid as outside
      // cells, so that a sample's right and bottom neighbours need no test.
      const int x1 = static_cast<int>(std::min<double>(t.W, std::floor(hi[0]) + 2));
      const int y1 = static_cast<int>(std::min<double>(t.H, std::floor(hi[1]) + 2));
      if (x0 > x1 || y0 > y1) continue;
      const int gw = x1 - x0 + 1;
      grid.assign(static_cast<size_t>(gw) * (y1 - y0 + 1), outside);
      const int xLast = std::min(x1, t.W - 1), yLast = std::min(y1, t.H - 1);
      for (int y = y0; y <= yLast; ++y) {
        Cell* to = grid.data() + static_cast<size_t>(y - y0) * gw;
        for (int x = x0; x <= xLast;) {
          src.MoveCursor(x, y);
          const int end = std::min(xLast + 1, (x & ~(KxVOffscreen::kBlockEdge - 1)) + KxVOffscreen::kBlockEdge);
          if (const uint8_t* p = src.GetCurrentAddress()) read(p, to + (x - x0), end - x);
          x = end;
        }
      }
      for (int y = ty; y < ty + th; ++y) {
        bool any = false;
        for (int x = tx; x < tx + tw; ++x) {
          rowWritten[x - tx] = false;
          const double u = x - t.hw, v = y - t.hh;
          const double fx = u * t.c - v * t.s + t.cx;
          const double fy = v * t.c + u * t.s + t.cy;
          const int N = static_cast<int>(fx), M = static_cast<int>(fy);
          if (!(N >= 0 && N < t.W && M >= 0 && M < t.H)) continue;
          const Cell* at = grid.data() + static_cast<size_t>(M - y0) * gw + (N - x0);
          if (!sample(at[0], at[1], at[gw], at[gw + 1], fx, fy, N, M, rowValues + (x - tx) * kBytes)) continue;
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
          if (uint8_t* d = dst.GetCurrentAddress())
            std::memcpy(d, rowValues + i * kBytes, static_cast<size_t>(j - i) * kBytes);
          i = j;
        }
      }
    }
  }
}

// Plain 8-bit images, with the same arithmetic as the colour-word path below
// (grey words have three equal channels, an absent or outside pixel reads as
// transparent white). A turned grey level g is stored as the density of the word g g g.
void RotateBilinear8(KxVOffscreen& dst, KxVOffscreen& src, const Turn& t) {
  static constexpr uint16_t kOutside = 256;  // reads as the word 0x00FFFFFF
  auto densityOf = [](int g) { return static_cast<uint8_t>(255 - kxLuminance(g, g, g)); };
  auto read = [](const uint8_t* p, uint16_t* to, int n) {
    for (int i = 0; i < n; ++i) to[i] = p[i];
  };
  auto sample = [&](uint16_t b, uint16_t o, uint16_t cc, uint16_t p, double fx, double fy, int N, int M,
                    uint8_t* out) {
    if (b == o && b == cc && b == p) {
      if (b == kOutside) return false;
      *out = densityOf(255 - b);
      return true;
    }
    const double ax = fx - N, ay = fy - M;
    auto level = [](uint16_t d) { return d == kOutside ? 255.0 : 255.0 - d; };
    const double vb = level(b), vo = level(o), vc = level(cc), vp = level(p);
    *out = densityOf(Channel(ay * (ax * vp + (1 - ax) * vc) + (1 - ay) * (ax * vo + (1 - ax) * vb)));
    return true;
  };
  RotateInTiles<uint16_t, 1>(dst, src, t, kOutside, read, sample);
}

// The three channels of the colour-word form: each ay (ax p + (1 - ax) c) + (1 - ay) (ax o + (1 - ax) b), truncated.
uint32_t MixWords(uint32_t b, uint32_t o, uint32_t cc, uint32_t p, double ax, double ay) {
  int ch[3];
  for (int k = 0; k < 3; ++k) {
    const int shift = 8 * k;
    const double vb = (b >> shift) & 0xFF, vo = (o >> shift) & 0xFF;
    const double vc = (cc >> shift) & 0xFF, vp = (p >> shift) & 0xFF;
    ch[k] = Channel(ay * (ax * vp + (1 - ax) * vc) + (1 - ay) * (ax * vo + (1 - ax) * vb));
  }
  return (static_cast<uint32_t>(ch[2]) << 16) + (static_cast<uint32_t>(ch[1]) << 8) + ch[0];
}

// Plain 32-bit images: a source pixel reads as its 24-bit word (over black, opaque),
// an absent one as transparent white; a written pixel is the word made opaque.
void RotateBilinear32(KxVOffscreen& dst, KxVOffscreen& src, const Turn& t) {
  auto read = [](const uint8_t* p, uint32_t* to, int n) {
    for (int i = 0; i < n; ++i, p += 4) to[i] = kxOpaqueOverBlack(p[2], p[1], p[0], p[3]);
  };
  auto sample = [](uint32_t b, uint32_t o, uint32_t cc, uint32_t p, double fx, double fy, int N, int M,
                   uint8_t* out) {
    uint32_t w = b;
    if (!(b == o && b == cc && b == p)) {
      w = MixWords(b, o, cc, p, fx - N, fy - M);
    } else if (b == kWhite) {
      return false;
    }
    out[0] = static_cast<uint8_t>(kxBlue(w));
    out[1] = static_cast<uint8_t>(kxGreen(w));
    out[2] = static_cast<uint8_t>(kxRed(w));
    out[3] = 255;
    return true;
  };
  RotateInTiles<uint32_t, 4>(dst, src, t, kWhite, read, sample);
}

void RotateBilinear(KxVOffscreen& dst, KxVOffscreen& src, int angle) {
  const Turn t = MakeTurn(dst, src, angle);
  if (typeid(src) == typeid(KxVOffscreen8Bit) && typeid(dst) == typeid(KxVOffscreen8Bit)) {
    RotateBilinear8(dst, src, t);
    return;
  }
  if (typeid(src) == typeid(KxVOffscreen32Bit) && typeid(dst) == typeid(KxVOffscreen32Bit)) {
    RotateBilinear32(dst, src, t);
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
      const uint32_t b = read(N, M), o = read(N + 1, M), cc = read(N, M + 1), p = read(N + 1, M + 1);
      if (b == o && b == cc && b == p) {
        if (b != kWhite) {
          dst.MoveCursor(x, y);
          dst.Set24BitColor(b);
        }
        continue;
      }
      dst.MoveCursor(x, y);
      dst.Set24BitColor(MixWords(b, o, cc, p, fx - N, fy - M));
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
