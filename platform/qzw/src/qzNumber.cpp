/*
 * Integer and plane-geometry helpers: saturating conversion from double, scaled multiplication,
 * edits of rectangles and points, rotation, angles and thumbnail fitting. Integer coordinates
 * computed in double go back through qzDouble2Int, so they share its rounding and clamping. No
 * state is kept between calls, and a function that writes through pointers leaves everything
 * unchanged when a required one is null.
 */
#include "qzw/qzNumber.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double kPi = 3.14159265358979323846;

double roundAway(double v) { return std::round(v); }  // std::round: halves away from zero
}  // namespace

// Rounds first, then clamps: 2.5 gives 3 and -2.5 gives -3. The range tests must precede the cast,
// since casting an out-of-range double to int is undefined. NaN would fail both tests and reach
// the cast, so it is answered first.
int qzDouble2Int(double value) {
  if (std::isnan(value)) return 0;
  double r = roundAway(value);
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

short qzDouble2Short(double value) {
  if (std::isnan(value)) return 0;
  double r = roundAway(value);
  if (r >= SHRT_MAX) return SHRT_MAX;
  if (r <= SHRT_MIN) return SHRT_MIN;
  return static_cast<short>(r);
}

// The product is formed in 64 bits, so only the quotient can overflow. The value -1 reports a zero
// divisor or an overflow, but is also an ordinary result.
int qzMulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  long long q = p / c;
  // Division truncates towards zero: -7 * 1 / 2 gives q = -3 and rem = -1, and the step below
  // makes it -4. Its direction comes from the signs of p and c because q may be 0.
  long long rem = p % c;
  // Round half away from zero: compare twice the remainder with the divisor.
  if (std::llabs(rem) * 2 >= std::llabs(static_cast<long long>(c))) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > INT_MAX || q < INT_MIN) return -1;
  return static_cast<int>(q);
}

void qzSetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return;
  rect->left = left;
  rect->top = top;
  rect->right = right;
  rect->bottom = bottom;
}

void qzOffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
}

void qzSetPt(POINT* point, int x, int y) {
  if (!point) return;
  point->x = x;
  point->y = y;
}

// For example, (1, 0) turned by 90 degrees about the origin becomes (0, -1), which is up on
// screen.
void qzRotatePointD(double* x, double* y, double cx, double cy, double degrees) {
  if (!x || !y) return;
  double a = degrees * kPi / 180.0;
  double dx = *x - cx, dy = *y - cy;
  // Screen y points down, so a counter-clockwise turn on screen is clockwise
  // in the usual mathematical frame.
  double c = std::cos(a), s = std::sin(a);
  *x = cx + dx * c + dy * s;
  *y = cy - dx * s + dy * c;
}

// A null centre means the origin.
void qzRotatePoint(POINT* point, const POINT* centre, double degrees) {
  if (!point) return;
  double x = point->x, y = point->y;
  qzRotatePointD(&x, &y, centre ? centre->x : 0, centre ? centre->y : 0, degrees);
  point->x = qzDouble2Int(x);
  point->y = qzDouble2Int(y);
}

// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn. A tiny
// negative one can round up to exactly 2 * kPi, which the last test folds to 0; finite input thus
// ends in [0, 2 * kPi).
double qzRotNormal(double radians) {
  double r = std::fmod(radians, 2 * kPi);
  if (r < 0) r += 2 * kPi;
  if (r >= 2 * kPi) r = 0;
  return r;
}

// The y difference is negated because screen y points down: from (0, 0) to (0, -1) is a quarter
// turn, not three quarters.
double qzRotCalc(double x0, double y0, double x1, double y1) {
  return qzRotNormal(std::atan2(-(y1 - y0), x1 - x0));
}

double qzPointLength(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

void qzCalcMidPoint(POINT* mid, const POINT* a, const POINT* b) {
  if (!mid || !a || !b) return;
  // Added as doubles, so two large coordinates cannot overflow int.
  mid->x = qzDouble2Int((static_cast<double>(a->x) + b->x) / 2.0);
  mid->y = qzDouble2Int((static_cast<double>(a->y) + b->y) / 2.0);
}

// The box is both input and result: a 200 x 100 picture in a 50 x 50 box leaves 50 x 25. Small
// pictures are scaled up as well, and a very thin one keeps at least one pixel.
void qzCalcThumbSize(int width, int height, int* boxWidth, int* boxHeight) {
  if (!boxWidth || !boxHeight || width <= 0 || height <= 0 || *boxWidth <= 0 || *boxHeight <= 0) return;
  double bw = *boxWidth, bh = *boxHeight;
  // The side that limits the fit keeps the box's length; the other is scaled.
  if (static_cast<double>(width) * bh >= static_cast<double>(height) * bw) {
    int h = qzDouble2Int(bw * height / width);
    *boxHeight = h < 1 ? 1 : h;
  } else {
    int w = qzDouble2Int(bh * width / height);
    *boxWidth = w < 1 ? 1 : w;
  }
}
