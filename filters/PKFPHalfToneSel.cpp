/*
 * Turns a screen's ruling, angle and resolution into a repeating pattern of thresholds and copies
 * rectangles of it into a byte buffer. Setup has one rotated square cell built, its pixels ranked
 * by spot value; Render then only looks thresholds up, and before the first Setup it writes zeros.
 * Positions are absolute image coordinates, so blocks rendered separately with the same settings
 * join without a seam.
 */
#include "PKFPHalfToneSel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "PKFPMemory.h"

// The threshold cell of one screen: the cell at the lattice origin, its sub-levels and
// its 16.16 thresholds.
struct PKFPHalfToneCell {
  // Collects the cell's pixels, ranks them by spot value and spreads the sub-levels.
  void Build(int type, double resolution, double lpi, double angle);
  // Thresholds for the image rectangle at (x, y), rows of stride bytes.
  void Fill(uint8_t* buffer, int stride, int x, int y, int width, int height) const;

  // The cell is the square on the vectors (A, B) and (-B, A). It holds N = A*A + B*B pixels, 98
  // for A = B = 7; N is 0 until Build has run.
  int N = 0, A = 0, B = 0;
  int32_t sub[256] = {};
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  int rowMin[1024] = {}, rowMax[1024] = {};
  std::vector<int32_t> map;  // 512 x 512
  int x0 = 0, y0 = 0;
};

namespace {

int HalfAway(double v) { return static_cast<int>(v > 0 ? v + 0.5 : v - 0.5); }

// Floor division for the lattice (the divisor is positive).
int FloorDiv(long a, long n) { return static_cast<int>(a >= 0 ? a / n : -((-a + n - 1) / n)); }

}  // namespace

int32_t PKFPAngle1024(int32_t X, int32_t Y) {
  const double ax = std::abs(X), ay = std::abs(Y);
  double r;
  if (ay < ax)
    r = std::atan(ay / ax);
  else if (ay > 0)
    r = 1.570796 - std::atan(ax / ay);
  else
    r = 0;
  if (X < 0) r = 3.141592 - r;
  if (Y < 0) r = 6.283184 - r;
  return static_cast<int32_t>(r * 162.9746956320235);
}

void PKFPScreenVector(double resolution, double lpi, double angle, int& a, int& b) {
  const double f = std::max(lpi, 1.0);
  // The clamp keeps the cell's side within 1..300 pixels, so the rounded vector is never (0, 0)
  // and the cell, at most about 425 pixels across, fits Build's 512 x 512 map. At 600 dpi, 60 lpi
  // and 45 degrees the side is 10 and 7.07 rounds to (7, 7).
  const double ratio = std::clamp(resolution / f, 1.0, 300.0);
  const double t = angle * 3.141592 / 180;
  a = HalfAway(std::cos(t) * ratio);
  b = HalfAway(std::sin(t) * ratio);
}

int32_t PKFPSpotValue(double xc, double yc) {
  // The mask keeps the fraction, so a sample that Build's offset pushes past the cell's edge wraps
  // to the opposite one.
  const int32_t X = static_cast<int32_t>(xc * 65536) & 0xFFFF;
  const int32_t Y = static_cast<int32_t>(yc * 65536) & 0xFFFF;
  const int32_t a = PKFPAngle1024(X, Y);
  const int32_t dx = std::abs(X - 32768), dy = std::abs(Y - 32768);
  if (dx + dy == 32768) return a;
  const double l = dx / 32768.0, m = dy / 32768.0;
  // Inside the diamond t falls from 3 at the centre to 2 at its tips; outside it lies between -3
  // at the cell's corners and -2. The border's bare angle sorts between the two. Low keys get low
  // thresholds, so pixels at the corners are set first and those at the centre last.
  const double t = dx + dy < 32768 ? 3 - (l * l + m * m) : (1 - l) * (1 - l) + (1 - m) * (1 - m) - 3;
  return a + static_cast<int32_t>(t * 131072000);
}

PKFPHalfToneSel::PKFPHalfToneSel() = default;
PKFPHalfToneSel::~PKFPHalfToneSel() = default;

int PKFPHalfToneSel::Setup(int type, double resolution, double lpi, double angle) {
  if (!m_cell) {
    PKFPHalfToneCell* cell = new (std::nothrow) PKFPHalfToneCell();
    if (!cell) PKFPError::Raise(1);
    m_cell.reset(cell);
  } else if (type == m_type && resolution == m_resolution && lpi == m_lpi && angle == m_angle) {
    return 0;
  }
  m_type = type;
  m_resolution = resolution;
  m_lpi = lpi;
  m_angle = angle;
  try {
    m_cell->Build(type, resolution, lpi, angle);
  } catch (const std::bad_alloc&) {
    PKFPError::Raise(1);
  }
  return 1;
}

int PKFPHalfToneSel::GetCellSize() const { return m_cell ? m_cell->N : 0; }

void PKFPHalfToneSel::Render(uint8_t* buffer, int stride, int x, int y, int width, int height) const {
  if (m_cell) {
    m_cell->Fill(buffer, stride, x, y, width, height);
  } else if (width > 0 && height > 0) {
    std::memset(buffer, 0, size_t(stride) * height);
  }
}

void PKFPHalfToneCell::Build([[maybe_unused]] int type, double resolution, double lpi, double angle) {
  PKFPHalfToneCell& c = *this;
  std::memset(c.sub, 0, sizeof c.sub);
  c.map.assign(512 * 512, 0);
  PKFPScreenVector(resolution, lpi, angle, c.A, c.B);
  c.N = c.A * c.A + c.B * c.B;
  // The sampling offset of type 17, the circular dot: the only screen the framework uses.
  const double d = 0.01;
  struct Entry {
    int x, y;
    int32_t key;
  };
  std::vector<Entry> list;
  c.minX = c.minY = 1 << 30;
  c.maxX = c.maxY = -(1 << 30);
  for (int i = 0; i < 1024; ++i) {
    c.rowMin[i] = 1 << 30;
    c.rowMax[i] = -(1 << 30);
  }
  for (int y = -512; y < 512; ++y)
    for (int x = -512; x < 512; ++x) {
      // Coordinates along the two cell sides, scaled by N. Accepting 0 but not N gives a pixel on
      // a shared edge to one cell only, so the repeated cells cover the plane without gap or
      // overlap.
      const long u = long(c.A) * x + long(c.B) * y, v = long(c.A) * y - long(c.B) * x;
      if (u < 0 || u >= c.N || v < 0 || v >= c.N) continue;
      c.minX = std::min(c.minX, x);
      c.maxX = std::max(c.maxX, x);
      c.minY = std::min(c.minY, y);
      c.maxY = std::max(c.maxY, y);
      c.rowMin[y + 512] = std::min(c.rowMin[y + 512], x);
      c.rowMax[y + 512] = std::max(c.rowMax[y + 512], x);
      const double sx = ((x + d) * c.A + (y + d) * c.B) / c.N, sy = ((y + d) * c.A - (x + d) * c.B) / c.N;
      list.push_back(Entry{x, y, PKFPSpotValue(sx, sy)});
    }
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  c.x0 = -c.minX;
  c.y0 = -c.minY;
  const size_t count = list.size();
  for (size_t r = 0; r < count; ++r) {
    const Entry& e = list[r];
    const int mx = e.x + c.x0, my = e.y + c.y0;
    if (mx < 0 || my < 0 || mx >= 512 || my >= 512) continue;
    // Ranks spread from 1.0 to just below 256.0 in 16.16: of 98 pixels, rank 0 gets 65536 (1.0)
    // and rank 49 gets 8421376 (128.5).
    c.map[size_t(my) * 512 + mx] = static_cast<int32_t>(double(r) / double(count) * 16711680 + 65536);
  }
  // The distance between two ranks, 170527 for 98 pixels. Sub-levels add at most 255/256 of it, so
  // even the last rank's sum stays below 256.0 and fits Fill's byte.
  const int32_t step = count ? static_cast<int32_t>(16711680 / static_cast<long>(count)) : 0;
  for (int i = 0; i < 256; ++i) {
    int p = 0, q = 0;
    const int weights[4] = {8, 4, 2, 1};
    for (int k = 0; k < 4; ++k) {
      // The lowest base-4 digit moves the cell by 8, the next by 4, so successive levels land far
      // apart. i = 6 has the digits 2 and 1: p = 8 + 4, q = 4, and slot 76 gets 6/256 of a step.
      const int digit = (i >> (2 * k)) & 3;
      if (digit == 1) {
        p += weights[k];
        q += weights[k];
      } else if (digit == 2) {
        p += weights[k];
      } else if (digit == 3) {
        q += weights[k];
      }
    }
    c.sub[p + 16 * q] = static_cast<int32_t>((int64_t(i) * step) / 256);
  }
}

void PKFPHalfToneCell::Fill(uint8_t* buffer, int stride, int x, int y, int width, int height) const {
  if (width <= 0 || height <= 0) return;
  std::memset(buffer, 0, size_t(stride) * height);
  if (N <= 0) return;
  const PKFPHalfToneCell& c = *this;
  auto cellOf = [&c](long px, long py, int& g, int& i) {
    g = FloorDiv(long(c.A) * px + long(c.B) * py, c.N);
    i = FloorDiv(long(c.A) * py - long(c.B) * px, c.N);
  };
  int gMin = 1 << 30, gMax = -(1 << 30), iMin = 1 << 30, iMax = -(1 << 30);
  // Cell numbers are linear in the position, so their extremes lie at the corners. Surplus cells
  // do no harm: the row and column tests below drop their pixels.
  for (const auto& corner : {std::pair<long, long>{x, y}, {x, y + height}, {x + width, y}, {x + width, y + height}}) {
    int g, i;
    cellOf(corner.first, corner.second, g, i);
    gMin = std::min(gMin, g);
    gMax = std::max(gMax, g);
    iMin = std::min(iMin, i);
    iMax = std::max(iMax, i);
  }
  for (int i = iMin; i <= iMax; ++i)
    for (int g = gMin; g <= gMax; ++g) {
      // The mask also suits negative cell numbers: -1 & 15 is 15, so the groups repeat evenly
      // across the origin.
      const int32_t level = c.sub[(g & 15) + 16 * (i & 15)];
      const long ox = long(g) * c.A - long(i) * c.B, oy = long(g) * c.B + long(i) * c.A;
      for (int ry = c.minY; ry <= c.maxY; ++ry) {
        const long row = oy + ry;
        if (row < y || row >= y + height) continue;
        const int lo = c.rowMin[ry + 512], hi = c.rowMax[ry + 512];
        for (int rx = lo; rx <= hi; ++rx) {
          const long col = ox + rx;
          if (col < x || col >= x + width) continue;
          const int32_t t = c.map[size_t(ry + c.y0) * 512 + (rx + c.x0)];
          buffer[(row - y) * stride + (col - x)] = static_cast<uint8_t>((level + t) >> 16);
        }
      }
    }
}
