// Screen cells on the pixel grid: the cell map, the threshold orders of the dot shapes,
// the fixed-density dots, and the work data's builders over them.
//
// A cell is the square spanned by (a, b) and (-b, a) about the origin. Its map covers the
// bounding square, W = |a| + |b| pixels on a side. Pixel (column c, row r) of the map
// stands at (c + xmin, r + ymin); the dot shapes sample it 0.1 pixel up and left of that,
// so that pixels placed symmetrically about the centre never tie.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "KxException.h"
#include "PKToneWorkData.h"
#include "kxThrowError.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr double kShift = 0.1;
// The size step of the threshold orders, a hundredth of the map width; the hundredth is
// the single-precision one.
double OrderStep(int width) { return static_cast<double>(0.01f) * width; }

// A movable block freed on scope exit unless released.
struct ScopedBlock {
  QZHANDLE handle = nullptr;
  explicit ScopedBlock(QZHANDLE h) : handle(h) {}
  ~ScopedBlock() {
    if (handle) qzFree(handle);
  }
  QZHANDLE Release() {
    QZHANDLE h = handle;
    handle = nullptr;
    return h;
  }
  ScopedBlock(const ScopedBlock&) = delete;
  ScopedBlock& operator=(const ScopedBlock&) = delete;
};

// Sampling position of map pixel (column c, row r).
inline double SampleX(const PKToneCellGeometry& g, int c) { return c + g.originX - kShift; }
inline double SampleY(const PKToneCellGeometry& g, int r) { return r + g.originY - kShift; }

// Visits every cell pixel of the map with its sampling position; `covered` answers whether
// the shape covers it. Clears `scratch` to 255 and marks covered pixels 0; stops marking
// after `limit` pixels. Answers the number marked.
template <class Covered>
int MarkShape(const uint8_t* map, const PKToneCellGeometry& g, uint8_t* scratch, int limit, Covered covered) {
  const int w = g.width;
  std::memset(scratch, 255, static_cast<size_t>(w) * w);
  int count = 0;
  for (int r = 0; r < w; ++r) {
    const double y = SampleY(g, r);
    for (int c = 0; c < w; ++c) {
      const int k = r * w + c;
      if (map[k] == kToneCellOutside) continue;
      if (count >= limit) return count;
      if (covered(map[k], SampleX(g, c), y)) {
        scratch[k] = 0;
        ++count;
      }
    }
  }
  return count;
}

// The band of perpendicular half-width h about the line y = slope x through the centre;
// slope 0 with `vertical` is the band about the y axis.
inline bool InBand(double x, double y, double slope, double h, bool vertical) {
  if (vertical) {
    const double hh = h;  // sqrt(0 + 1)
    return -hh <= x && x < hh;
  }
  const double hh = h * std::sqrt(slope * slope + 1.0);
  return slope * x - hh <= y && y < slope * x + hh;
}

// Both bands of a square whose edges have the two slopes.
inline bool InSquare(double x, double y, double slope1, double slope2, double h) {
  return InBand(x, y, slope1, h, false) && InBand(x, y, slope2, h, slope2 == 0.0);
}

inline bool InLine(double x, double y, const PKToneCellGeometry& g, double h, int angle) {
  if (angle % 180 < 90) return InBand(x, y, g.slope1, h, false);
  return InBand(x, y, g.slope2, h, g.slope2 == 0.0);
}

// Squared distance in the screen frame; `squash` 0.75 gives the 4:3 ellipse, 1 the circle.
struct Metric {
  double sin = 0.0, cos = 1.0, squash = 1.0;
  bool plain = true;
  double operator()(double x, double y) const {
    if (plain) return x * x + y * y;
    const double u = y * cos - x * sin;
    const double v = squash * (x * cos + y * sin);
    return u * u + v * v;
  }
  bool FarFromCorners(const PKToneCellGeometry& g, double x, double y, double s) const {
    for (const auto& p : g.corners)
      if ((*this)(x - p[0], y - p[1]) < s) return false;
    return true;
  }
};

// The ellipse's metric: across the screen direction 0.75 as long.
Metric EllipseMetric(double screenSin, double screenCos) {
  Metric metric;
  metric.plain = false;
  metric.sin = screenSin;
  metric.cos = screenCos;
  metric.squash = 0.75;
  return metric;
}

// Walks levels first..last, growing (or shrinking) the size from *size by `step` within
// [0, bound]; each level whose target differs from the previous level's redraws the shape
// until it marks at least the target and then hands its pixels to AssignThresholdLevel.
template <class Cover>
void WalkLevels(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile,
                uint8_t* scratch, int first, int last, double* size, double step, double bound, bool growing,
                Cover cover) {
  double& s = *size;
  for (int level = first; level <= last; ++level) {
    if (level > 0 && targets[level] == targets[level - 1]) continue;
    while (growing ? s <= bound : s >= 0.0) {
      const int count =
          MarkShape(map, g, scratch, 0x7FFFFFFF, [&](uint8_t label, double x, double y) { return cover(label, x, y, s); });
      if (count >= targets[level]) {
        AssignThresholdLevel(scratch, tile, g.elementCount, level, targets[level]);
        break;
      }
      s = growing ? s + step : s - step;
    }
  }
}

// A scratch mark per cell pixel; false when there is no memory for it (the
// order is then left unassigned).
bool MakeScratch(std::vector<uint8_t>& scratch, const PKToneCellGeometry& g) {
  try {
    scratch.resize(static_cast<size_t>(g.elementCount));
  } catch (...) {
    return false;
  }
  return true;
}

// Round and elliptic orders: the dot grows inside the inner square up to level 2048, then
// the paper between the dots shrinks from the corners.
void OrderRound(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile,
                const Metric& metric) {
  std::vector<uint8_t> scratch;
  if (!MakeScratch(scratch, g)) return;
  const double bound = (g.width + 1) / 2.0 * ((g.width + 1) / 2.0);
  const double step = OrderStep(g.width);
  double s = 0.0;
  WalkLevels(map, g, targets, tile, scratch.data(), 0, 2048, &s, step, bound, true,
             [&](uint8_t label, double x, double y, double size) {
               return label == kToneCellInner && metric(x, y) < size;
             });
  s = bound;
  WalkLevels(map, g, targets, tile, scratch.data(), 2048, kToneLevelMax, &s, step, bound, false,
             [&](uint8_t label, double x, double y, double size) {
               return label == kToneCellInner || metric.FarFromCorners(g, x, y, size);
             });
}

template <class Cover>
void OrderGrowing(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile, Cover cover) {
  std::vector<uint8_t> scratch;
  if (!MakeScratch(scratch, g)) return;
  double s = 0.0;
  WalkLevels(map, g, targets, tile, scratch.data(), 0, kToneLevelMax, &s, OrderStep(g.width), 2.0 * g.width,
             true, [&](uint8_t, double x, double y, double size) { return cover(x, y, size); });
}

// Finds the size at which the shape covers round(d x N) cell pixels by halving steps from
// s0, and leaves that rendering in `dots`. When the count stops changing above the target
// the next pass is the last and marks only the target's number of pixels (or, with
// `truncateLast` false, the search just stops).
template <class Covered>
void MakeFixedDot(const uint8_t* map, const PKToneCellGeometry& g, double d, uint8_t* dots, double s0,
                  int passes, bool truncateLast, Covered covered) {
  const int n = CountCellPixels(map, g.elementCount);
  const int target = qzDouble2Int(d * n);
  double s = s0;
  double stepSize = s0;
  int previous = -1;
  bool finalPass = false;
  for (int pass = 0; pass < passes; ++pass) {
    const int count = MarkShape(map, g, dots, finalPass ? target : 0x7FFFFFFF,
                                [&](uint8_t, double x, double y) { return covered(x, y, s); });
    if (finalPass) return;
    if (count == previous && count > target) {
      if (!truncateLast) return;
      finalPass = true;
      continue;
    }
    if (count == target) return;
    stepSize /= 2.0;
    s += count < target ? stepSize : -stepSize;
    previous = count;
  }
}

// Disc diameters in cell sides from level 1608 on, where the disc outgrows the inner square
// and its area no longer follows the level: a monotonic curve through these rows.
constexpr struct {
  int level;
  double diameter;
} kDiscRows[] = {{1608, 0.707106781}, {1650, 0.709107689}, {1700, 0.716794248}, {1800, 0.750977594},
                 {1900, 0.8159353},   {2000, 0.925537099}, {2046, 0.998215729}, {2047, 1.0}};

// Labels a map pixel from its position relative to P0, exactly: with u and v the
// projections on (a, b) and (-b, a), the cell is 0 <= u, v < a^2 + b^2 (a half-open square,
// so that neighbouring cells share no pixel and leave none out).
bool InCell(int a, int b, double dx, double dy) {
  const double span = double(a) * a + double(b) * b;
  const double u = a * dx + b * dy;
  const double v = a * dy - b * dx;
  return 0.0 <= u && u < span && 0.0 <= v && v < span;
}

}  // namespace

double ToneDiscDiameter(int i) {
  if (i <= 0) return 0.0;
  if (i == 1) return 0.01763523;
  if (i < kDiscRows[0].level) return 2.0 * std::sqrt(i / (4094.0 * 3.141592653589793));
  if (i >= 2047) return 1.0;
  for (size_t k = 1; k < sizeof kDiscRows / sizeof kDiscRows[0]; ++k) {
    if (i <= kDiscRows[k].level) {
      const auto& p = kDiscRows[k - 1];
      const auto& q = kDiscRows[k];
      return p.diameter + (q.diameter - p.diameter) * (i - p.level) / (q.level - p.level);
    }
  }
  return 1.0;
}

QZHANDLE MakeToneCellMap(int a, int b, PKToneCellGeometry& out, int* bytes) {
  double p[4][2];
  p[0][0] = -(a - b) / 2.0;
  p[0][1] = -(a + b) / 2.0;
  p[1][0] = p[0][0] + a;
  p[1][1] = p[0][1] + b;
  p[2][0] = p[1][0] - b;
  p[2][1] = p[1][1] + a;
  p[3][0] = p[0][0] - b;
  p[3][1] = p[0][1] + a;
  double xmin = p[0][0], xmax = p[0][0], ymin = p[0][1], ymax = p[0][1];
  for (const auto& c : p) {
    xmin = std::fmin(xmin, c[0]);
    xmax = std::fmax(xmax, c[0]);
    ymin = std::fmin(ymin, c[1]);
    ymax = std::fmax(ymax, c[1]);
  }
  const int w = qzDouble2Int(xmax - xmin);
  const int h = qzDouble2Int(ymax - ymin);

  // Edge midpoints; B the lowest (then leftmost), T the highest (then rightmost).
  double m[4][2];
  for (int k = 0; k < 4; ++k) {
    m[k][0] = (p[k][0] + p[(k + 1) % 4][0]) / 2.0;
    m[k][1] = (p[k][1] + p[(k + 1) % 4][1]) / 2.0;
  }
  int bi = 0, ti = 0;
  for (int k = 1; k < 4; ++k) {
    if (m[k][1] < m[bi][1] || (m[k][1] == m[bi][1] && m[k][0] < m[bi][0])) bi = k;
    if (m[k][1] > m[ti][1] || (m[k][1] == m[ti][1] && m[k][0] > m[ti][0])) ti = k;
  }
  const double bx = m[bi][0], by = m[bi][1], tx = m[ti][0], ty = m[ti][1];
  const double ddx = m[1][0] - m[0][0];
  const double k1 = ddx == 0.0 ? 0.0 : (m[1][1] - m[0][1]) / ddx;
  const double k2 = k1 == 0.0 ? 0.0 : -1.0 / k1;
  const double q1 = k1 >= 0.0 ? k1 : k2;
  const double q2 = k1 >= 0.0 ? k2 : k1;
  const bool axisCell = a == 0 || b == 0;
  const double s1 = axisCell ? 0.0 : double(b) / a;
  const double s2 = axisCell ? 0.0 : -double(a) / b;

  const uint32_t size = static_cast<uint32_t>(w > 0 && h > 0 ? w * h : 0);
  QZHANDLE block = qzAlloc(size ? size : 1, 0, nullptr);
  if (!block) return nullptr;
  auto* map = static_cast<uint8_t*>(qzLock(block));
  for (int r = 0; r < h; ++r) {
    const double y = r + ymin;
    for (int c = 0; c < w; ++c) {
      const double x = c + xmin;
      uint8_t label = kToneCellOutside;
      // An axis-parallel cell is its whole bounding square.
      const bool inCell = axisCell ? (p[0][1] <= y && y < p[2][1]) : InCell(a, b, x - p[0][0], y - p[0][1]);
      if (inCell) {
        label = kToneCellInside;
        bool inner;
        if (q2 == 0.0)
          inner = by <= y && y < ty && bx <= x && x < tx;
        else
          inner = (x - bx) * q1 + by <= y && y < q1 * (x - tx) + ty && (x - bx) * q2 + by <= y &&
                  y < (x - tx) * q2 + ty;
        if (inner) label = kToneCellInner;
      }
      map[r * w + c] = label;
    }
  }
  qzUnlock(block);

  out.width = w;
  out.elementCount = w * w;
  out.originX = xmin;
  out.originY = ymin;
  std::memcpy(out.corners, p, sizeof p);
  out.slope1 = s1;
  out.slope2 = s2;
  out.innerSlope1 = q1;
  out.innerSlope2 = q2;
  if (bytes) *bytes = static_cast<int>(size);
  return block;
}

int CountCellPixels(const uint8_t* map, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (map[i] != kToneCellOutside) ++n;
  return n;
}

void InvertThresholds(int* tile, int count) {
  for (int i = 0; i < count; ++i) tile[i] = kToneLevelMax - tile[i];
}

void InvertBytes(uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(255 - bytes[i]);
}

void AssignThresholdLevel(const uint8_t* scratch, int* tile, int count, int level, int target) {
  // Entries at most `level` are counted once; each assignment adds one, so the scan stops
  // exactly where a recount before every pixel would.
  int reached = 0;
  for (int i = 0; i < count; ++i)
    if (tile[i] <= level) ++reached;
  for (int i = 0; i < count; ++i) {
    if (scratch[i] != 0) continue;
    if (reached >= target) return;
    if (tile[i] == kToneUnassigned) {
      tile[i] = level;
      ++reached;
    }
  }
}

void OrderRoundDot(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile) {
  OrderRound(map, g, targets, tile, Metric());
}

void OrderEllipseDot(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile,
                     double screenSin, double screenCos) {
  OrderRound(map, g, targets, tile, EllipseMetric(screenSin, screenCos));
}

void OrderSquareDot(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile) {
  OrderGrowing(map, g, targets, tile,
               [&](double x, double y, double s) { return InSquare(x, y, g.slope1, g.slope2, s); });
}

void OrderDiamondDot(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile) {
  OrderGrowing(map, g, targets, tile,
               [&](double x, double y, double s) { return InSquare(x, y, g.innerSlope1, g.innerSlope2, s); });
}

void OrderLineDot(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile, int angle) {
  OrderGrowing(map, g, targets, tile, [&](double x, double y, double s) { return InLine(x, y, g, s, angle); });
}

void MakeRoundDot(const uint8_t* map, const PKToneCellGeometry& g, double cellSize, double d, uint8_t* dots) {
  MakeFixedDot(map, g, d, dots, cellSize, 20, true, [](double x, double y, double s) { return x * x + y * y < s * s; });
}

void MakeSquareDot(const uint8_t* map, const PKToneCellGeometry& g, double cellSize, double d, uint8_t* dots) {
  MakeFixedDot(map, g, d, dots, cellSize / 2.0, 20, true,
               [&](double x, double y, double s) { return InSquare(x, y, g.slope1, g.slope2, s); });
}

void MakeDiamondDot(const uint8_t* map, const PKToneCellGeometry& g, double cellSize, double d, uint8_t* dots) {
  MakeFixedDot(map, g, d, dots, cellSize, 20, true,
               [&](double x, double y, double s) { return InSquare(x, y, g.innerSlope1, g.innerSlope2, s); });
}

void MakeLineDot(const uint8_t* map, const PKToneCellGeometry& g, double cellSize, double d, uint8_t* dots,
                 int angle) {
  MakeFixedDot(map, g, d, dots, cellSize / 2.0, 21, false,
               [&](double x, double y, double s) { return InLine(x, y, g, s, angle); });
}

void MakeEllipseDot(const uint8_t* map, const PKToneCellGeometry& g, double cellSize, double d, uint8_t* dots,
                    double screenSin, double screenCos) {
  const Metric metric = EllipseMetric(screenSin, screenCos);
  MakeFixedDot(map, g, d, dots, cellSize, 20, true,
               [&](double x, double y, double s) { return metric(x, y) < s * s; });
}

// ---- Builders of the work data ----

namespace {

QZHANDLE MakeMapOrThrow(int a, int b, PKToneCellGeometry& geometry, int* bytes) {
  QZHANDLE block = MakeToneCellMap(a, b, geometry, bytes);
  if (!block) kxThrowError(8);
  return block;
}

// The frame of the builders of a screen type's blocks: nothing unless the
// work data is to be rebuilt; the cell map of its vector made first, build
// (geometry) then makes the blocks and may change the geometry, which the
// work data keeps. A failure frees the cell map and the blocks and passes on.
template <class Build>
void BuildOnCellMap(PKToneWorkData& work, std::initializer_list<KxHandle*> blocks, Build build) {
  if (!work.rebuild) return;
  try {
    PKToneCellGeometry g;
    int bytes = 0;
    work.cellMap.Attach(MakeMapOrThrow(work.vectorA, work.vectorB, g, &bytes), static_cast<uint32_t>(bytes), 1);
    build(g);
    work.geometry = g;
  } catch (...) {
    work.cellMap.Free();
    for (KxHandle* block : blocks) block->Free();
    throw;
  }
}

// The super cell of order n: n x n cells at offsets j (a, b) + i (-b, a), each cell's
// thresholds raised by a different share of one level step so that the cells' next pixels
// come in at n x n distinct levels.
void MakeSuperCell(int a, int b, int n, PKToneCellGeometry& g, KxHandle& labels, KxHandle& tile) {
  static const int kOrders[4][5][5] = {
      {{1, 3}, {4, 2}},
      {{1, 9, 3}, {6, 5, 7}, {4, 8, 2}},
      {{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}},
      {{1, 9, 18, 3, 11}, {13, 5, 22, 15, 7}, {19, 23, 17, 25, 21}, {4, 12, 24, 2, 10}, {16, 8, 20, 14, 6}},
  };
  const int w = g.width;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int ox = a * j - b * i, oy = b * j + a * i;
      x0 = std::min(x0, ox);
      y0 = std::min(y0, oy);
      x1 = std::max(x1, ox);
      y1 = std::max(y1, oy);
    }
  const int span = x1 + w - x0;
  if (y1 + w - y0 != span) throw KxException(0, KXALERT_FROM_CODE);

  const auto* map = static_cast<const uint8_t*>(labels.Lock());
  const auto* cell = static_cast<const int*>(tile.Lock());
  const int n1 = CountCellPixels(map, g.elementCount);
  const double f = n1 == 0 ? 0.0 : 4096.0 / n1 / (n * n);

  const int total = span * span;
  KxHandle superLabels;
  KxHandle superTile;
  superLabels.Alloc(static_cast<uint32_t>(total));
  superTile.Alloc(static_cast<uint32_t>(total) * sizeof(int));
  auto* outLabels = static_cast<uint8_t*>(superLabels.Lock());
  auto* outTile = static_cast<int*>(superTile.Lock());
  std::memset(outLabels, kToneCellOutside, static_cast<size_t>(total));
  for (int k = 0; k < total; ++k) outTile[k] = kToneUnassigned;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int raise = qzDouble2Int((kOrders[n - 2][i][j] - 1) * f);
      for (int r = 0; r < w; ++r)
        for (int c = 0; c < w; ++c) {
          const int k = r * w + c;
          if (map[k] == kToneCellOutside) continue;
          const int p = (a * i + b * j - y0 + r) * span + (a * j - b * i - x0 + c);
          if (p < 0 || p >= total) continue;
          outTile[p] = cell[k] + raise;
          outLabels[p] = map[k];
        }
    }
  superLabels.Unlock();
  superTile.Unlock();
  labels.Unlock();
  tile.Unlock();
  labels = superLabels;
  tile = superTile;
  g.width = span;
  g.elementCount = total;
}

}  // namespace

void PKToneWorkData::BuildThresholdTile() {
  BuildOnCellMap(*this, {&thresholdTile}, [&](PKToneCellGeometry& g) {
    thresholdTile.Alloc(static_cast<uint32_t>(g.elementCount > 0 ? g.elementCount : 1) * sizeof(int));
    {
      const auto* map = static_cast<const uint8_t*>(cellMap.Lock());
      auto* tile = static_cast<int*>(thresholdTile.Lock());
      const int n = CountCellPixels(map, g.elementCount);
      std::vector<int> targets(kToneLevelMax + 1);
      for (int level = 0; level <= kToneLevelMax; ++level)
        targets[level] = qzDouble2Int(level / 4096.0 * n);
      for (int k = 0; k < g.elementCount; ++k) tile[k] = kToneUnassigned;
      switch (dotShape) {
        case 1: OrderRoundDot(map, g, targets.data(), tile); break;
        case 2: OrderSquareDot(map, g, targets.data(), tile); break;
        case 3: OrderDiamondDot(map, g, targets.data(), tile); break;
        case 4: OrderLineDot(map, g, targets.data(), tile, screenAngle); break;
        case 5:
          OrderSquareDot(map, g, targets.data(), tile);
          InvertThresholds(tile, g.elementCount);
          break;
        case 6: OrderEllipseDot(map, g, targets.data(), tile, screenSin, screenCos); break;
        default: break;
      }
      cellMap.Unlock();
      thresholdTile.Unlock();
    }
    if (superCellOrder > 1) MakeSuperCell(vectorA, vectorB, superCellOrder, g, cellMap, thresholdTile);
    auto* tile = static_cast<int*>(thresholdTile.Lock());
    for (int k = 0; k < g.elementCount; ++k) tile[k] = tile[k] < 0 ? 0 : tile[k] > kToneLevelMax ? kToneLevelMax : tile[k];
    thresholdTile.Unlock();
  });
}

void PKToneWorkData::BuildDotImage() {
  BuildOnCellMap(*this, {&dotImage}, [&](PKToneCellGeometry& g) {
    const int factor = oversample ? 4 : 1;
    PKToneCellGeometry fine;
    int fineBytes = 0;
    ScopedBlock fineMap(MakeMapOrThrow(vectorA * factor, vectorB * factor, fine, &fineBytes));
    std::vector<uint8_t> dots(static_cast<size_t>(fine.elementCount > 0 ? fine.elementCount : 1), 255);

    const auto* fineLabels = static_cast<const uint8_t*>(qzLock(fineMap.handle));
    const double d = density / 100.0;
    const double fineCell = cellSize * factor;
    switch (dotShape) {
      case 1: MakeRoundDot(fineLabels, fine, fineCell, d, dots.data()); break;
      case 2: MakeSquareDot(fineLabels, fine, fineCell, d, dots.data()); break;
      case 3: MakeDiamondDot(fineLabels, fine, fineCell, d, dots.data()); break;
      case 4: MakeLineDot(fineLabels, fine, fineCell, d, dots.data(), screenAngle); break;
      case 5:
        MakeSquareDot(fineLabels, fine, fineCell, 1.0 - d, dots.data());
        InvertBytes(dots.data(), fine.elementCount);
        break;
      case 6: MakeEllipseDot(fineLabels, fine, fineCell, d, dots.data(), screenSin, screenCos); break;
      default: break;
    }

    dotImage.Alloc(static_cast<uint32_t>(g.elementCount > 0 ? g.elementCount : 1));
    auto* out = static_cast<uint8_t*>(dotImage.Lock());
    if (factor == 1) {
      std::memcpy(out, dots.data(), static_cast<size_t>(g.elementCount));
    } else {
      const int fw = fine.width;
      for (int i = 0; i < g.width; ++i)
        for (int j = 0; j < g.width; ++j) {
          int sum = 0, count = 0;
          for (int r = 4 * i; r < 4 * i + 4 && r < fw; ++r)
            for (int c = 4 * j; c < 4 * j + 4 && c < fw; ++c) {
              if (fineLabels[r * fw + c] == kToneCellOutside) continue;
              sum += dots[static_cast<size_t>(r * fw + c)];
              ++count;
            }
          if (count) out[i * g.width + j] = static_cast<uint8_t>(sum / count);
        }
    }
    dotImage.Unlock();
    qzUnlock(fineMap.handle);
  });
}

void PKToneWorkData::BuildSpotTables() {
  BuildOnCellMap(*this, {&spotSizes, &pixelCoords}, [&](PKToneCellGeometry& g) {

    spotSizes.Alloc((kToneLevelMax + 1) * sizeof(double));
    auto* table = static_cast<double*>(spotSizes.Lock());
    const double c = cellSize;
    for (int level = 0; level <= kToneLevelMax; ++level) {
      double s = 0.0;
      switch (dotShape) {
        case 1:
        case 6: break;  // below
        case 2: s = std::sqrt(level / 4096.0) * c / 2.0; break;
        case 3: s = level / 4096.0 * c; break;
        case 4: s = level / 4096.0 * c / 2.0; break;
        case 5: s = std::sqrt((4096 - level) / 4096.0) * c / 2.0; break;
        default: break;
      }
      table[level] = s;
    }
    if (dotShape == 1) {
      // Squared radii, growing to level 2047 and shrinking back from 2048 (the corner test
      // then keeps paper beyond that radius from each corner).
      for (int i = 0; i < 2048; ++i) {
        const double r = ToneDiscDiameter(i) * c / 2.0;
        table[i] = table[4095 - i] = r * r;
      }
      table[4096] = 0.0;
    } else if (dotShape == 6) {
      for (int level = 0; level <= kToneLevelMax; ++level) {
        const int l = level < 2048 ? level : 4096 - level;
        table[level] = l / 4096.0 * c * c * 0.75 * 0.3183098861837907;
      }
    }
    spotSizes.Unlock();

    const int w = g.width;
    pixelCoords.Alloc(static_cast<uint32_t>(w > 0 ? w * w : 1) * 2 * sizeof(double));
    auto* coords = static_cast<double*>(pixelCoords.Lock());
    for (int i = 0; i < w; ++i)
      for (int j = 0; j < w; ++j) {
        const double y = i - w / 2.0 - kShift;
        const double x = j - w / 2.0 - kShift;
        coords[2 * (i * w + j)] = x * screenCos + y * screenSin;
        coords[2 * (i * w + j) + 1] = y * screenCos - x * screenSin;
      }
    pixelCoords.Unlock();
  });
}

}  // namespace PKTOOL
