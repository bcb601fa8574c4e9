/*
 * Turns a frame of four corners into the closed outline of an ellipse or a regular polygon, and
 * measures Bezier pieces by summing chords. The rectangle variants build corners and pass them on;
 * both outline functions then reduce the corners to a centre, half axes and a base angle, and send
 * their points through one emitter. It appends without clearing, so vectors keep what they already
 * hold. Angles are in radians.
 */
#include "PKVectorShapes.h"

#include <algorithm>
#include <cmath>

#include "PKVectorMath.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.141592653589793;

struct Frame {
  double cx, cy, a, b, phi0;
};

// The half axes come from the left and bottom edges alone, so the corners must form a rectangle,
// turned or not. Working in double keeps the sums and differences from overflowing int.
Frame FrameOf(const KxPoint c[4]) {
  Frame f;
  f.cx = (double(c[0].x) + c[1].x + c[2].x + c[3].x) / 4.0;
  f.cy = (double(c[0].y) + c[1].y + c[2].y + c[3].y) / 4.0;
  f.a = std::hypot(double(c[1].x) - c[2].x, double(c[1].y) - c[2].y) / 2.0;
  f.b = std::hypot(double(c[0].x) - c[1].x, double(c[0].y) - c[1].y) / 2.0;
  f.phi0 = PKVectorMath().GetPointAngle(c[1], c[2]);
  return f;
}

void Emit(double x, double y, std::vector<KxPoint>* out, std::vector<KxPointD>* outD) {
  if (outD) outD->push_back(KxPointD(x, y));
  if (out) out->push_back(KxPoint(qzDouble2Int(x), qzDouble2Int(y)));
}

void CornersOf(const KxRect& r, KxPoint c[4]) {
  c[0] = KxPoint(r.left, r.top);
  c[1] = KxPoint(r.left, r.bottom);
  c[2] = KxPoint(r.right, r.bottom);
  c[3] = KxPoint(r.right, r.top);
}

}  // namespace

KxPoint ConstrainToAspect(const KxPoint& start, const KxPoint& current, double horizontalRate, double verticalRate) {
  if (!(horizontalRate > 0)) return current;
  // Only the direction of the y drag counts, not its distance: with rates 3 and 2, a drag from (0,
  // 0) to (300, -50) gives 300 / 3 * 2 = 200 and ends at (300, -200).
  double offset = std::trunc(std::fabs(double(current.x) - start.x) / horizontalRate * verticalRate);
  if (start.y > current.y) offset = -offset;
  return KxPoint(current.x, int(std::clamp(start.y + offset, -2147483648.0, 2147483647.0)));
}

double QuadBezierLength(const KxPointD& s, const KxPointD& c, const KxPointD& e, int n) {
  if (n < 1) return 0;
  double length = 0;
  KxPointD prev = s;
  for (int i = 1; i <= n; ++i) {
    KxPointD p = i == n ? e : pkQuadPoint(s, c, e, double(i) / n);
    length += std::hypot(p.x - prev.x, p.y - prev.y);
    prev = p;
  }
  return length;
}

double QuadBezierLengthInt(const KxPoint& s, const KxPoint& c, const KxPoint& e, int n) {
  return QuadBezierLength(KxPointD(s.x, s.y), KxPointD(c.x, c.y), KxPointD(e.x, e.y), n);
}

KxPointD CubicBezierPoint(const KxPointD& p0, const KxPointD& p1, const KxPointD& p2, const KxPointD& p3, double t) {
  if (t == 0) return p0;
  if (t == 1) return p3;
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return KxPointD(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

KxPoint CubicBezierPointInt(const KxPointD& p0, const KxPointD& p1, const KxPointD& p2, const KxPointD& p3,
                            double t) {
  const KxPointD p = CubicBezierPoint(p0, p1, p2, p3, t);
  return KxPoint(int(std::trunc(p.x)), int(std::trunc(p.y)));
}

double CubicBezierLength(const KxPointD& p0, const KxPointD& p1, const KxPointD& p2, const KxPointD& p3) {
  double length = 0;
  KxPointD prev = p0;
  for (int i = 1; i <= 4; ++i) {
    const KxPointD p = CubicBezierPoint(p0, p1, p2, p3, i / 4.0);
    length += std::hypot(p.x - prev.x, p.y - prev.y);
    prev = p;
  }
  return length;
}

int EllipseToPolygon(const KxPoint corners[4], std::vector<KxPoint>* out, std::vector<KxPointD>* outD, double angle,
                     double step, int maximum) {
  const Frame f = FrameOf(corners);
  const double perimeter =
      kPi * std::sqrt(2.0 * (f.a * f.a + f.b * f.b) - (f.a - f.b) * (f.a - f.b) * 0.45454545454545453);
  double estimate = step > 0 ? perimeter / step + 1 : 8;
  // The comparison is made in double before the cast, so a tiny step cannot overflow int. With a =
  // b = 100 and step 10 the estimate is 63.8, n becomes 63 and then 60, and 61 points are written.
  int n = estimate >= maximum ? maximum : int(estimate);
  if (n < 8) n = 8;
  if (n > maximum) n = maximum;
  // A multiple of four puts points on both ends of each axis. A maximum of 4 to 7 still gives n =
  // 4; below 4 nothing is written.
  n &= ~3;
  if (n + 1 <= 2) return 0;
  const double c = std::cos(f.phi0 + angle), d = std::sin(f.phi0 + angle);
  for (int j = 0; j <= n; ++j) {
    // The closing point reuses parameter 0, because the sine of a full turn is not exactly zero in
    // floating point.
    const double t = (j == n ? 0.0 : double(j) * 360.0 / n) * kPi / 180.0;
    Emit(f.a * std::cos(t) * c - f.b * std::sin(t) * d + f.cx, -f.b * std::sin(t) * c - f.a * std::cos(t) * d + f.cy,
         out, outD);
  }
  return n + 1;
}

int EllipseToPolygonInRect(const KxRect& rect, std::vector<KxPoint>* out, std::vector<KxPointD>* outD, double angle,
                           double step, int maximum) {
  KxPoint c[4];
  CornersOf(rect, c);
  return EllipseToPolygon(c, out, outD, angle, step, maximum);
}

int PolygonVertices(const KxPoint corners[4], std::vector<KxPoint>* out, std::vector<KxPointD>* outD, double angle,
                    int sides, bool mirrored) {
  if (sides + 1 <= 2) return 0;
  const Frame f = FrameOf(corners);
  const double phi1 = mirrored ? f.phi0 + 2 * kPi - angle : f.phi0 + angle;
  for (int j = 0; j <= sides; ++j) {
    // The last vertex repeats the first exactly.
    double t = (double(j == sides ? 0 : j) * 360.0 / sides + 90.0) * kPi / 180.0;
    if (mirrored) t = 2 * kPi - t;
    // The minus puts t = 90 degrees at the smaller y. Four sides, a = b = 100 and no rotation or
    // mirroring give (0, -100), (-100, 0), (0, 100) and (100, 0) around the centre.
    const double r = f.a * std::cos(t), q = -f.b * std::sin(t);
    Emit(r * std::cos(phi1) + q * std::sin(phi1) + f.cx, q * std::cos(phi1) - r * std::sin(phi1) + f.cy, out, outD);
  }
  return sides + 1;
}

int PolygonVerticesInRect(const KxRect& rect, std::vector<KxPoint>* out, std::vector<KxPointD>* outD, double angle,
                          int sides, bool mirrored) {
  KxPoint c[4];
  CornersOf(rect, c);
  return PolygonVertices(c, out, outD, angle, sides, mirrored);
}

}  // namespace PKTOOL
