/*
 * Pins the results of the stateless geometry helpers on PKVectorMath and of the pixel conversions
 * on PKVectorBase. Inputs are small enough to work out by hand: exact comparisons are used where a
 * result must be exact, and narrow tolerances where trigonometry or roots round. The math cases
 * pass everything as arguments and read results from return values or output parameters. The
 * conversion case instead depends on a layer that supplies resolution and position, and which has
 * to be attached before any conversion.
 */
#include "PKVectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PKBitmapLayer.h"
#include "PKVectorBase.h"

using namespace PKTOOL;

namespace {
constexpr double kPi = 3.141592653589793;
}

TEST(PKVectorMath, AnglesNormaliseDifferAndPointToDirections) {
  PKVectorMath m;
  // One turn added to -7.0 gives about -0.72, which is still negative, so a second turn is needed
  // to reach 5.57.
  EXPECT_NEAR(m.NormalizeAngle(-7.0), -7.0 + 4 * kPi, 1e-12);
  // The range is half open: a full turn folds to exactly 0, not to 2 pi.
  EXPECT_EQ(m.NormalizeAngle(2 * kPi), 0.0);
  EXPECT_NEAR(m.NormalizeAngle(3 * kPi), kPi, 1e-12);
  // The difference is second minus first, signed and taken the short way: 6.1 is more than half a
  // turn, so it becomes about -0.18.
  EXPECT_NEAR(m.AngleDifference(0.1, 6.2), 6.1 - 2 * kPi, 1e-12);
  EXPECT_NEAR(m.AngleDifference(6.2, 0.1), 2 * kPi - 6.1, 1e-12);
  EXPECT_NEAR(m.AngleDifference(1.0, 2.0), 1.0, 1e-12);
  // Interpolating across zero goes the short way round.
  EXPECT_NEAR(m.InterpolateAngle(6.0, 0.2, 0.5), m.NormalizeAngle((6.0 - 2 * kPi + 0.2) / 2), 1e-12);

  struct Case { double degrees; double x, y; };
  // Zero degrees points along +y and the angle turns toward -x, giving (-sin, cos). Quarter turns
  // are compared exactly, although std::cos(kPi / 2) itself is not quite 0, and 450 must match 90.
  for (Case c : {Case{-90, 1, 0}, Case{0, 0, 1}, Case{90, -1, 0}, Case{180, 0, -1}, Case{450, -1, 0}}) {
    KxPointD d = m.DegreesToDirection(c.degrees);
    EXPECT_EQ(d.x, c.x) << c.degrees;
    EXPECT_EQ(d.y, c.y) << c.degrees;
  }
  KxPointD d = m.DegreesToDirection(30);
  EXPECT_NEAR(d.x, -0.5, 1e-12);
  EXPECT_NEAR(d.y, std::sqrt(3.0) / 2, 1e-12);
  KxPointD r = m.RadiansToDirection(kPi / 2);
  EXPECT_EQ(r.x, -1.0);
  EXPECT_EQ(r.y, 0.0);

  // The y axis points up.
  EXPECT_EQ(m.GetPointAngle(KxPoint(0, 0), KxPoint(5, 0)), 0.0);
  EXPECT_EQ(m.GetPointAngle(KxPoint(0, 0), KxPoint(-5, 0)), kPi);
  EXPECT_EQ(m.GetPointAngle(KxPoint(0, 0), KxPoint(0, 5)), 3 * kPi / 2);
  EXPECT_EQ(m.GetPointAngle(KxPoint(0, 0), KxPoint(0, -5)), kPi / 2);
  EXPECT_NEAR(m.GetPointAngle(KxPoint(0, 0), KxPoint(1, -1)), kPi / 4, 1e-12);
  // Coincident points have no direction; the result is defined as 0.
  EXPECT_EQ(m.GetPointAngle(KxPoint(3, 3), KxPoint(3, 3)), 0.0);
}

TEST(PKVectorMath, PointInPolygonCountsOnlyTheGivenEdges) {
  PKVectorMath m;
  // The first corner is repeated at the end, because an outline is closed only by its own points.
  KxPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_TRUE(m.IsPointInPolygon(KxPoint(5, 5), square, 5));
  EXPECT_FALSE(m.IsPointInPolygon(KxPoint(5, 15), square, 5));
  EXPECT_FALSE(m.IsPointInPolygon(KxPoint(15, 5), square, 5));
  KxPoint open[] = {{0, 0}, {10, 0}, {5, 10}};
  KxPoint closed[] = {{0, 0}, {10, 0}, {5, 10}, {0, 0}};
  // The edge from (5, 10) back to (0, 0) is not implied. Without it (2, 1) counts as outside; with
  // the fourth point it is inside.
  EXPECT_FALSE(m.IsPointInPolygon(KxPoint(2, 1), open, 3));
  EXPECT_TRUE(m.IsPointInPolygon(KxPoint(2, 1), closed, 4));

  KxPoint inner[] = {{2, 2}, {4, 2}, {4, 4}, {2, 2}};
  EXPECT_TRUE(m.IsPolygonInPolygon(square, 5, inner, 4, true));
  KxPoint crossing[] = {{5, 5}, {20, 5}, {20, 6}, {5, 5}};
  // With true, every inner point has to lie inside; (20, 5) does not. With false, touching or
  // crossing is enough.
  EXPECT_FALSE(m.IsPolygonInPolygon(square, 5, crossing, 4, true));
  EXPECT_TRUE(m.IsPolygonInPolygon(square, 5, crossing, 4, false));  // edges meet
  KxPoint apart[] = {{30, 30}, {40, 30}, {40, 40}, {30, 30}};
  EXPECT_FALSE(m.IsPolygonInPolygon(square, 5, apart, 4, false));
  // An outer count of 1 leaves no edge, so nothing can be inside, even though the array holds more
  // points.
  EXPECT_FALSE(m.IsPolygonInPolygon(square, 1, inner, 4, false));
}

TEST(PKVectorMath, LinesAndSegments) {
  PKVectorMath m;
  KxPoint out;
  ASSERT_TRUE(m.IntersectLines(KxPoint(0, 0), KxPoint(10, 10), KxPoint(0, 10), KxPoint(10, 0), out));
  EXPECT_EQ(out, KxPoint(5, 5));
  // Here y = 2x at x = 3 gives 6, which lies beyond the first pair's end at y = 5: the pairs
  // define endless lines, not segments.
  ASSERT_TRUE(m.IntersectLines(KxPoint(3, -5), KxPoint(3, 5), KxPoint(0, 0), KxPoint(10, 20), out));
  EXPECT_EQ(out, KxPoint(3, 6));  // the vertical line takes the other's equation
  // No single crossing exists for vertical, horizontal or sloped parallels, nor for a line given
  // by two equal points.
  EXPECT_FALSE(m.IntersectLines(KxPoint(0, 0), KxPoint(0, 5), KxPoint(2, 0), KxPoint(2, 5), out));
  EXPECT_FALSE(m.IntersectLines(KxPoint(0, 0), KxPoint(5, 0), KxPoint(0, 2), KxPoint(5, 2), out));
  EXPECT_FALSE(m.IntersectLines(KxPoint(0, 0), KxPoint(5, 5), KxPoint(0, 2), KxPoint(5, 7), out));
  EXPECT_FALSE(m.IntersectLines(KxPoint(1, 1), KxPoint(1, 1), KxPoint(0, 2), KxPoint(5, 7), out));

  EXPECT_TRUE(m.SegmentsIntersect(KxPoint(0, 0), KxPoint(10, 10), KxPoint(0, 10), KxPoint(10, 0), out, 1.0));
  // The endless lines would meet at (5, 5), one unit past (4, 4) on each axis, and that must not
  // count as a hit.
  EXPECT_FALSE(m.SegmentsIntersect(KxPoint(0, 0), KxPoint(4, 4), KxPoint(0, 10), KxPoint(10, 0), out, 1.0));

  EXPECT_EQ(m.PerpendicularFoot(KxPoint(3, 7), KxPoint(0, 0), KxPoint(10, 0)), KxPoint(3, 0));
  EXPECT_EQ(m.PerpendicularFoot(KxPoint(3, 7), KxPoint(1, 0), KxPoint(1, 10)), KxPoint(1, 7));
  EXPECT_EQ(m.PerpendicularFoot(KxPoint(0, 10), KxPoint(0, 0), KxPoint(10, 10)), KxPoint(5, 5));
  // A line of zero length falls back to the distance from its point, hypot(3, 4) = 5, instead of
  // dividing by zero.
  EXPECT_NEAR(m.DistanceToLineOrPoint(KxPointD(0, 0), KxPointD(0, 0), KxPointD(3, 4)), 5.0, 1e-12);
  EXPECT_NEAR(m.DistanceToLineOrPoint(KxPointD(0, 0), KxPointD(10, 0), KxPointD(3, 4)), 4.0, 1e-12);

  KxPointD a, b;
  ASSERT_TRUE(m.ClipSegmentToRect(KxRectD(0, 0, 10, 10), KxPointD(-5, 5), KxPointD(15, 5), a, b));
  EXPECT_DOUBLE_EQ(a.x, 0);
  EXPECT_DOUBLE_EQ(b.x, 10);
  EXPECT_FALSE(m.ClipSegmentToRect(KxRectD(0, 0, 10, 10), KxPointD(-5, -1), KxPointD(15, -2), a, b));
  ASSERT_TRUE(m.ClipSegmentToRect(KxRectD(0, 0, 10, 10), KxPointD(0, 0), KxPointD(10, 10), a, b));
  EXPECT_DOUBLE_EQ(a.x, 0);  // ends on an edge stay
  EXPECT_DOUBLE_EQ(b.y, 10);
}

TEST(PKVectorMath, QuadraticsSolveSplitAndCross) {
  PKVectorMath m;
  double r[2];
  ASSERT_EQ(m.SolveQuadratic(1, -3, 2, r), 2);
  // The order of the roots is left open here, hence min and max.
  EXPECT_DOUBLE_EQ(std::min(r[0], r[1]), 1.0);
  EXPECT_DOUBLE_EQ(std::max(r[0], r[1]), 2.0);
  // With a zero leading coefficient the equation is linear: 2x - 4 = 0 gives the one root 2.
  ASSERT_EQ(m.SolveQuadratic(0, 2, -4, r), 1);
  EXPECT_DOUBLE_EQ(r[0], 2.0);
  EXPECT_EQ(m.SolveQuadratic(0, 0, 1, r), 0);
  ASSERT_EQ(m.SolveQuadratic(1, -2, 1, r), 1);
  EXPECT_DOUBLE_EQ(r[0], 1.0);
  // A negative discriminant still returns 2, with both roots NaN, so callers cannot rely on the
  // count alone to tell that real roots exist.
  ASSERT_EQ(m.SolveQuadratic(1, 0, 1, r), 2);
  EXPECT_TRUE(std::isnan(r[0]) && std::isnan(r[1]));
  ASSERT_EQ(m.SolveQuadratic(2, 4, 0, r), 2);
  EXPECT_DOUBLE_EQ(r[0], -2.0);
  EXPECT_DOUBLE_EQ(r[1], 0.0);

  KxPoint curve[3] = {{0, 0}, {100, 200}, {200, 0}};
  KxPoint first[3], second[3];
  // Halving takes midpoints twice: (50, 100) and (150, 100) from the control legs, then (100, 100)
  // between them, which both halves share.
  m.SplitCurve(curve, 0.5, first, second);
  EXPECT_EQ(first[0], KxPoint(0, 0));
  EXPECT_EQ(first[1], KxPoint(50, 100));
  EXPECT_EQ(first[2], KxPoint(100, 100));
  EXPECT_EQ(second[0], KxPoint(100, 100));
  EXPECT_EQ(second[1], KxPoint(150, 100));
  EXPECT_EQ(second[2], KxPoint(200, 0));

  // A straight, evenly parameterised curve: arc parameters are i/n.
  KxPoint line[3] = {{0, 0}, {50, 0}, {100, 0}};
  // Four arcs have five boundaries, so the array needs n + 1 entries while the call returns n.
  double params[5];
  ASSERT_EQ(m.GetCurveArcParams(line, 4, params), 4);
  for (int i = 0; i <= 4; ++i) EXPECT_NEAR(params[i], i / 4.0, 1e-9);

  KxPointD dcurve[3] = {{0, 0}, {100, 200}, {200, 0}};
  double ys[2], ts[2];
  // With false the fixed coordinate is y. 400t(1 - t) = 50 gives t of about 0.146 and 0.854, and
  // ys receives the matching x values, about 29.3 and 170.7, which add up to 200.
  ASSERT_EQ(m.GetCurveCrossings(dcurve, false, 50, ys, ts), 2);  // y = 50 crosses twice
  EXPECT_LT(ts[0], ts[1]);
  EXPECT_NEAR(ys[0] + ys[1], 200, 1e-9);
  // The curve peaks at y = 100, so 150 is never reached. The parameter output is optional and may
  // be null.
  EXPECT_EQ(m.GetCurveCrossings(dcurve, false, 150, ys, nullptr), 0);
}

TEST(PKVectorBase, ConvertsLayerPixelsAndVectorUnitsByTruncation) {
  auto layer = std::make_unique<PKBitmapLayer>();
  // At 600 pixels per inch and 4800 vector units per inch, one pixel is 8 units. The base
  // resolution matters only for the layer position below.
  layer->SetResolution(600);
  layer->SetBaseResolution(1200);
  PKVectorBase v;
  v.SetLayer(layer.get());
  EXPECT_EQ(v.PixelToVectorPoint(KxPoint(0, 0)), KxPoint(0, 0));
  EXPECT_EQ(v.PixelToVectorPoint(KxPoint(600, 0)), KxPoint(4800, 0));
  // 4799 / 8 is 599.875; truncation gives 599, where rounding would give 600.
  EXPECT_EQ(v.VectorToPixelPoint(KxPoint(4799, 0)), KxPoint(599, 0));
  EXPECT_EQ(v.VectorToPixelPoint(KxPoint(-4799, 0)), KxPoint(-599, 0));  // toward zero
  EXPECT_EQ(PKVectorBase::ToVectorUnits(1.5), 7200);
  EXPECT_EQ(v.VectorLengthToPixels(4800), 600);

  // Position 120 base pixels (0.1 inch) to the right.
  layer->SetPosition(120, 0);
  // The layer is read at each conversion, so the move takes effect without another SetLayer: 120 /
  // 1200 inch is 480 units.
  EXPECT_EQ(v.PixelToVectorPoint(KxPoint(0, 0)), KxPoint(480, 0));
  EXPECT_EQ(v.VectorToPixelPoint(KxPoint(480, 0)), KxPoint(0, 0));
  // Both corners are shifted: the right edge is 480 + 600 x 8 = 5280, and the bottom is 60 x 8 =
  // 480.
  EXPECT_EQ(v.PixelToVectorRect(KxRect(0, 0, 600, 60)), KxRect(480, 0, 5280, 480));
}
