// Rotating whole tiled images: by any whole number of degrees (bilinear, or nearest pixel
// in 12-bit fixed point) into this image, and by a quarter turn pixel for pixel into a new
// one. Positive angles turn the picture counter-clockwise on screen (y pointing down).
// Destination pixels that no source pixel reaches keep the new image's clear value.
#include <algorithm>
#include <cmath>
#include <memory>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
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

void RotateBilinear(KxVOffscreen& dst, KxVOffscreen& src, int angle) {
  const int W = src.GetWidth(), H = src.GetHeight();
  const double cx = (W - 1) / 2.0, cy = (H - 1) / 2.0;
  double xs[4] = {0, static_cast<double>(W - 1), static_cast<double>(W - 1), 0};
  double ys[4] = {0, 0, static_cast<double>(H - 1), static_cast<double>(H - 1)};
  for (int i = 0; i < 4; ++i) qzRotatePointD(&xs[i], &ys[i], cx, cy, static_cast<double>(angle));
  const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
  const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
  dst.Create(kxGetVirtualMemory(), static_cast<int>(maxX - minX), static_cast<int>(maxY - minY), src.GetResolution());
  const double hw = (maxX - minX) / 2, hh = (maxY - minY) / 2;
  const double c = std::cos(angle * kRadians), s = std::sin(angle * kRadians);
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
