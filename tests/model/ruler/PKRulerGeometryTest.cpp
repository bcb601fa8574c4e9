// The curve and guide-line geometry of the rulers: quadratic B-spline spans,
// their step counts, lines across the view and across a rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "PKPageViewBase.h"
#include "PKRulerGeometry.h"

using namespace PKTOOL;

namespace {

// A view that only turns and mirrors, over a 200 x 100 view rectangle.
class TurnedView : public PKPageViewBase {
public:
  int GetRotationAngle() const override { return angle; }
  int GetFlipHorizontal() const override { return mirrorH; }
  int GetFlipVertical() const override { return mirrorV; }
  KxRect GetViewRect(int) const override { return KxRect(0, 0, 200, 100); }
  int angle = 0, mirrorH = 0, mirrorV = 0;
};

double DirectionOf(const KxPointD& a, const KxPointD& b) {
  double d = std::atan2(b.y - a.y, b.x - a.x) * 180.0 / 3.141592653589793;
  return d < 0 ? d + 180.0 : d >= 180.0 ? d - 180.0 : d;  // a line's direction, either way along it
}

}  // namespace

TEST(PKRulerGeometry, SpanRunsBetweenMidpointsOfItsControlLegs) {
  const KxPointD q[3] = {KxPointD(0, 0), KxPointD(10, 20), KxPointD(30, 0)};
  EXPECT_EQ(EvaluateQuadraticBSpline(q, 0), KxPointD(5, 10));
  EXPECT_EQ(EvaluateQuadraticBSpline(q, 1), KxPointD(20, 10));
  // Halfway: Q0 / 8 + 3 Q1 / 4 + Q2 / 8.
  EXPECT_EQ(EvaluateQuadraticBSpline(q, 0.5), KxPointD(11.25, 15));
}

TEST(PKRulerGeometry, WholePointSpanTruncatesTowardZero) {
  const KxPoint q[3] = {KxPoint(-3, 3), KxPoint(0, 0), KxPoint(3, -3)};
  // (-1.5, 1.5) at the start, (1.5, -1.5) at the end.
  EXPECT_EQ(EvaluateQuadraticBSplineInt(q, 0), KxPoint(-1, 1));
  EXPECT_EQ(EvaluateQuadraticBSplineInt(q, 1), KxPoint(1, -1));
}

TEST(PKRulerGeometry, CurveStepsFollowTheControlPolygonWithinLimits) {
  struct Case {
    KxPointD q[3];
    double step;
    int minimum, maximum, steps;
  } cases[] = {
      {{KxPointD(0, 0), KxPointD(3, 4), KxPointD(3, 4)}, 8.0, 1, 32, 1},        // 5 pixels
      {{KxPointD(0, 0), KxPointD(500, 0), KxPointD(1000, 0)}, 8.0, 1, 32, 32},  // 1000 pixels
      {{KxPointD(0, 0), KxPointD(60, 80), KxPointD(60, 160)}, 8.0, 1, 32, 22},  // 100 + 80 over 8
      {{KxPointD(0, 0), KxPointD(0, 0), KxPointD(0, 0)}, 8.0, 1, 32, 1},        // no length
      {{KxPointD(0, 0), KxPointD(80, 0), KxPointD(80, 0)}, 8.0, 12, 4, 12},     // the minimum wins
      {{KxPointD(0, 0), KxPointD(8, 0), KxPointD(8, 0)}, 0.0, 1, 32, 32},       // no step length
      {{KxPointD(0, 0), KxPointD(1e300, 0), KxPointD(-1e300, 0)}, 8.0, 1, 32, 32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountCurveSteps(c.q, c.step, c.minimum, c.maximum), c.steps) << c.q[1].x << "," << c.q[1].y;
    const KxPoint w[3] = {KxPoint(int(c.q[0].x), int(c.q[0].y)), KxPoint(int(std::fmin(c.q[1].x, 1e9)), int(c.q[1].y)),
                          KxPoint(int(std::fmax(c.q[2].x, -1e9)), int(c.q[2].y))};
    EXPECT_EQ(CountCurveSteps(w, c.step, c.minimum, c.maximum), c.steps) << "whole points " << c.q[1].x;
  }
}

TEST(PKRulerGeometry, LineAcrossViewTurnsWithTheViewsRotationAndMirrors) {
  struct Case {
    int angle, mirrorH, mirrorV;
    double rulerAngle, seen;
  } cases[] = {
      {0, 0, 0, 30, 30},  {0, 1, 0, 30, 150}, {0, 0, 1, 30, 150}, {0, 1, 1, 30, 30},
      {90, 0, 0, 30, 120}, {0, 0, 0, 90, 90},
  };
  for (const Case& c : cases) {
    TurnedView view;
    view.angle = c.angle, view.mirrorH = c.mirrorH, view.mirrorV = c.mirrorV;
    KxPointD e1, e2;
    LineAcrossView(KxPointD(50, 40), c.rulerAngle, &view, e1, e2);
    EXPECT_NEAR(DirectionOf(e1, e2), c.seen, 1e-9) << c.angle << " " << c.mirrorH << c.mirrorV;
    // The point lies midway, and the longer side of the view (200) is reached along
    // the steeper of the two axes.
    EXPECT_NEAR((e1.x + e2.x) / 2, 50, 1e-9);
    EXPECT_NEAR((e1.y + e2.y) / 2, 40, 1e-9);
    EXPECT_NEAR(std::fmax(std::fabs(e2.x - e1.x), std::fabs(e2.y - e1.y)), 400, 1e-9);
  }
  TurnedView view;
  KxPointD e1, e2;
  LineAcrossView(KxPointD(50, 40), 90, &view, e1, e2);
  EXPECT_NEAR(e1.x, 50, 1e-9);
  EXPECT_EQ(e1.y, 40 - 200.0);
  EXPECT_EQ(e2.y, 40 + 200.0);
}

TEST(PKRulerGeometry, ExtendLineAcrossRectReachesBeyondTheRectangle) {
  // Equal ends: a line through them at 0 degrees, crossing the left side.
  KxPointD a(50, 20), b(50, 20);
  ExtendLineAcrossRect(a, b, 100, 60);
  EXPECT_NEAR(a.y, 20, 1e-9);
  EXPECT_NEAR(b.y, 20, 1e-9);
  EXPECT_NEAR(a.x, 0 + 200, 1e-9);
  EXPECT_NEAR(b.x, 0 - 200, 1e-9);

  // A slanted line through the rectangle keeps its direction and reaches twice
  // the longer side past the first side it meets.
  a = KxPointD(10, 10), b = KxPointD(70, 40);
  ExtendLineAcrossRect(a, b, 100, 60);
  EXPECT_NEAR(DirectionOf(a, b), DirectionOf(KxPointD(10, 10), KxPointD(70, 40)), 1e-9);
  EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 400, 1e-9);
  EXPECT_NEAR((a.x + b.x) / 2, 0, 1e-9);  // the left side at y = 5
  EXPECT_NEAR((a.y + b.y) / 2, 5, 1e-9);

  // A line missing the rectangle keeps the ends it was given.
  a = KxPointD(-50, -100), b = KxPointD(50, -100);
  ExtendLineAcrossRect(a, b, 100, 60);
  EXPECT_EQ(a, KxPointD(-50, -100));
  EXPECT_EQ(b, KxPointD(50, -100));
}
