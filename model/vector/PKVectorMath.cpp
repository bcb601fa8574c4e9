/*
 * Plane geometry for strokes and regions: angles, lines, rectangles, polygons and quadratic curves
 * given by start, control and end point. The methods keep no state and build on one another:
 * integer overloads compute in double and truncate resulting coordinates at the end, segment tests
 * combine the crossing of infinite lines with a distance check, and curve crossings come down to
 * SolveQuadratic.
 */
#include "PKVectorMath.h"

#include <cmath>

#include "PKPixelConvert.h"

namespace PKTOOL {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
// Differences below this count as zero, for coordinates and for slopes alike.
constexpr double kFlat = 1e-8;

double Len(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
}  // namespace

PKVectorMath::~PKVectorMath() = default;

// The result lies in 0 up to but excluding two pi. The last test is needed because a tiny negative
// remainder plus two pi can round to two pi itself.
double PKVectorMath::NormalizeAngle(double a) const {
  double r = a - kTwoPi * std::trunc(a / kTwoPi);
  if (r < 0) r += kTwoPi;
  if (r >= kTwoPi) r = 0;
  return r;
}

// The shorter signed turn from a to b, for angles less than a full turn apart: 0.1 and 6.2 differ
// by 6.1, which becomes 6.1 - 6.283 = -0.183.
double PKVectorMath::AngleDifference(double a, double b) const {
  double d = b - a;
  if (std::fabs(d) > kTwoPi - std::fabs(d)) return d > 0 ? d - kTwoPi : d + kTwoPi;
  return d;
}

// Moves a by one turn when the direct way is longer than half a turn. From 6.2 to 0.1, a becomes
// -0.083, and the middle is about 0.008 instead of 3.15.
double PKVectorMath::InterpolateAngle(double a, double b, double t) const {
  if (a - b < -kPi)
    a += kTwoPi;
  else if (a - b > kPi)
    a -= kTwoPi;
  return NormalizeAngle(a + (b - a) * t);
}

// Crosses infinite lines, so the point may lie outside both pairs. A vertical line has no slope
// and is handled separately. When it returns false, x and y are untouched. For (0,0)-(10,10) and
// (0,10)-(10,0) the slopes are 1 and -1, and x = 10 / 2 = 5, y = 5.
bool PKVectorMath::IntersectLines(double ax1, double ay1, double ax2, double ay2, double bx1, double by1,
                                  double bx2, double by2, double& x, double& y) const {
  double adx = ax2 - ax1, ady = ay2 - ay1, bdx = bx2 - bx1, bdy = by2 - by1;
  bool aDegenerate = std::fabs(adx) < kFlat && std::fabs(ady) < kFlat;
  bool bDegenerate = std::fabs(bdx) < kFlat && std::fabs(bdy) < kFlat;
  if (aDegenerate || bDegenerate) return false;
  bool aVertical = std::fabs(adx) < kFlat, bVertical = std::fabs(bdx) < kFlat;
  bool aHorizontal = std::fabs(ady) < kFlat, bHorizontal = std::fabs(bdy) < kFlat;
  if ((aVertical && bVertical) || (aHorizontal && bHorizontal)) return false;
  if (aVertical) {
    double m = bdy / bdx;
    x = ax1;
    y = by1 + m * (x - bx1);
    return true;
  }
  if (bVertical) {
    double m = ady / adx;
    x = bx1;
    y = ay1 + m * (x - ax1);
    return true;
  }
  double ma = ady / adx, mb = bdy / bdx;
  // Nearly equal slopes count as parallel; their difference is the divisor below.
  if ((ma >= 0) == (mb >= 0) && std::fabs(std::fabs(ma) - std::fabs(mb)) < kFlat) return false;
  x = (by1 - ay1 + ma * ax1 - mb * bx1) / (ma - mb);
  y = ay1 + ma * (x - ax1);
  return true;
}

bool PKVectorMath::IntersectLines(const KxPointD& a1, const KxPointD& a2, const KxPointD& b1, const KxPointD& b2,
                                  KxPointD& out) const {
  return IntersectLines(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, out.x, out.y);
}

bool PKVectorMath::IntersectLines(const KxPoint& a1, const KxPoint& a2, const KxPoint& b1, const KxPoint& b2,
                                  KxPoint& out) const {
  double x = 0, y = 0;
  if (!IntersectLines(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, x, y)) return false;
  out = KxPoint(pkTruncToInt(x), pkTruncToInt(y));
  return true;
}

// Compares the way from a to b through p with the direct one, so tol limits the extra length and
// not the distance from the line: 5 units beside the middle of a segment of length 100 adds only
// about 0.5.
bool PKVectorMath::IsPointOnSegment(const KxPointD& a, const KxPointD& b, const KxPointD& p, double tol) const {
  double ab = Len(b.x - a.x, b.y - a.y), bp = Len(p.x - b.x, p.y - b.y), ap = Len(p.x - a.x, p.y - a.y);
  return std::fabs(ab - (bp + ap)) < tol;
}

bool PKVectorMath::IsPointOnSegment(const KxPoint& a, const KxPoint& b, const KxPoint& p, double tol) const {
  return IsPointOnSegment(KxPointD(a.x, a.y), KxPointD(b.x, b.y), KxPointD(p.x, p.y), tol);
}

// The foot is on the infinite line; t is not limited to 0..1, so it may lie beyond a or b.
KxPointD PKVectorMath::PerpendicularFoot(const KxPointD& p, const KxPointD& a, const KxPointD& b) const {
  double dx = b.x - a.x, dy = b.y - a.y;
  if (std::fabs(dx) < kFlat) return KxPointD(a.x, p.y);
  if (std::fabs(dy) < kFlat) return KxPointD(p.x, a.y);
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  return KxPointD(a.x + t * dx, a.y + t * dy);
}

KxPoint PKVectorMath::PerpendicularFoot(const KxPoint& p, const KxPoint& a, const KxPoint& b) const {
  KxPointD f = PerpendicularFoot(KxPointD(p.x, p.y), KxPointD(a.x, a.y), KxPointD(b.x, b.y));
  return KxPoint(pkTruncToInt(f.x), pkTruncToInt(f.y));
}

double PKVectorMath::DistanceToLine(const KxPointD& p, const KxPointD& a, const KxPointD& b) const {
  KxPointD f = PerpendicularFoot(p, a, b);
  return Len(f.x - p.x, f.y - p.y);
}

// Coincident a and b give no direction to measure from, so the distance to that point is returned;
// otherwise it is the cross product divided by the length.
double PKVectorMath::DistanceToLineOrPoint(const KxPointD& a, const KxPointD& b, const KxPointD& p) const {
  double ab = Len(b.x - a.x, b.y - a.y);
  if (ab == 0) return Len(p.x - a.x, p.y - a.y);
  return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / ab;
}

// a = 0 is linear; c/a = 0 has the root 0; otherwise the stable form: the
// larger-magnitude root r first, then the product (c/a)/r. A negative
// discriminant gives two NaNs, which fail every later range test.
int PKVectorMath::SolveQuadratic(double a, double b, double c, double roots[2]) const {
  if (a == 0) {
    if (b == 0) return 0;
    roots[0] = -c / b;
    return 1;
  }
  double ca = c / a;
  if (ca == 0) {
    roots[0] = -b / a;
    roots[1] = 0;
    return 2;
  }
  double h = b / (2 * a);
  double g = h * h - ca;
  if (g > 0) {
    // The sign of the square root follows -h, so nothing cancels. For a = 1, b = -5, c = 6: h =
    // -2.5, g = 0.25, r = 3, and the second root is 6 / 3 = 2.
    double r = h > 0 ? -h - std::sqrt(g) : -h + std::sqrt(g);
    roots[0] = r;
    roots[1] = ca / r;
    return 2;
  }
  if (g == 0) {
    roots[0] = -h;
    return 1;
  }
  roots[0] = roots[1] = std::nan("");
  return 2;
}

// Adds up signed crossings of the vertical line through p; edges above and below an inside point
// add to 2 or -2, while for a point outside they cancel. Only n - 1 edges are visited, so the last
// point must repeat the first. The square 0..10 gives +1 +1 for (5,5) and +1 -1 for (5,15).
bool PKVectorMath::IsPointInPolygon(const KxPoint& p, const KxPoint* pts, int n) const {
  int sum = 0;
  for (int i = 0; i + 1 < n; ++i) {
    int64_t x1 = pts[i].x, y1 = pts[i].y, x2 = pts[i + 1].x, y2 = pts[i + 1].y;
    // One end is included and the other not, so a vertex shared by two edges running the same way
    // is counted once. Vertical edges never count.
    if (!((x1 <= p.x && p.x < x2) || (x2 <= p.x && p.x < x1))) continue;
    if ((y2 - y1) * (p.x - x1) >= (p.y - y1) * (x2 - x1))
      sum -= 1;
    else
      sum += 1;
  }
  return sum == 2 || sum == -2;
}

// Also true when b contains a or when the outlines merely cross; with pointsOnly, just the test of
// b's points within a decides.
bool PKVectorMath::IsPolygonInPolygon(const KxPoint* a, int na, const KxPoint* b, int nb, bool pointsOnly) const {
  if (na < 2) return false;
  bool all = true;
  for (int i = 0; i < nb && all; ++i) all = IsPointInPolygon(b[i], a, na);
  if (all) return true;
  if (pointsOnly) return false;
  all = true;
  for (int i = 0; i < na && all; ++i) all = IsPointInPolygon(a[i], b, nb);
  if (all) return true;
  KxPoint cross;
  for (int i = 0; i + 1 < na; ++i)
    for (int j = 0; j + 1 < nb; ++j)
      if (SegmentsIntersect(a[i], a[i + 1], b[j], b[j + 1], cross, 1.0)) return true;
  return false;
}

// The crossing is truncated to whole coordinates before the distance checks, so tol has to absorb
// that rounding too.
bool PKVectorMath::SegmentsIntersect(const KxPoint& a1, const KxPoint& a2, const KxPoint& b1, const KxPoint& b2,
                                     KxPoint& out, double tol) const {
  KxPoint p;
  if (!IntersectLines(a1, a2, b1, b2, p)) return false;
  if (!IsPointOnSegment(a1, a2, p, tol) || !IsPointOnSegment(b1, b2, p, tol)) return false;
  out = p;
  return true;
}

// Both parts get the same rounded middle point, so they join without a gap. The input is read
// completely before anything is written, which lets one of the outputs be the input array.
void PKVectorMath::SplitCurve(const KxPoint p[3], double t, KxPoint first[3], KxPoint second[3]) const {
  KxPointD p0(p[0].x, p[0].y), p1(p[1].x, p[1].y), p2(p[2].x, p[2].y);
  KxPointD q0(p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t);
  KxPointD q1(p1.x + (p2.x - p1.x) * t, p1.y + (p2.y - p1.y) * t);
  KxPointD m = pkQuadPoint(p0, p1, p2, t);
  KxPoint mi(pkTruncToInt(m.x), pkTruncToInt(m.y));
  KxPoint a0 = p[0], c2 = p[2];
  first[0] = a0;
  first[1] = KxPoint(pkTruncToInt(q0.x), pkTruncToInt(q0.y));
  first[2] = mi;
  second[0] = mi;
  second[1] = KxPoint(pkTruncToInt(q1.x), pkTruncToInt(q1.y));
  second[2] = c2;
}

// Finds the n + 1 parameters that divide the curve into n parts of about equal length; params must
// have room for them all. The length is measured along 2n chords. With n = 2 and cumulative
// lengths 0, 10, 20, 30, 40 the target 20 gives k = 1, f = 1 and (1 + 1) / 4 = 0.5.
int PKVectorMath::GetCurveArcParams(const KxPoint p[3], int n, double* params) const {
  if (n < 1) return 0;
  int steps = 2 * n;
  KxPointD p0(p[0].x, p[0].y), p1(p[1].x, p[1].y), p2(p[2].x, p[2].y);
  // Cumulative polyline length at each of the 2n + 1 vertices.
  double cum[2 * 256 + 1];
  double* lengths = cum;
  double* heap = nullptr;
  // The array on the stack serves up to n = 256, that is 512 steps and 513 vertices.
  if (steps > 512) lengths = heap = new double[steps + 1];
  KxPointD prev = p0;
  lengths[0] = 0;
  for (int k = 1; k <= steps; ++k) {
    KxPointD q = pkQuadPoint(p0, p1, p2, double(k) / steps);
    lengths[k] = lengths[k - 1] + Len(q.x - prev.x, q.y - prev.y);
    prev = q;
  }
  double total = lengths[steps];
  params[0] = 0;
  params[n] = 1;
  int k = 0;
  for (int i = 1; i < n; ++i) {
    double target = total * i / n;
    while (k < steps && lengths[k + 1] < target) ++k;
    if (k >= steps) {
      params[i] = 1;
      continue;
    }
    double seg = lengths[k + 1] - lengths[k];
    double f = seg > 0 ? (target - lengths[k]) / seg : 0;
    params[i] = (k + f) / steps;
  }
  delete[] heap;
  return n;
}

int PKVectorMath::GetCurveCrossings(const KxPointD p[3], bool alongX, double value, double out[2],
                                    double* ts) const {
  auto c = [&](const KxPointD& q) { return alongX ? q.x : q.y; };
  auto o = [&](const KxPointD& q) { return alongX ? q.y : q.x; };
  double roots[2];
  int n = SolveQuadratic(c(p[0]) - 2 * c(p[1]) + c(p[2]), 2 * (c(p[1]) - c(p[0])), c(p[0]) - value, roots);
  // Ascending t is a promise to callers such as FindBoundaryCrossing, which take the first hit.
  if (n == 2 && roots[1] < roots[0]) std::swap(roots[0], roots[1]);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double t = roots[i];
    // Written in this negated form so that the NaN roots are dropped as well.
    if (!(t >= 0 && t <= 1)) continue;
    double u = 1 - t;
    out[count] = u * u * o(p[0]) + 2 * t * u * o(p[1]) + t * t * o(p[2]);
    if (ts) ts[count] = t;
    ++count;
  }
  return count;
}

// Rectangles that only share an edge do not intersect, and out then keeps its value.
bool PKVectorMath::IntersectRect(KxRect& out, const KxRect& a, const KxRect& b) const {
  int l = std::max(a.left, b.left), t = std::max(a.top, b.top);
  int r = std::min(a.right, b.right), bt = std::min(a.bottom, b.bottom);
  if (l >= r || t >= bt) return false;
  out = KxRect(l, t, r, bt);
  return true;
}

// Clips against each edge in turn (top, bottom, left, right); a segment
// whose ends both lie beyond an edge is gone.
bool PKVectorMath::ClipSegmentToRect(const KxRectD& r, const KxPointD& p1, const KxPointD& p2, KxPointD& o1,
                                     KxPointD& o2) const {
  KxPointD a = p1, b = p2;
  auto cutY = [](KxPointD& out, const KxPointD& u, const KxPointD& v, double y) {
    double t = (y - u.y) / (v.y - u.y);
    out = KxPointD(u.x + (v.x - u.x) * t, y);
  };
  auto cutX = [](KxPointD& out, const KxPointD& u, const KxPointD& v, double x) {
    double t = (x - u.x) / (v.x - u.x);
    out = KxPointD(x, u.y + (v.y - u.y) * t);
  };
  if (a.y < r.top && b.y < r.top) return false;
  // Here the ends lie on different sides of the edge, or one lies on it, so the divisor in cutY is
  // not zero. t is computed before out is assigned, which allows a to be both input and output.
  if (a.y < r.top) cutY(a, a, b, r.top);
  if (b.y < r.top) cutY(b, b, a, r.top);
  if (a.y > r.bottom && b.y > r.bottom) return false;
  if (a.y > r.bottom) cutY(a, a, b, r.bottom);
  if (b.y > r.bottom) cutY(b, b, a, r.bottom);
  if (a.x < r.left && b.x < r.left) return false;
  if (a.x < r.left) cutX(a, a, b, r.left);
  if (b.x < r.left) cutX(b, b, a, r.left);
  if (a.x > r.right && b.x > r.right) return false;
  if (a.x > r.right) cutX(a, a, b, r.right);
  if (b.x > r.right) cutX(b, b, a, r.right);
  o1 = a;
  o2 = b;
  return true;
}

// Angle 0 points along positive y and a quarter turn along negative x. The quarter turns are
// returned as exact values, because sine and cosine of a rounded pi leave small remainders.
KxPointD PKVectorMath::RadiansToDirection(double angle) const {
  double a = NormalizeAngle(angle);
  if (a == 0) return KxPointD(0, 1);
  if (a == kPi / 2) return KxPointD(-1, 0);
  if (a == kPi) return KxPointD(0, -1);
  if (a == 3 * kPi / 2) return KxPointD(1, 0);
  return KxPointD(-std::sin(a), std::cos(a));
}

KxPointF PKVectorMath::RadiansToDirectionF(float angle) const {
  KxPointD d = RadiansToDirection(angle);
  return KxPointF(float(d.x), float(d.y));
}

KxPointD PKVectorMath::DegreesToDirection(double degrees) const {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  if (d == 0) return KxPointD(0, 1);
  if (d == 90) return KxPointD(-1, 0);
  if (d == 180) return KxPointD(0, -1);
  if (d == 270) return KxPointD(1, 0);
  double a = d * kTwoPi / 360.0;
  return KxPointD(-std::sin(a), std::cos(a));
}

// Measured from positive x, with y negated: a point with smaller y gives half pi. The zero
// direction differs from RadiansToDirection, so the two do not undo each other. Equal points give
// 0.
double PKVectorMath::GetAngle(const KxPointD& p, const KxPointD& q) const {
  if (q.y == p.y && q.x == p.x) return 0;
  if (q.x == p.x) return q.y > p.y ? 3 * kPi / 2 : kPi / 2;
  if (q.y == p.y) return q.x > p.x ? 0 : kPi;
  return NormalizeAngle(std::atan2(-(q.y - p.y), q.x - p.x));
}

double PKVectorMath::GetPointAngle(const KxPoint& p, const KxPoint& q) const {
  return GetAngle(KxPointD(p.x, p.y), KxPointD(q.x, q.y));
}

void pkUniteRect(KxRect& out, const KxRect& r) {
  if (r.IsRectEmpty()) return;
  if (out.IsRectEmpty())
    out = r;
  else
    out.UnionRect(out, r);
}

// Sums chords between evenly spaced parameters, so more steps come closer to the curve's true
// length; steps below 1 give 0.
double pkQuadPolylineLength(const KxPoint& p0, const KxPoint& p1, const KxPoint& p2, int steps) {
  KxPointD a(p0.x, p0.y), b(p1.x, p1.y), c(p2.x, p2.y);
  KxPointD prev = a;
  double sum = 0;
  for (int k = 1; k <= steps; ++k) {
    KxPointD q = pkQuadPoint(a, b, c, double(k) / steps);
    sum += Len(q.x - prev.x, q.y - prev.y);
    prev = q;
  }
  return sum;
}

}  // namespace PKTOOL
