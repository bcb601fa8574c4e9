/*
 * Computes directions, nearest points, crossings, ellipse outlines and rounding from plain
 * coordinates; apart from the random helper, which advances std::rand, nothing is kept between
 * calls. Screen y points down, so code that works with angles negates y. IntersectLines is the
 * core segment test: IntersectLineSegment cuts its infinite line to a fitting segment and passes
 * it on, and PolygonHitEdge runs it on the polygon's edges. The crossing functions write their
 * output point only when they return 1.
 */
#include "PKGeometry.h"

#include <cmath>
#include <cstdlib>

#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Not a distance: it is compared with a squared length in NearestPointOnSegment and with a
// determinant in IntersectLines.
constexpr double kTiny = 1e-8;

bool Between(double v, double a, double b) { return a <= b ? (a <= v && v <= b) : (b <= v && v <= a); }

// The 1/1000 grid on which lines are judged vertical, horizontal or parallel.
int Milli(double v) { return qzDouble2Int(v * 1000.0); }

}  // namespace

int DirectionCode(double x0, double y0, double x1, double y1) {
  if (x0 == x1 && y0 == y1) return 0;
  // Axis-parallel directions are answered exactly, without going through the truncated angle
  // below.
  if (x0 == x1) return y1 < y0 ? 1024 : 3072;
  if (y0 == y1) return x1 > x0 ? 0 : 2048;
  // From (0, 0) to (10, -10) the angle is an eighth of a turn, which gives 512.
  const int code = static_cast<int>(qzRotNormal(std::atan2(y0 - y1, x1 - x0)) * 4096.0 / (2.0 * kPi));
  // An angle a hair below a full turn can scale to 4096 itself.
  return code & 4095;
}

int StepDirectionToward(int from, int to, int divisor) {
  if (divisor == 0) divisor = 1;
  int d = from;
  // Shifts the start by a full turn when the plain difference exceeds half a turn. From 4000 to
  // 100 with divisor 4, d becomes -96, the step is 196 / 4 = 49, and -47 wraps to 4049.
  if (from - to < -2048) d = from + 4096;
  else if (from - to > 2048) d = from - 4096;
  // A remaining difference smaller than the divisor truncates to 0, so the direction then stays
  // where it is.
  int r = d + (to - d) / divisor;
  r %= 4096;
  return r < 0 ? r + 4096 : r;
}

double NearestPointOnSegment(double px, double py, double x0, double y0, double x1, double y1,
                             KxPointD& foot, double* t) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double lengthSq = dx * dx + dy * dy;
  double u = 0.0;
  if (lengthSq <= kTiny) {
    foot = KxPointD(x0, y0);
  } else {
    // Projects the point onto the line as a fraction of the segment. For (3, 4) and the segment
    // (0, 0)-(10, 0), u is 0.3, the foot (3, 0) and the distance 4.
    u = (dx * (px - x0) + dy * (py - y0)) / lengthSq;
    if (u <= 0.0) {
      u = 0.0;
      foot = KxPointD(x0, y0);
    } else if (u >= 1.0) {
      u = 1.0;
      foot = KxPointD(x1, y1);
    } else {
      foot = KxPointD(x0 + u * dx, y0 + u * dy);
    }
  }
  if (t) *t = u;
  return qzPointLength(foot.x, foot.y, px, py);
}

void EllipsePolygon(double x0, double y0, double x1, double y1, double angle, POINT* points, int count) {
  if (count < 1) return;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const double rx = (x1 - x0) / 2.0, ry = (y1 - y0) / 2.0;
  const double cx = x0 + rx, cy = y0 + ry;
  // Negated because y points down, so that a positive angle turns counter-clockwise on the screen.
  const double phi = -angle * kPi / 180.0;
  const double c = std::cos(phi), s = std::sin(phi);
  for (int i = 0; i < count; ++i) {
    // The outline is not closed by repeating its first point. The box (0, 0)-(20, 10) with angle 0
    // and four points gives (20, 5), (10, 0), (0, 5), (10, 10).
    const double a = 2.0 * kPi * i / count;
    const double u = rx * std::cos(a), v = -ry * std::sin(a);
    points[i].x = qzDouble2Int(u * c - v * s + cx);
    points[i].y = qzDouble2Int(u * s + v * c + cy);
  }
}

int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   KxPointD& out) {
  const double den = (y4 - y3) * (x2 - x1) - (y2 - y1) * (x4 - x3);
  // Segments lying on the same line also end here, even when they overlap.
  if (std::fabs(den) <= kTiny) return 0;
  // ub is the position along segment 3-4 and ua the one along 1-2; the crossing lies on both
  // segments only if each is within 0 to 1.
  const double ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / den;
  const double ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / den;
  if (ua < 0.0 || ua > 1.0 || ub < 0.0 || ub > 1.0) return 0;
  out = KxPointD(x1 + ua * (x2 - x1), y1 + ua * (y2 - y1));
  return 1;
}

int IntersectLineSegment(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4, KxPointD& out) {
  // Ends that round to the same integer count as vertical, at x1. This also keeps the slope's
  // divisor below from being zero.
  if (qzDouble2Int(x1) == qzDouble2Int(x2)) {
    if (!Between(x1, x3, x4)) return 0;
    // A horizontal segment is answered directly, since cutting the line to its y range would leave
    // a single point.
    if (y3 == y4) {
      out = KxPointD(x1, y3);
      return 1;
    }
    // Cutting the line to the segment's y range loses nothing, as a crossing must lie within it.
    return IntersectLines(x1, y3, x1, y4, x3, y3, x4, y4, out);
  }
  if (qzDouble2Int(y1) == qzDouble2Int(y2)) {
    if (!Between(y1, y3, y4)) return 0;
    if (x3 == x4) {
      out = KxPointD(x3, y1);
      return 1;
    }
    return IntersectLines(x3, y1, x4, y1, x3, y3, x4, y4, out);
  }
  const double k = (y1 - y2) / (x1 - x2);
  // The line's height at x3; together with its height at x4 it bounds the part that can meet the
  // segment.
  const double ya = y1 - x1 * k + x3 * k;
  if (x3 == x4) {
    if (!Between(ya, y3, y4)) return 0;
    out = KxPointD(x3, ya);
    return 1;
  }
  return IntersectLines(x3, ya, x4, y1 - x1 * k + x4 * k, x3, y3, x4, y4, out);
}

int IntersectLinesRounded(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                          double y4, KxPointD* out) {
  const bool vertical1 = Milli(x1) == Milli(x2), horizontal1 = Milli(y1) == Milli(y2);
  const bool vertical2 = Milli(x3) == Milli(x4), horizontal2 = Milli(y3) == Milli(y4);
  // Points on the lines at a given x or y; only asked of a line that is not
  // parallel to that axis.
  auto line2AtX = [&](double x) { return y3 + (x - x3) * (y4 - y3) / (x4 - x3); };
  auto line2AtY = [&](double y) { return x3 + (y - y3) * (x4 - x3) / (y4 - y3); };
  auto line1AtX = [&](double x) { return y1 + (x - x1) * (y2 - y1) / (x2 - x1); };
  auto line1AtY = [&](double y) { return x1 + (y - y1) * (x2 - x1) / (y2 - y1); };
  double x, y;
  // The order of these cases matters: each helper divides by a coordinate difference that the
  // earlier tests have shown to be non-zero.
  if (vertical1) {
    if (vertical2) return 0;
    x = (x1 + x2) / 2.0;
    y = horizontal2 ? (y3 + y4) / 2.0 : line2AtX(x);
  } else if (horizontal1) {
    if (horizontal2) return 0;
    y = (y1 + y2) / 2.0;
    x = vertical2 ? (x3 + x4) / 2.0 : line2AtY(y1);
  } else if (vertical2) {
    x = (x3 + x4) / 2.0;
    y = line1AtX(x);
  } else if (horizontal2) {
    y = (y3 + y4) / 2.0;
    x = line1AtY(y3);
  } else {
    const double k1 = (y2 - y1) / (x2 - x1), k2 = (y4 - y3) / (x4 - x3);
    // Slopes 0.5 and 0.5004 both round to 500 and count as parallel; passing this test also means
    // k1 - k2 is not zero.
    if (Milli(k1) == Milli(k2)) return 0;
    const double b1 = y1 - k1 * x1, b2 = y3 - k2 * x3;
    x = (b2 - b1) / (k1 - k2);
    y = ((k1 * x + b1) + (k2 * x + b2)) / 2.0;
  }
  if (out) *out = KxPointD(x, y);
  return 1;
}

int PolygonHitEdge(const POINT* points, int count, double x1, double y1, double x2, double y2,
                   int skipNearStart, int skipNearEnd, KxPointD& out) {
  // The first hit in walking order wins, not the one nearest to the segment's start.
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i == 0 ? count - 1 : i - 1];
    const POINT& b = points[i];
    KxPointD hit;
    if (!IntersectLines(a.x, a.y, b.x, b.y, x1, y1, x2, y2, hit)) continue;
    const double edge = qzPointLength(a.x, a.y, b.x, b.y);
    // With an edge 50 long, a hit 30 from the start is passed over.
    if (skipNearStart == 1 && edge >= qzPointLength(x1, y1, hit.x, hit.y)) continue;
    if (skipNearEnd == 1 && edge >= qzPointLength(x2, y2, hit.x, hit.y)) continue;
    out = hit;
    return 1;
  }
  return 0;
}

POINT SnapAngle45(int x0, int y0, int x1, int y1) {
  // Adding an eighth of pi (22.5 degrees) makes the integer division pick the nearest multiple: 30
  // degrees becomes about 52, and 52 / 45 gives 1, so 45 degrees.
  const int degrees = qzDouble2Int((qzRotCalc(x0, y0, x1, y1) + kPi / 8.0) * 180.0 / kPi);
  const double snapped = (degrees / 45) * 45 * kPi / 180.0;
  const double length = qzPointLength(x0, y0, x1, y1);
  POINT p;
  p.x = x0 + qzDouble2Int(std::cos(snapped) * length);
  p.y = y0 - qzDouble2Int(std::sin(snapped) * length);
  return p;
}

double RandomNormal() {
  // Each term is in [0, 1] whatever the C library's RAND_MAX, so the sum of
  // twelve lies in [0, 12] and the result in [-1, 1].
  double sum = 0.0;
  for (int i = 0; i < 12; ++i) sum += static_cast<double>(std::rand()) / RAND_MAX;
  // Twelve uniform terms have mean 6 and variance 1, hence the deviation of 1/6.
  return (sum - 6.0) / 6.0;
}

int RoundToInt(double x) {
  // NaN fails both range tests below and would otherwise reach the cast, which is undefined for it
  // and for values outside int.
  if (std::isnan(x)) return 0;
  // The cast drops the fraction, so -2.5 becomes -3.0 and then -3.
  const double r = x >= 0 ? x + 0.5 : x - 0.5;
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

}  // namespace PKTOOL
