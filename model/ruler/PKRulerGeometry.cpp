/*
 * Evaluates spans of curve rulers, picks how many straight steps draw them, and stretches guide
 * lines across a rectangle or a view. The functions keep no state. The whole-point versions
 * convert their control points and call the double ones, so both follow the same formula.
 */
#include "PKRulerGeometry.h"

#include <algorithm>
#include <cmath>

#include "KxRect.h"
#include "PKGeometry.h"
#include "PKPageViewBase.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kRadian = 57.29577951308232;

// Toward zero, saturating at the int range (NaN gives 0).
int TruncInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

int StepsOf(double length, double step, int minimum, int maximum) {
  // A length of 95 with step 10 gives q = 9.5 and so 9 steps, before the minimum is applied.
  const double q = step > 0 ? length / step : HUGE_VAL;
  // NaN and lengths beyond the maximum both end at the maximum.
  int steps = q < maximum ? TruncInt(q) : maximum;
  return std::max(steps, minimum);
}

}  // namespace

double NormalizeDegrees(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  degrees = std::fmod(degrees, 360.0);
  if (degrees < 0) degrees += 360.0;
  // Adding 360 to a tiny negative such as -1e-20 rounds to exactly 360.0, which would break the
  // half-open range, so it becomes 0.
  return degrees >= 360.0 ? 0.0 : degrees;
}

KxPointD EvaluateQuadraticBSpline(const KxPointD q[3], double t) {
  // The three weights sum to 1 for every t; at t = 0.5 they are 1/8, 3/4 and 1/8.
  const double a = (1 - t) * (1 - t) / 2, b = t - t * t + 0.5, c = t * t / 2;
  return KxPointD(a * q[0].x + b * q[1].x + c * q[2].x, a * q[0].y + b * q[1].y + c * q[2].y);
}

KxPoint EvaluateQuadraticBSplineInt(const KxPoint q[3], double t) {
  const KxPointD d[3] = {KxPointD(q[0].x, q[0].y), KxPointD(q[1].x, q[1].y), KxPointD(q[2].x, q[2].y)};
  const KxPointD p = EvaluateQuadraticBSpline(d, t);
  return KxPoint(TruncInt(p.x), TruncInt(p.y));
}

int CountCurveSteps(const KxPointD q[3], double step, int minimum, int maximum) {
  const double length = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y) + std::hypot(q[2].x - q[1].x, q[2].y - q[1].y);
  return StepsOf(length, step, minimum, maximum);
}

int CountCurveSteps(const KxPoint q[3], double step, int minimum, int maximum) {
  const KxPointD d[3] = {KxPointD(q[0].x, q[0].y), KxPointD(q[1].x, q[1].y), KxPointD(q[2].x, q[2].y)};
  return CountCurveSteps(d, step, minimum, maximum);
}

void ExtendLineAcrossRect(KxPointD& a, KxPointD& b, int w, int h) {
  const double angle = NormalizeDegrees(std::atan2(b.y - a.y, b.x - a.x) * kRadian) * kDegree;
  const KxPointD u(std::cos(angle), std::sin(angle));
  if (std::hypot(b.x - a.x, b.y - a.y) < 30) {
    // b still holds its old value here and is moved last, because both new ends are measured from
    // it.
    a = KxPointD(b.x + 30 * u.x, b.y + 30 * u.y);
    b = KxPointD(b.x - 30 * u.x, b.y - 30 * u.y);
  }
  const double sides[4][4] = {{0, 0, 0, double(h)}, {double(w), 0, double(w), double(h)},
                              {0, 0, double(w), 0}, {0, double(h), double(w), double(h)}};
  for (const auto& s : sides) {
    KxPointD q;
    if (!IntersectLineSegment(a.x, a.y, b.x, b.y, s[0], s[1], s[2], s[3], q)) continue;
    // Twice the larger side exceeds the diagonal: a 400 by 300 rectangle has diagonal 500 and
    // reach 800, so both ends land outside. A line that meets no side never gets here and keeps
    // its ends.
    const double reach = 2.0 * std::max(w, h);
    a = KxPointD(q.x + reach * u.x, q.y + reach * u.y);
    b = KxPointD(q.x - reach * u.x, q.y - reach * u.y);
    return;
  }
}

void LineAcrossView(const KxPointD& p, double angle, const PKPageViewBase* view, KxPointD& end1, KxPointD& end2) {
  const double r = view ? view->GetRotationAngle() : 0;
  const int mirrorH = view ? view->GetFlipHorizontal() : 0, mirrorV = view ? view->GetFlipVertical() : 0;
  // Mirrors act before the rotation. For angle 30 and rotation 10, a horizontal mirror gives 160,
  // a vertical one -20, and both together 220, a half turn more than the plain 40.
  double seen = angle + r;
  if (mirrorH && mirrorV) {
    seen = angle + 180 + r;
  } else if (mirrorH) {
    seen = 180 - angle + r;
  } else if (mirrorV) {
    seen = -angle + r;
  }
  const KxRect rect = view ? view->GetViewRect(1) : KxRect();
  const double reach = std::max(rect.Width(), rect.Height());
  const double c = std::cos(seen * kDegree), s = std::sin(seen * kDegree);
  // Dividing by the larger of sine and cosine keeps the quotient within 1 in size, so a vertical
  // line at 90 degrees steps along y and never divides by a cosine near zero.
  if (std::fabs(s) < std::fabs(c)) {
    end1 = KxPointD(p.x - reach, p.y - reach * s / c);
    end2 = KxPointD(p.x + reach, p.y + reach * s / c);
  } else {
    end1 = KxPointD(p.x - reach * c / s, p.y - reach);
    end2 = KxPointD(p.x + reach * c / s, p.y + reach);
  }
}

}  // namespace PKTOOL
