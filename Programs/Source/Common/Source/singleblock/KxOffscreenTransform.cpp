// Resampling, rotation and mirroring of single-block images. Pixels pass
// through the 24-bit colour word (0x00BBGGRR) unless a 32-bit copy is said,
// so every operation works between images of any depths.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KxOffscreen.h"
#include "KxOffscreenCursor.h"
#include "KxOffscreenLock.h"
#include "qzw/qzNumber.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// The sums are made in 64 bits, so a huge x or w cannot wrap round and pass the test.
bool areaInside(const KxOffscreen* img, int x, int y, int w, int h) {
  return w > 0 && h > 0 && x >= 0 && y >= 0 && int64_t(x) + w <= img->GetWidth() &&
         int64_t(y) + h <= img->GetHeight();
}

// The 24-bit reading of (x, y), white outside the image.
uint32_t readOrWhite(KxOffscreen* img, int x, int y) {
  return img->PointInOffscreen(x, y) ? img->Get24BitPixel(x, y) : 0xFFFFFFu;
}

inline double channel(uint32_t c, int shift) { return double((c >> shift) & 0xFF); }

// Each channel cut toward zero and kept to 0..255 (weights outside 0..1 can
// push a blend past the range).
uint32_t packChannels(const double v[3]) {
  uint32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    double t = std::trunc(v[k]);
    t = std::clamp(t, 0.0, 255.0);
    out |= uint32_t(t) << (8 * k);
  }
  return out;
}

// Covered share of each source column (or row) of the range [a, b).
void coverage(double a, double b, std::vector<std::pair<int, double>>& out) {
  out.clear();
  // The cut toward zero finds the first cell only for a of 0 or more. For [1.5, 4.25) the shares
  // are 0.5 of cell 1, all of cells 2 and 3, and 0.25 of cell 4, which add up to b - a.
  int c = static_cast<int>(a);
  double w = a == std::floor(a) ? 1.0 : std::ceil(a) - a;
  // The range lies inside one cell: for [1.25, 1.75) the share is 0.75 - 0.25 = 0.5.
  if (b < c + 1) {
    out.emplace_back(c, w - (std::ceil(b) - b));
    return;
  }
  out.emplace_back(c, w);
  for (++c; c + 1 <= b; ++c) out.emplace_back(c, 1.0);
  const double rest = b - std::trunc(b);
  if (rest > 0) out.emplace_back(c, rest);
}

}  // namespace

// Scales by averaging the source area under each target pixel, unless quality picks one of the two
// coarser methods. Equal sizes need no scaling and are copied. Unusable input leaves the image
// unchanged without an error.
void KxOffscreen::ChangeResolution(int dstX, int dstY, int dstW, int dstH, KxOffscreen* src, int srcX, int srcY,
                                   int srcW, int srcH, int quality) {
  if (!src || !IsReady() || !src->IsReady()) return;
  // Resampling does not clip (clipping would change the scale): areas must lie inside.
  if (!areaInside(this, dstX, dstY, dstW, dstH) || !areaInside(src, srcX, srcY, srcW, srcH)) return;
  if (dstW == srcW && dstH == srcH) {
    Copy(dstX, dstY, dstW, dstH, src, srcX, srcY, 0);
    return;
  }
  if (quality == cnLowLevelRes) {
    ChangeResolutionLow(dstX, dstY, dstW, dstH, src, srcX, srcY, srcW, srcH);
    return;
  }
  if (quality == cnMostLowLevelRes) {
    ChangeResolutionMostLow(dstX, dstY, dstW, dstH, src, srcX, srcY, srcW, srcH);
    return;
  }
  const double sx = double(srcW) / dstW, sy = double(srcH) / dstH;
  uint32_t value = 0;
  // CalcPixValueHalf takes plain image coordinates, so this shortcut for an exact halving applies
  // only when both areas start at 0, 0.
  if (sx == 2.0 && sy == 2.0 && dstX == 0 && dstY == 0 && srcX == 0 && srcY == 0) {
    for (int j = 0; j < dstH; ++j)
      for (int i = 0; i < dstW; ++i) {
        src->CalcPixValueHalf(2 * i, 2 * j, value);
        Set24BitPixel(value, i, j);
      }
    return;
  }
  // The end of one range is the start of the next, so the ranges leave no gap and do not overlap:
  // 5 columns onto 2 give [0, 2.5) and [2.5, 5).
  double y0 = 0;
  for (int j = 0; j < dstH; ++j) {
    const double y1 = y0 + sy;
    double x0 = 0;
    for (int i = 0; i < dstW; ++i) {
      const double x1 = x0 + sx;
      src->CalcPixelValue(srcX, srcY, x0, x1, y0, y1, value);
      Set24BitPixel(value, dstX + i, dstY + j);
      x0 = x1;
    }
    y0 = y1;
  }
}

// Takes the mean of a source range, each pixel weighted by its covered width times height. The
// ranges count from srcX, srcY.
void KxOffscreen::CalcPixelValue(int srcX, int srcY, double x0, double x1, double y0, double y1, uint32_t& out) {
  std::vector<std::pair<int, double>> cols, rows;
  coverage(x0, x1, cols);
  coverage(y0, y1, rows);
  double sum[4] = {0, 0, 0, 0};  // alpha, red, green, blue
  for (const auto& [ry, wy] : rows) {
    const int y = srcY + ry;
    if (y >= GetHeight()) break;
    for (const auto& [cx, wx] : cols) {
      const int x = srcX + cx;
      // Adding up the steps can round to just past the last column and yield a sliver of a pixel
      // outside the image; it is dropped.
      if (x >= GetWidth()) break;
      const uint32_t c = Get24BitPixel(x, y);
      const double w = wx * wy;
      sum[0] += w * channel(c, 24);
      sum[1] += w * channel(c, 0);
      sum[2] += w * channel(c, 8);
      sum[3] += w * channel(c, 16);
    }
  }
  const double area = (x1 - x0) * (y1 - y0);
  uint32_t ch[4];
  for (int k = 0; k < 4; ++k) {
    double v = area != 0 ? sum[k] / area : sum[k];
    // Rounding can lift a mean slightly above 255, and the byte mask below would turn 256 into 0.
    v = std::min(v, 255.0);
    ch[k] = static_cast<uint32_t>(static_cast<uint16_t>(qzDouble2Short(v))) & 0xFF;
  }
  out = ch[0] << 24 | ch[3] << 16 | ch[2] << 8 | ch[1];
}

void KxOffscreen::CalcPixValueHalf(int x, int y, uint32_t& out) {
  const uint32_t p[4] = {readOrWhite(this, x, y), readOrWhite(this, x + 1, y), readOrWhite(this, x, y + 1),
                         readOrWhite(this, x + 1, y + 1)};
  out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t s = 0;
    for (uint32_t c : p) s += (c >> shift) & 0xFF;
    out |= (s >> 2) << shift;
  }
}

// Takes one source pixel per target pixel and averages nothing: 5 columns onto 3 pick columns 0, 1
// and 3. The 64-bit product keeps large sizes from overflowing.
void KxOffscreen::ChangeResolutionMostLow(int dstX, int dstY, int dstW, int dstH, KxOffscreen* src, int srcX,
                                          int srcY, int srcW, int srcH) {
  for (int j = 0; j < dstH; ++j) {
    const int sy = srcY + int(int64_t(j) * srcH / dstH);
    for (int i = 0; i < dstW; ++i)
      Set24BitPixel(src->Get24BitPixel(srcX + int(int64_t(i) * srcW / dstW), sy), dstX + i, dstY + j);
  }
}

// A rough mean in up to three parts: the mapped pixel, then the run of row y0 if the width
// shrinks, then the block starting there if the height shrinks. 4 x 4 onto 2 x 2 from source
// origin 0, 0 adds the mapped pixel three times, its right neighbour twice and the two below once
// each, so count is 7.
void KxOffscreen::ChangeResolutionLow(int dstX, int dstY, int dstW, int dstH, KxOffscreen* src, int srcX, int srcY,
                                      int srcW, int srcH) {
  for (int j = 0; j < dstH; ++j) {
    const int y0 = srcY + int(int64_t(srcH) * j / dstH);
    for (int i = 0; i < dstW; ++i) {
      const int l = int(int64_t(i) * srcW / dstW);
      const int x0 = srcX + l;
      uint32_t r = 0, g = 0, b = 0, count = 1;
      auto add = [&](int x, int y) {
        const uint32_t c = src->Get24BitPixel(x, y);
        r += c & 0xFF;
        g += (c >> 8) & 0xFF;
        b += (c >> 16) & 0xFF;
      };
      add(x0, y0);
      if (dstW < srcW) {
        const int u = int(int64_t(i + 1) * srcW / dstW);
        if (srcX + u <= srcW && u - l > 0) {
          for (int k = 0; k < u - l; ++k) add(x0 + k, y0);
          count = uint32_t(u - l + 1);
        }
      }
      if (dstH < srcH) {
        const int n = int(int64_t(srcH) * (j + 1) / dstH - int64_t(srcH) * j / dstH);
        if (y0 + n <= srcH) {
          const int v = int(int64_t(i + 1) * srcW / dstW);
          const int c = v - l;
          if (n <= 0 || srcX + v > srcW) {
            for (int k = 0; k < n; ++k) add(x0, y0 + k);
            count += uint32_t(std::max(n, 0));
          } else {
            for (int k = 0; k < n; ++k) {
              for (int m = 0; m < c; ++m) add(x0 + m, y0 + k);
              count += uint32_t(std::max(c, 0));
            }
          }
        }
      }
      Set24BitPixel((r / count) | (g / count) << 8 | (b / count) << 16, dstX + i, dstY + j);
    }
  }
}

// Walks the box around the rotated area and maps each target pixel back to the source, so the
// rotation leaves no holes. Positive angles turn anticlockwise on screen: at 90 degrees source (x,
// y) goes to column y, row -x, before the offset is taken off.
void KxOffscreen::RotationImage(KxOffscreen& src, int degrees, int x, int y, int w, int h, uint32_t background) {
  if (!src.IsReady()) return;
  const double theta = degrees * kDegToRad, c = std::cos(theta), s = std::sin(theta);
  auto col = [&](double px, double py) { return static_cast<int>(px * c + py * s); };
  auto row = [&](double px, double py) { return static_cast<int>(py * c - px * s); };
  const double ax[4] = {double(x), double(x) + w, double(x), double(x) + w};
  const double ay[4] = {double(y), double(y), double(y) + h, double(y) + h};
  const int W = src.GetWidth(), H = src.GetHeight();
  const double wx[4] = {0, double(W), 0, double(W)}, wy[4] = {0, 0, double(H), double(H)};
  int c0 = col(ax[0], ay[0]), c1 = c0, r0 = row(ax[0], ay[0]), r1 = r0;
  // The offsets come from the whole source image, not from the area, so parts drawn in separate
  // calls fall into their right places.
  int offX = col(0, 0), offY = row(0, 0);
  for (int k = 0; k < 4; ++k) {
    c0 = std::min(c0, col(ax[k], ay[k]));
    c1 = std::max(c1, col(ax[k], ay[k]));
    r0 = std::min(r0, row(ax[k], ay[k]));
    r1 = std::max(r1, row(ax[k], ay[k]));
    offX = std::min(offX, col(wx[k], wy[k]));
    offY = std::min(offY, row(wx[k], wy[k]));
  }
  offX = std::min(offX, 0);
  offY = std::min(offY, 0);
  KxStLockOff lock(this);
  if (!IsReady()) return;
  for (int rr = r0; rr < r1; ++rr) {
    for (int cc = c0; cc < c1; ++cc) {
      const int dx = cc - offX, dy = rr - offY;
      if (dx < 0 || dy < 0 || dx >= GetWidth() || dy >= GetHeight()) continue;
      const double sx = cc * c - rr * s, sy = cc * s + rr * c;
      // Rounds down, but a whole value of 0 or less goes one lower with fraction 1: sx = 0 gives
      // ix = -1 and fx = 1, and the blend then takes pixel 0 in full.
      const int ix = sx > 0 ? static_cast<int>(sx) : static_cast<int>(sx) - 1;
      const int iy = sy > 0 ? static_cast<int>(sy) : static_cast<int>(sy) - 1;
      const double fx = sx - ix, fy = sy - iy;
      // At -1 the right or lower neighbour is still inside, so the image edge is blended, with
      // white for what lies outside.
      if (ix < -1 || ix >= W || iy < -1 || iy >= H) {
        Set24BitPixel(background, dx, dy);
        continue;
      }
      const uint32_t p00 = readOrWhite(&src, ix, iy), p10 = readOrWhite(&src, ix + 1, iy),
                     p01 = readOrWhite(&src, ix, iy + 1), p11 = readOrWhite(&src, ix + 1, iy + 1);
      // Besides saving time, this keeps flat areas exact: a blend of equal values can come out a
      // hair low, and packChannels would cut it to the next lower number.
      if (p00 == p10 && p00 == p01 && p00 == p11) {
        Set24BitPixel(p00, dx, dy);
        continue;
      }
      double v[3];
      for (int k = 0; k < 3; ++k) {
        const int sh = 8 * k;
        v[k] = (1 - fy) * ((1 - fx) * channel(p00, sh) + fx * channel(p10, sh)) +
               fy * ((1 - fx) * channel(p01, sh) + fx * channel(p11, sh));
      }
      Set24BitPixel(packChannels(v), dx, dy);
    }
  }
}

// Turns the whole of src, blending four pixels if smooth is set and copying single ones if not.
// The image is created to fit only if it is not valid yet; otherwise it keeps its size. On an
// exception it is destroyed, even if it existed before the call.
void KxOffscreen::CreateRotationImage(KxOffscreen& src, int degrees, int smooth) {
  if (!src.IsReady()) return;
  const int W = src.GetWidth(), H = src.GetHeight();
  const double theta = degrees * kDegToRad, c = std::cos(theta), s = std::sin(theta);
  bool locked = false;
  try {
    if (smooth) {
      const double cx = (W - 1) * 0.5, cy = (H - 1) * 0.5;
      double px[4] = {0, double(W - 1), double(W - 1), 0}, py[4] = {0, 0, double(H - 1), double(H - 1)};
      for (int k = 0; k < 4; ++k) qzRotatePointD(&px[k], &py[k], cx, cy, double(degrees));
      const double bw = *std::max_element(px, px + 4) - *std::min_element(px, px + 4);
      const double bh = *std::max_element(py, py + 4) - *std::min_element(py, py + 4);
      if (!IsValid()) Create(static_cast<int>(bw), static_cast<int>(bh), src.GetBitCount(), 0xFFFFFFFF, 1);
      Lock();
      locked = true;
      const int outW = std::min(static_cast<int>(bw), GetWidth()), outH = std::min(static_cast<int>(bh), GetHeight());
      for (int j = 0; j < outH; ++j) {
        for (int i = 0; i < outW; ++i) {
          const double dx = i - bw * 0.5, dy = j - bh * 0.5;
          const double sx = dx * c - dy * s + cx, sy = dx * s + dy * c + cy;
          // Cut toward zero, so -0.5 gives ix = 0 with fx = -0.5; packChannels catches values this
          // pushes out of range.
          const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
          if (ix < 0 || ix >= W || iy < 0 || iy >= H) continue;
          const double fx = sx - ix, fy = sy - iy;
          const uint32_t p00 = readOrWhite(&src, ix, iy), p10 = readOrWhite(&src, ix + 1, iy),
                         p01 = readOrWhite(&src, ix, iy + 1), p11 = readOrWhite(&src, ix + 1, iy + 1);
          if (p00 == p10 && p00 == p01 && p00 == p11) {
            // White is not written, so an image that existed before keeps its old pixels there.
            if (p00 != 0xFFFFFF) Set24BitPixel(p00, i, j);
            continue;
          }
          double v[3];
          for (int k = 0; k < 3; ++k) {
            const int sh = 8 * k;
            v[k] = (1 - fy) * (fx * channel(p10, sh) + (1 - fx) * channel(p00, sh)) +
                   fy * (fx * channel(p11, sh) + (1 - fx) * channel(p01, sh));
          }
          Set24BitPixel(packChannels(v), i, j);
        }
      }
    } else {
      auto col = [&](double x, double y) { return static_cast<int>(x * c + y * s); };
      auto row = [&](double x, double y) { return static_cast<int>(y * c - x * s); };
      const double cxs[4] = {0, double(W), 0, double(W)}, cys[4] = {0, 0, double(H), double(H)};
      int minC = 0, maxC = 0, minR = 0, maxR = 0;
      for (int k = 0; k < 4; ++k) {
        minC = std::min(minC, col(cxs[k], cys[k]));
        maxC = std::max(maxC, col(cxs[k], cys[k]));
        minR = std::min(minR, row(cxs[k], cys[k]));
        maxR = std::max(maxR, row(cxs[k], cys[k]));
      }
      // W = 4, H = 2 at 90 degrees spans columns 0 to 2 and rows -4 to 0, so the image becomes 2 x
      // 4.
      const int newW = maxC - minC, newH = maxR - minR;
      if (!IsValid()) Create(newW, newH, src.GetBitCount(), 0xFFFFFFFF, 1);
      Lock();
      locked = true;
      // Source position in 12-bit fixed point, stepped along the row by (C, S).
      // Pixel centres are mapped about the centres of both images, so a
      // quarter or half turn takes every source pixel exactly once (mapping
      // corners about whole-pixel halves would drop a column of even sizes).
      // Values are kept doubled to hold the half-pixel offsets in integers.
      const int64_t C = static_cast<int64_t>(c * 4096), S = static_cast<int64_t>(s * 4096);
      const int64_t nw = GetWidth(), nh = GetHeight();
      for (int j = 0; j < GetHeight(); ++j) {
        // Source position of the first pixel of row j. With W = 4, H = 2 at 90 degrees, target (0,
        // 0) has M2 = 7 * 4096 and N2 = 4096, which is source (3, 0): the right column becomes the
        // top row.
        int64_t M2 = int64_t(W) * 4096 + C * (1 - nw) - S * (2 * j + 1 - nh);
        int64_t N2 = int64_t(H) * 4096 + S * (1 - nw) + C * (2 * j + 1 - nh);
        for (int i = 0; i < GetWidth(); ++i, M2 += 2 * C, N2 += 2 * S) {
          const int64_t M = M2 >> 1, N = N2 >> 1;
          if (M >= 0 && (M >> 12) < W && N >= 0 && (N >> 12) < H)
            Set32BitPixel(src.Get32BitPixel(int(M >> 12), int(N >> 12)), i, j);
        }
      }
    }
    Unlock();
  } catch (...) {
    // If Create throws, Lock was not reached and there is nothing to unlock.
    if (locked) Unlock();
    Destroy();
    throw;
  }
}

// Mirrors the image in place by swapping pairs, so each loop stops at the half; the middle row or
// column of an odd size stays where it is.
void KxOffscreen::CreateFlipImage(int vertical) {
  if (!IsReady()) return;
  const int W = GetWidth(), H = GetHeight(), depth = GetBitCount();
  if (vertical) {
    // Only the bytes that hold pixels are swapped, not the row padding; 10 one-bit pixels take 2
    // bytes.
    const size_t bytes = depth == 1 ? size_t(W + 7) / 8 : size_t(W) * GetPixelSize();
    for (int y = 0; y < H / 2; ++y) {
      uint8_t* a = GetBaseAddress() + size_t(y) * GetRowBytes();
      uint8_t* b = GetBaseAddress() + size_t(H - 1 - y) * GetRowBytes();
      std::swap_ranges(a, a + bytes, b);
    }
    return;
  }
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W / 2; ++x) {
      KxOffscreenCursor a(this, x, y), b(this, W - 1 - x, y);
      switch (depth) {
        case 1: {
          const uint8_t va = a.Get1BitPixel();
          a.Set1BitPixel(b.Get1BitPixel());
          b.Set1BitPixel(va);
          break;
        }
        case 8:
          std::swap(*a.GetCurAddress(), *b.GetCurAddress());
          break;
        case 24: {
          const uint32_t va = a.Get24BitPixel();
          a.Set24BitPixel(b.Get24BitPixel());
          b.Set24BitPixel(va);
          break;
        }
        default: {
          const uint32_t va = a.Get32BitPixel();
          a.Set32BitPixel(b.Get32BitPixel());
          b.Set32BitPixel(va);
          break;
        }
      }
    }
  }
}

// Copies the area of src to its mirror position about the middle of this whole image, not of the
// area: in a width of 10, column 2 goes to column 7. src must be another image, since pixels
// written early would be read again later; CreateFlipImage does the mirroring in place.
void KxOffscreen::FlipImage(KxOffscreen& src, int vertical, int x, int y, int w, int h) {
  if (!src.IsReady()) return;
  KxStLockOff lock(this);
  if (!IsReady() || (GetBitCount() != 24 && GetBitCount() != 32)) return;
  const int W = GetWidth(), H = GetHeight();
  const bool wide = GetBitCount() == 32;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const int sx = x + i, sy = y + j;
      const int dx = vertical ? sx : W - 1 - sx, dy = vertical ? H - 1 - sy : sy;
      // Pixels whose source or mirror position lies outside are skipped.
      if (!src.PointInOffscreen(sx, sy) || !PointInOffscreen(dx, dy)) continue;
      if (wide)
        Set32BitPixel(src.Get32BitPixel(sx, sy), dx, dy);
      else
        Set24BitPixel(src.Get24BitPixel(sx, sy), dx, dy);
    }
  }
}
