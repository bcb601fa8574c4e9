#include "PKDepthCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace PKTOOL {

namespace {

struct Sample {
  double x, y;
};

double Interpolate(double xa, double ya, double xb, double yb, double x) {
  return xb == xa ? ya : ya + (yb - ya) * (x - xa) / (xb - xa);
}

// The spline's samples, 33 per span, in order over all spans.
std::vector<Sample> SplineSamples(const std::vector<Sample>& p) {
  const int count = int(p.size()), last = count - 1;
  std::vector<Sample> out;
  for (int i = 1; i <= count - 2; ++i) {
    Sample a = p[i - 1], b = p[i], c = p[i + 1];
    if (i == 1) a = {2 * p[0].x - p[1].x, 2 * p[0].y - p[1].y};
    if (i == count - 2) c = {2 * p[last].x - p[last - 1].x, 2 * p[last].y - p[last - 1].y};
    for (int j = 0; j <= 32; ++j) {
      const double t = j / 32.0;
      const double wa = (1 - t) * (1 - t) / 2, wb = t - t * t + 0.5, wc = t * t / 2;
      out.push_back({a.x * wa + b.x * wb + c.x * wc, a.y * wa + b.y * wb + c.y * wc});
    }
  }
  return out;
}

// Joins the samples by straight segments and writes each segment's values, a
// step apart, at the entries nearest their x; a later write replaces an earlier.
template <class Write>
void WalkSegments(const std::vector<Sample>& s, double step, Write write) {
  const double x0 = s.front().x;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    const Sample a = s[i], b = s[i + 1];
    const double length = std::fabs(b.x - a.x), left = std::min(a.x, b.x);
    for (double d = 0; d <= length; d += step) {
      const double x = left + d;
      write(long(std::trunc((x - x0) / step + 0.5)), Interpolate(a.x, a.y, b.x, b.y, x));
    }
  }
}

}  // namespace

int SampleDepthCurve(const PK3DCurvePoint* points, int count, float* out, int n) {
  if (!points || !out || count < 2 || count > kDepthCurveMaxPoints || n < 0) return 0;
  std::vector<Sample> p;
  for (int i = 0; i < count; ++i) p.push_back({points[i].x, points[i].y});
  const double step = n > 0 ? std::fabs(p.back().x - p.front().x) / n : 0.0;
  if (count == 2) {
    const double left = std::min(p[0].x, p[1].x);
    for (int k = 0; k <= n; ++k) out[k] = float(Interpolate(p[0].x, p[0].y, p[1].x, p[1].y, left + k * step));
    return 1;
  }
  if (step <= 0) {
    // No x range to spread the curve over: it is the constant of its first point.
    std::fill(out, out + n + 1, float(p[0].y));
    return 1;
  }
  WalkSegments(SplineSamples(p), step, [&](long k, double v) {
    if (k >= 0 && k <= n) out[k] = float(v);
  });
  // The walk may stop short of the last point by up to a step; the curve ends on it.
  out[n] = float(p.back().y);
  return 1;
}

int SampleDepthCurvePixels(const POINT* points, int count, int* out, int n) {
  if (!points || !out || count < 2 || count > kDepthCurveMaxPoints || n < 0) return 0;
  std::vector<Sample> p;
  for (int i = 0; i < count; ++i) p.push_back({double(points[i].x), double(points[i].y)});
  if (count == 2) {
    const long span = std::labs(long(points[1].x) - long(points[0].x));
    for (long k = 0; k <= span && k <= n; ++k)
      out[k] = int(Interpolate(p[0].x, p[0].y, p[1].x, p[1].y, double(k)));
    return 1;
  }
  const double step = n > 0 ? std::fabs(p.back().x - p.front().x) / n : 0.0;
  if (step <= 0) {
    std::fill(out, out + n, int(p[0].y));
    return 1;
  }
  WalkSegments(SplineSamples(p), step, [&](long k, double v) {
    if (k >= 0 && k < n) out[k] = int(v);
  });
  return 1;
}

}  // namespace PKTOOL
