#include "ResampleCurve.h"

#include <cmath>

namespace {

// Rounding of every computed table value: add one half, truncate toward zero.
int Round(double v) { return static_cast<int>(v + 0.5); }

struct Sample {
  double x, y;
};

// Point of a quadratic B-spline span with control points a, b, c at t (0 .. 1).
Sample SpanPoint(const Sample& a, const Sample& b, const Sample& c, double t) {
  const double u = 0.5 * (1.0 - t) * (1.0 - t);
  const double r = 0.5 + t - t * t;
  const double s = 0.5 * t * t;
  return {s * c.x + r * b.x + u * a.x, s * c.y + r * b.y + u * a.y};
}

}  // namespace

int ResampleCurve(const tagPOINT* points, unsigned count, int* table, unsigned size) {
  if (count < 2 || !points) return 0;
  if (size == 0 || !table) return 1;
  const double step = std::fabs(double(points[count - 1].x) - double(points[0].x)) / size;

  if (count == 2) {
    const double x0 = points[0].x, y0 = points[0].y, x1 = points[1].x, y1 = points[1].y;
    // The sample positions count from 0, not from x0 (every owner starts its range at 0).
    double X = 0.0;
    for (unsigned i = 0; i < size; ++i, X += step)
      table[i] = x1 == x0 ? Round(y0) : Round(y0 + (y1 - y0) / (x1 - x0) * (X - x0));
    return 1;
  }

  // A zero step would never advance along a segment.
  if (!(step > 0.0)) return 1;

  const unsigned n = count;
  auto at = [points](unsigned i) { return Sample{double(points[i].x), double(points[i].y)}; };
  const double invStep = 1.0 / step;
  bool started = false;
  double originX = 0.0;
  Sample prev{0.0, 0.0};
  for (unsigned k = 1; k + 1 < n; ++k) {
    // Mirrored end points make the curve start at the first point and end at the last.
    Sample a = k == 1 ? Sample{2.0 * at(0).x - at(1).x, 2.0 * at(0).y - at(1).y} : at(k - 1);
    Sample b = at(k);
    Sample c = k == n - 2 ? Sample{2.0 * at(n - 1).x - at(n - 2).x, 2.0 * at(n - 1).y - at(n - 2).y} : at(k + 1);
    for (int j = 0; j <= 32; ++j) {
      const Sample p = SpanPoint(a, b, c, j / 32.0);
      if (!started) {
        started = true;
        originX = p.x;
        prev = p;
        continue;
      }
      // Fill the entries that this polyline segment covers; later segments overwrite.
      const double lo = prev.x < p.x ? prev.x : p.x;
      const double length = std::fabs(p.x - prev.x);
      for (double d = 0.0; d <= length; d += step) {
        const double X = lo + d;
        const int index = Round((X - originX) * invStep);
        if (index < 0 || static_cast<unsigned>(index) >= size) continue;
        table[index] = p.x == prev.x ? Round(prev.y) : Round(prev.y + (X - prev.x) * ((p.y - prev.y) / (p.x - prev.x)));
      }
      prev = p;
    }
  }
  return 1;
}
