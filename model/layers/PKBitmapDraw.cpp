// The drawing primitives of the display bitmap: lines, frames, runs, rectangles, polygons, the
// selection outline's dashes and the hollowing of masks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "KxRect.h"
#include "PKBitmap.h"
#include "kxErrorCodes.h"
#include "kxGrey.h"
#include "kxPaintBehind.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// Nearest integer, halves away from zero, as everywhere in the program.
// Values are limited first: crossings far outside the bitmap only need to stay outside it.
int RoundHalfAway(double v) { return int(std::lround(std::clamp(v, -1e9, 1e9))); }

inline bool MaskBit(const uint8_t* pixels, int rowBytes, int x, int y) {
  return (pixels[ptrdiff_t(y) * rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1;
}

}  // namespace

// Writes one pixel of 8, 24 or 32 bits; other depths and pixels outside the bitmap are left.
// The coverage blend (mode 1, 32 bits) lays the colour behind what the pixel already holds.
void PKBitmap::PutPixel(int x, int y, uint32_t color, int mode) {
  if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  uint8_t* row = m_pixels + ptrdiff_t(y) * m_rowBytes;
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF, a = color >> 24;
  switch (m_depth) {
    case 8: row[x] = uint8_t(kxGrey(r, g, b)); break;
    case 24: {
      uint8_t* p = row + ptrdiff_t(x) * 3;
      p[0] = uint8_t(b);
      p[1] = uint8_t(g);
      p[2] = uint8_t(r);
      break;
    }
    case 32: {
      uint8_t* p = row + ptrdiff_t(x) * 4;
      const int f = p[3];
      if (mode != 1 || f == 0) {
        p[0] = uint8_t(b);
        p[1] = uint8_t(g);
        p[2] = uint8_t(r);
        p[3] = uint8_t(a);
        break;
      }
      const int w = kxBehindStrength(f, a);
      p[0] = uint8_t(kxBehindChannel(p[0], 255 - b, w));
      p[1] = uint8_t(kxBehindChannel(p[1], 255 - g, w));
      p[2] = uint8_t(kxBehindChannel(p[2], 255 - r, w));
      p[3] = uint8_t(kxBehindCoverage(f, a));
      break;
    }
    default: break;
  }
}

void PKBitmap::DrawLine(int x0, int y0, int x1, int y1, int penWidth, uint32_t color, int mode) {
  if (!m_pixels || (m_depth != 8 && m_depth != 24 && m_depth != 32)) return;
  if (penWidth < 1) penWidth = 1;
  // A wide blended pen stamps each pixel several times; a share of the alpha keeps it even.
  if (mode == 1 && penWidth > 1) color = (color & 0x00FFFFFFu) | (((color >> 24) / penWidth) << 24);
  const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool xMajor = adx >= ady;
  const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const int64_t n = major == 0 ? 1 : major;

  // Step i of the walk stamps at major + i and minor + k(i) (each with its
  // sign), k(i) the minor steps taken before it: minor * i / major rounded
  // half up (a point steps diagonally once). Both only grow with i, so the
  // steps whose stamp touches the bitmap are one run: it is found by bisection
  // and only it is walked, whatever the length of the line.
  const auto minorSteps = [&](int64_t i) -> int64_t {
    if (major == 0) return i;
    return int64_t((__int128(2) * minor * i + major) / (__int128(2) * major));
  };
  // The steps whose stamp (pen pixels from the stamp position on) reaches
  // [0, limit) along an axis, for a position start + sign * v.
  const auto reach = [&](int64_t start, int sign, int64_t limit, int64_t& low, int64_t& high) {
    if (sign > 0) {
      low = -(start + penWidth - 1);
      high = limit - 1 - start;
    } else {
      low = start - (limit - 1);
      high = start + penWidth - 1;
    }
  };
  const int64_t majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
  const int majorSign = xMajor ? sx : sy, minorSign = xMajor ? sy : sx;
  int64_t iLow = 0, iHigh = 0, kLow = 0, kHigh = 0;
  reach(majorStart, majorSign, xMajor ? m_width : m_height, iLow, iHigh);
  reach(minorStart, minorSign, xMajor ? m_height : m_width, kLow, kHigh);
  int64_t first = std::max<int64_t>(iLow, 0), last = std::min<int64_t>(iHigh, n);
  if (first > last) return;
  // The first step at or after `from` whose k reaches `k`.
  const auto firstReaching = [&](int64_t from, int64_t to, int64_t k) {
    while (from < to) {
      const int64_t mid = from + (to - from) / 2;
      if (minorSteps(mid) >= k) to = mid;
      else from = mid + 1;
    }
    return from;
  };
  first = firstReaching(first, last + 1, kLow);
  last = firstReaching(first, last + 1, kHigh + 1) - 1;
  if (first > last) return;

  const int64_t k = minorSteps(first);
  int64_t x = x0 + sx * (xMajor ? first : k), y = y0 + sy * (xMajor ? k : first);
  int64_t d = int64_t(__int128(2) * minor * (first + 1) - major - __int128(2) * major * k);
  for (int64_t i = first; i <= last; ++i) {
    for (int py = 0; py < penWidth; ++py) {
      const int64_t yy = y + py;
      if (yy < 0 || yy >= m_height) continue;
      for (int px = 0; px < penWidth; ++px) {
        const int64_t xx = x + px;
        if (xx >= 0 && xx < m_width) PutPixel(int(xx), int(yy), color, mode);
      }
    }
    if (d < 0) {
      d += 2 * minor;
    } else {
      d += 2 * (minor - major);
      if (xMajor) {
        y += sy;
      } else {
        x += sx;
      }
    }
    if (xMajor) {
      x += sx;
    } else {
      y += sy;
    }
  }
}

void PKBitmap::DrawFrame(int left, int top, int right, int bottom, int penWidth, uint32_t color, int mode) {
  DrawLine(left, top, right, top, penWidth, color, mode);
  DrawLine(right, top, right, bottom, penWidth, color, mode);
  DrawLine(right, bottom, left, bottom, penWidth, color, mode);
  DrawLine(left, bottom, left, top, penWidth, color, mode);
}

// Pixels outside the bitmap are skipped one by one, so a caller's clipping error cannot write
// outside the pixel block.
void PKBitmap::DrawSpan(int vertical, int fixed, int start, int count, uint32_t color, int mode) {
  if (count <= 0) return;
  const int64_t limit = vertical == 1 ? m_height : m_width;
  const int64_t from = std::max<int64_t>(start, 0), to = std::min<int64_t>(int64_t(start) + count, limit);
  for (int64_t i = from; i < to; ++i) {
    if (vertical == 1) {
      PutPixel(fixed, int(i), color, mode);
    } else {
      PutPixel(int(i), fixed, color, mode);
    }
  }
}

void PKBitmap::FillRect(const KxRect& rect, uint32_t color, int mode) {
  if (!m_pixels || (m_depth != 8 && m_depth != 24 && m_depth != 32)) return;
  const int l = std::max<int>(rect.left, 0), t = std::max<int>(rect.top, 0);
  const int r = std::min<int>(rect.right, m_width), b = std::min<int>(rect.bottom, m_height);
  if (l >= r || t >= b) return;
  if (mode == 1 && m_depth == 32) {
    for (int y = t; y < b; ++y) {
      for (int x = l; x < r; ++x) PutPixel(x, y, color, mode);
    }
    return;
  }
  // Plain writing gives every row the same bytes: write one, copy it down.
  for (int x = l; x < r; ++x) PutPixel(x, t, color, mode);
  const int bpp = m_depth / 8;
  const uint8_t* first = m_pixels + ptrdiff_t(t) * m_rowBytes + ptrdiff_t(l) * bpp;
  for (int y = t + 1; y < b; ++y) {
    std::memcpy(m_pixels + ptrdiff_t(y) * m_rowBytes + ptrdiff_t(l) * bpp, first, size_t(r - l) * bpp);
  }
}

namespace {

// An edge of a polygon from its upper end (x0, y0) to its lower end (x1, y1), stepped one row
// at a time by whole steps and a remainder: at row y its x is x0 + (y - y0)(x1 - x0) / (y1 - y0)
// truncated toward x0, which ends exactly at x1.
struct StepEdge {
  int x0, y0, x1, y1;
  int64_t x, whole, rem, acc, sign, dy;
  void Start(int row) {
    dy = int64_t(y1) - y0;
    const int64_t ddx = int64_t(x1) - x0;
    sign = ddx < 0 ? -1 : 1;
    whole = ddx / dy;
    rem = std::llabs(ddx) % dy;
    x = x0;
    acc = 0;
    if (row > y0) {
      const int64_t k = int64_t(row) - y0;
      // |ddx| and k both fit in 33 bits; their product needs 128.
      const __int128 product = static_cast<__int128>(std::llabs(ddx)) * k;
      x = x0 + sign * int64_t(product / dy);
      acc = int64_t(product % dy);
    }
  }
  void Next() {
    x += whole;
    acc += rem;
    if (acc >= dy) {
      acc -= dy;
      x += sign;
    }
  }
};

}  // namespace

void PKBitmap::FillPolygon(const POINT* points, int count, uint32_t color, int mode) {
  if (!m_pixels || m_depth == 1 || !points || count < 2) return;
  int minY = points[0].y, maxY = points[0].y;
  for (int i = 1; i < count; ++i) {
    minY = std::min<int>(minY, points[i].y);
    maxY = std::max<int>(maxY, points[i].y);
  }
  const int firstRow = std::max(minY, 0), lastRow = std::min(maxY, m_height - 1);
  StepEdge fixed[64];
  std::vector<StepEdge> more;
  StepEdge* edges = fixed;
  if (count > 64) {
    try {
      more.resize(size_t(count));
    } catch (const std::bad_alloc&) {
      kxThrowError(KXERR_OUT_OF_MEMORY);
    }
    edges = more.data();
  }
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    if (a.y == b.y) continue;
    StepEdge& e = edges[n++];
    const bool down = a.y < b.y;
    e.x0 = down ? a.x : b.x;
    e.y0 = down ? a.y : b.y;
    e.x1 = down ? b.x : a.x;
    e.y1 = down ? b.y : a.y;
    e.Start(std::max(e.y0, firstRow));
  }
  for (int y = firstRow; y <= lastRow; ++y) {
    int64_t lo = 0, hi = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
      StepEdge& e = edges[i];
      if (y < e.y0 || y > e.y1) continue;
      lo = any ? std::min(lo, e.x) : e.x;
      hi = any ? std::max(hi, e.x) : e.x;
      any = true;
      if (y < e.y1) e.Next();
    }
    if (!any) continue;
    const int64_t start = std::max<int64_t>(lo, 0), end = std::min<int64_t>(hi, m_width - 1);
    if (end > start) DrawSpan(0, y, int(start), int(end - start), color, mode);
  }
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    if (a.y != b.y || a.y < 0 || a.y >= m_height) continue;
    const int l = std::max<int>(std::min(a.x, b.x), 0), r = std::min<int>(std::max(a.x, b.x), m_width - 1);
    DrawSpan(0, a.y, l, r - l, color, mode);
  }
}

// Edges are kept in double precision and sorted by their upper row. Rows above the bitmap are
// not walked one by one: each edge's x is taken straight at the first visible row.
void PKBitmap::FillPolygonEvenOdd(const POINT* points, int count, uint32_t color, int mode) {
  if (!m_pixels || m_depth == 1 || !points || count < 2) return;
  std::vector<double> edgeX, slope, crossings;
  std::vector<int> upper, lower, order;
  try {
    edgeX.reserve(size_t(count));
    slope.reserve(size_t(count));
    upper.reserve(size_t(count));
    lower.reserve(size_t(count));
    order.reserve(size_t(count));
    crossings.reserve(size_t(count));
  } catch (const std::bad_alloc&) {
    kxThrowError(KXERR_OUT_OF_MEMORY);
  }
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    if (a.y == b.y) continue;
    const POINT& top = a.y < b.y ? a : b;
    const POINT& bottom = a.y < b.y ? b : a;
    edgeX.push_back(top.x);
    upper.push_back(top.y);
    lower.push_back(bottom.y);
    slope.push_back(double(int64_t(bottom.x) - top.x) / double(int64_t(bottom.y) - top.y));
    order.push_back(int(order.size()));
  }
  std::sort(order.begin(), order.end(), [&](int p, int q) { return upper[p] < upper[q]; });
  if (!order.empty()) {
    int maxLower = lower[0];
    for (int v : lower) maxLower = std::max(maxLower, v);
    const int startRow = std::max(upper[order[0]], 0);
    for (int y = startRow; y < std::min(maxLower, m_height); ++y) {
      crossings.clear();
      for (int i : order) {
        if (upper[i] > y) break;
        if (y >= lower[i]) continue;
        const double x = edgeX[i] + slope[i] * double(int64_t(y) - upper[i]);
        crossings.insert(std::upper_bound(crossings.begin(), crossings.end(), x), x);
      }
      if (crossings.empty()) break;
      for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
        const int start = std::max(RoundHalfAway(crossings[k]), 0);
        const int end = std::min(RoundHalfAway(crossings[k + 1]), m_width - 1);
        DrawSpan(0, y, start, end - start, color, mode);
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    if (a.y != b.y || a.y < 0 || a.y >= m_height) continue;
    const int l = std::max<int>(std::min(a.x, b.x), 0), r = std::min<int>(std::max(a.x, b.x), m_width - 1);
    DrawSpan(0, a.y, l, r - l, color, mode);
  }
}

// Mask pixel (x + 1, y + 1) belongs to destination pixel (x, y). The dash colour follows bit 2
// of x + y + phase, so dashes run four pixels along the diagonals and move with the phase.
void PKBitmap::DrawOutlineDashes(PKBitmap* dst, int left, int top, int right, int bottom, int phase) const {
  if (!dst || !m_pixels || m_depth != 1 || !dst->m_pixels || dst->m_depth != 32) return;
  const int firstRow = std::max(top + 1, 0), lastRow = std::min(bottom, m_height - 1);
  const int firstByte = std::max(left / 8, 0);
  const int endByte = std::min((right + 7) / 8, m_rowBytes);
  for (int my = firstRow; my <= lastRow; ++my) {
    const uint8_t* row = m_pixels + ptrdiff_t(my) * m_rowBytes;
    const int dy = my - 1;
    if (dy < 0 || dy >= dst->m_height) continue;
    for (int byte = firstByte; byte < endByte; ++byte) {
      if (!row[byte]) continue;
      for (int bit = 0; bit < 8; ++bit) {
        if (!((row[byte] >> (7 - bit)) & 1)) continue;
        const int mx = byte * 8 + bit;
        const int dx = mx - 1;
        if (dx < 0 || dx >= dst->m_width) continue;
        dst->PutPixel(dx, dy, ((mx + my + phase) & 4) ? 0xFFFFFFFFu : 0xFF000000u, 0);
      }
    }
  }
}

// A pixel set together with its four neighbours (in a copy taken first) is inside the area;
// clearing those leaves the one-pixel outline. Neighbours outside the mask count as clear.
void PKBitmap::HollowOut(int left, int top, int right, int bottom) {
  if (!m_pixels || m_depth != 1) return;
  const std::vector<uint8_t> copy(m_pixels, m_pixels + size_t(m_rowBytes) * size_t(m_height));
  const auto set = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < m_width && y < m_height && MaskBit(copy.data(), m_rowBytes, x, y);
  };
  const int lastX = std::min(right - left, m_width - 1), lastY = std::min(bottom - top, m_height - 1);
  for (int y = 1; y <= lastY; ++y) {
    uint8_t* row = m_pixels + ptrdiff_t(y) * m_rowBytes;
    for (int x = 1; x <= lastX; ++x) {
      if (set(x, y) && set(x - 1, y) && set(x + 1, y) && set(x, y - 1) && set(x, y + 1))
        row[x >> 3] &= uint8_t(~(0x80u >> (x & 7)));
    }
  }
}

}  // namespace PKTOOL
