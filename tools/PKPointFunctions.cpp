/*
 * Integer geometry done in wider types: intermediate sums and products use 64 bits or doubles, and
 * results are limited or refused before they return to 32 bits.
 */
#include "PKPointFunctions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

namespace PKTOOL {

namespace {

void GrowAxis(LONG& low, LONG& high, LONG value) {
  if (high < low) {
    low = high = value;
  } else {
    low = std::min(low, value);
    high = std::max(high, value);
  }
}

// Truncation toward zero that saturates instead of overflowing, for parameters
// outside 0..1 that carry the curve far away.
LONG TruncateToLong(double value) {
  // The negated comparison also catches NaN, which becomes 0; a plain cast of such values would be
  // undefined.
  if (!(value > double(INT32_MIN))) return std::isnan(value) ? 0 : INT32_MIN;
  if (value >= double(INT32_MAX)) return INT32_MAX;
  return LONG(value);
}

}  // namespace

RECT GetPointsBounds(RECT& out, const RECT& start, const POINT* points, int count) {
  // Working on a copy lets out and start be the same rectangle; null points return start
  // unchanged.
  RECT r = start;
  for (int i = 0; points && i < count; ++i) {
    GrowAxis(r.left, r.right, points[i].x);
    GrowAxis(r.top, r.bottom, points[i].y);
  }
  out = r;
  return r;
}

int SquaredDistanceClamped(const POINT& a, const POINT& b) {
  // Differences of 32-bit coordinates and their squares need 64 bits.
  const int64_t dx = int64_t(b.x) - a.x;
  const int64_t dy = int64_t(b.y) - a.y;
  // Limiting each difference first keeps its square within 64 bits.
  if (std::llabs(dx) > INT32_MAX || std::llabs(dy) > INT32_MAX) return INT32_MAX;
  const uint64_t sum = uint64_t(dx * dx) + uint64_t(dy * dy);
  return sum > uint64_t(INT32_MAX) ? INT32_MAX : int(sum);
}

void QuadBezierPoint(const POINT curve[3], double t, POINT& out) {
  const double u = 1.0 - t;
  out.x = TruncateToLong(t * t * curve[2].x + 2.0 * t * u * curve[1].x + u * u * curve[0].x);
  out.y = TruncateToLong(t * t * curve[2].y + 2.0 * t * u * curve[1].y + u * u * curve[0].y);
}

int GrowBy256(int capacity, int needed) {
  int64_t grown = capacity > 0 ? capacity : 256;
  // Capacity 0 with 300 needed starts at 256, lacks 44, and so grows one step to 512. A capacity
  // that suffices is returned as it is.
  if (needed > grown) grown += (int64_t(needed) - grown + 255) / 256 * 256;
  if (grown > INT_MAX) throw std::bad_alloc();
  return int(grown);
}

void UnionRects(RECT& out, const RECT& a, const RECT& b) {
  if (b.left > b.right || b.top > b.bottom) return;
  // The local copy allows out to be a or b.
  RECT r = b;
  if (a.left <= a.right) {
    r.left = std::min(r.left, a.left);
    r.right = std::max(r.right, a.right);
  }
  if (a.top <= a.bottom) {
    r.top = std::min(r.top, a.top);
    r.bottom = std::max(r.bottom, a.bottom);
  }
  out = r;
}

double PointDistance(const POINT& p, const POINT& q) {
  return std::hypot(double(q.x) - p.x, double(q.y) - p.y);
}

}  // namespace PKTOOL
