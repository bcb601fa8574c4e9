// The small geometry helpers: directions in 4096 steps, nearest points,
// ellipses, segment and line crossings, 45-degree snapping and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "PKGeometry.h"

using namespace PKTOOL;

TEST(PKGeometry, DirectionCodesCountCounterClockwiseWithYDown) {
  struct Case { double x0, y0, x1, y1; int code; } cases[] = {
      {0, 0, 0, 0, 0},     {0, 0, 0, -5, 1024}, {0, 0, 0, 5, 3072},
      {0, 0, -5, 0, 2048}, {0, 0, 5, 0, 0},     {0, 0, 5, -5, 512},
      {0, 0, -5, 5, 2560}, {3, 3, 8, 8, 3584},  {0, 0, 1000, 1e-9, 4095},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DirectionCode(c.x0, c.y0, c.x1, c.y1), c.code) << c.x1 << "," << c.y1;
}

TEST(PKGeometry, StepDirectionTowardTakesTheShortWayRound) {
  struct Case { int from, to, divisor, result; } cases[] = {
      {4000, 100, 2, 2},  // across 0: 4000 + 196 / 2 = 4098 -> 2
      {0, 4095, 1, 4095}, {100, 4000, 2, 2}, {100, 300, 4, 150},
      {300, 100, 4, 250}, {100, 300, 0, 300},  // a divisor of 0 reaches the target
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepDirectionToward(c.from, c.to, c.divisor), c.result) << c.from << "->" << c.to;
}

TEST(PKGeometry, NearestPointOnSegmentClampsToTheEnds) {
  KxPointD foot;
  double t = -1;
  EXPECT_DOUBLE_EQ(NearestPointOnSegment(5, 3, 0, 0, 10, 0, foot, &t), 3.0);
  EXPECT_DOUBLE_EQ(foot.x, 5.0);
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_DOUBLE_EQ(NearestPointOnSegment(-3, 4, 0, 0, 10, 0, foot, &t), 5.0);
  EXPECT_EQ(foot, KxPointD(0, 0));
  EXPECT_DOUBLE_EQ(t, 0.0);
  EXPECT_DOUBLE_EQ(NearestPointOnSegment(14, 3, 0, 0, 10, 0, foot, &t), 5.0);
  EXPECT_EQ(foot, KxPointD(10, 0));
  EXPECT_DOUBLE_EQ(t, 1.0);
  // A point-like segment is its start.
  EXPECT_DOUBLE_EQ(NearestPointOnSegment(2, 6, 2, 2, 2, 2.00001, foot, nullptr), 4.0);
  EXPECT_EQ(foot, KxPointD(2, 2));
}

TEST(PKGeometry, EllipsePolygonTurnsAboutTheCentre) {
  POINT p[4];
  // Corners in either order give the same box.
  EllipsePolygon(110, 70, 10, 30, 0, p, 4);
  EXPECT_EQ(p[0].x, 110); EXPECT_EQ(p[0].y, 50);
  EXPECT_EQ(p[1].x, 60);  EXPECT_EQ(p[1].y, 30);  // y down: counter-clockwise goes up first
  EXPECT_EQ(p[2].x, 10);  EXPECT_EQ(p[2].y, 50);
  EXPECT_EQ(p[3].x, 60);  EXPECT_EQ(p[3].y, 70);
  EllipsePolygon(10, 30, 110, 70, 90, p, 4);
  EXPECT_EQ(p[0].x, 60);  EXPECT_EQ(p[0].y, 0);
  EXPECT_EQ(p[1].x, 40);  EXPECT_EQ(p[1].y, 50);
  POINT untouched = {7, 7};
  EllipsePolygon(0, 0, 10, 10, 0, &untouched, 0);
  EXPECT_EQ(untouched.x, 7);
}

TEST(PKGeometry, SegmentCrossings) {
  KxPointD out;
  ASSERT_EQ(IntersectLines(0, 0, 10, 10, 0, 10, 10, 0, out), 1);
  EXPECT_EQ(out, KxPointD(5, 5));
  // Touching at an end point counts.
  ASSERT_EQ(IntersectLines(0, 0, 10, 0, 10, 0, 10, 10, out), 1);
  EXPECT_EQ(out, KxPointD(10, 0));
  EXPECT_EQ(IntersectLines(0, 0, 10, 0, 0, 5, 10, 5, out), 0);     // parallel
  EXPECT_EQ(IntersectLines(0, 0, 4, 4, 0, 10, 10, 0, out), 0);     // would cross beyond the end
  EXPECT_EQ(IntersectLines(0, 0, 10, 0, 11, -1, 11, 1, out), 0);
}

TEST(PKGeometry, LineThroughTwoPointsAgainstASegment) {
  KxPointD out;
  // Vertical line.
  ASSERT_EQ(IntersectLineSegment(5, 0, 5, 1, 0, 20, 10, 40, out), 1);
  EXPECT_EQ(out, KxPointD(5, 30));
  ASSERT_EQ(IntersectLineSegment(5, 0, 5, 1, 0, 20, 10, 20, out), 1);
  EXPECT_EQ(out, KxPointD(5, 20));
  EXPECT_EQ(IntersectLineSegment(5, 0, 5, 1, 6, 0, 9, 9, out), 0);
  // Horizontal line, reaching far beyond its two points.
  ASSERT_EQ(IntersectLineSegment(0, 7, 1, 7, 100, 0, 100, 50, out), 1);
  EXPECT_EQ(out, KxPointD(100, 7));
  EXPECT_EQ(IntersectLineSegment(0, 7, 1, 7, 100, 8, 100, 50, out), 0);
  // Sloped line against a vertical and a sloped segment.
  ASSERT_EQ(IntersectLineSegment(0, 0, 1, 1, 50, 0, 50, 100, out), 1);
  EXPECT_EQ(out, KxPointD(50, 50));
  EXPECT_EQ(IntersectLineSegment(0, 0, 1, 1, 50, 0, 50, 40, out), 0);
  ASSERT_EQ(IntersectLineSegment(0, 0, 1, 1, 20, 0, 0, 20, out), 1);
  EXPECT_NEAR(out.x, 10, 1e-9);
  EXPECT_NEAR(out.y, 10, 1e-9);
}

TEST(PKGeometry, InfiniteLines) {
  KxPointD out;
  EXPECT_EQ(IntersectLinesRounded(0, 0, 0, 5, 3, 0, 3, 9, &out), 0);  // both vertical
  EXPECT_EQ(IntersectLinesRounded(0, 1, 5, 1, 0, 4, 9, 4, &out), 0);  // both horizontal
  EXPECT_EQ(IntersectLinesRounded(0, 0, 1, 2, 5, 0, 6, 2, &out), 0);  // same slope
  ASSERT_EQ(IntersectLinesRounded(4, 0, 4, 1, 0, 8, 1, 8, &out), 1);  // vertical x horizontal
  EXPECT_EQ(out, KxPointD(4, 8));
  ASSERT_EQ(IntersectLinesRounded(4, 0, 4, 1, 0, 0, 1, 2, &out), 1);  // vertical x sloped
  EXPECT_EQ(out, KxPointD(4, 8));
  ASSERT_EQ(IntersectLinesRounded(0, 8, 1, 8, 0, 0, 1, 2, &out), 1);  // horizontal x sloped
  EXPECT_EQ(out, KxPointD(4, 8));
  ASSERT_EQ(IntersectLinesRounded(0, 0, 1, 2, 9, 0, 9, 1, &out), 1);  // sloped x vertical
  EXPECT_EQ(out, KxPointD(9, 18));
  ASSERT_EQ(IntersectLinesRounded(0, 0, 1, 2, 0, 6, 1, 6, &out), 1);  // sloped x horizontal
  EXPECT_EQ(out, KxPointD(3, 6));
  ASSERT_EQ(IntersectLinesRounded(0, 0, 1, 1, 0, 10, 1, 9, nullptr), 1);
  ASSERT_EQ(IntersectLinesRounded(0, 0, 1, 1, 0, 10, 1, 9, &out), 1);
  EXPECT_EQ(out, KxPointD(5, 5));
}

TEST(PKGeometry, PolygonHitEdgeFindsTheFirstCrossedEdge) {
  const POINT square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  KxPointD out;
  // The walk starts with the closing edge (point 3 to point 0), x = 0.
  ASSERT_EQ(PolygonHitEdge(square, 4, -5, 5, 15, 5, 0, 0, out), 1);
  EXPECT_EQ(out, KxPointD(0, 5));
  // Skipping crossings near the start passes the left edge over; from far
  // enough away the right edge counts.
  EXPECT_EQ(PolygonHitEdge(square, 4, -5, 5, 15, 5, 1, 0, out), 1);
  EXPECT_EQ(out, KxPointD(10, 5));
  EXPECT_EQ(PolygonHitEdge(square, 4, 2, 5, 8, 5, 0, 0, out), 0);
  EXPECT_EQ(PolygonHitEdge(square, 0, -5, 5, 15, 5, 0, 0, out), 0);
}

TEST(PKGeometry, SnapAngle45KeepsTheLength) {
  struct Case { int x1, y1, x, y; } cases[] = {
      {10, 1, 10, 0},    // nearly right
      {10, -9, 10, -10},  // up-right (y up is negative), length kept
      {-1, -10, 0, -10}, {-10, 2, -10, 0}, {3, 10, 0, 10}, {10, 0, 10, 0},
  };
  for (const Case& c : cases) {
    POINT p = SnapAngle45(0, 0, c.x1, c.y1);
    EXPECT_EQ(p.x, c.x) << c.x1 << "," << c.y1;
    EXPECT_EQ(p.y, c.y) << c.x1 << "," << c.y1;
  }
  POINT moved = SnapAngle45(100, 100, 110, 101);
  EXPECT_EQ(moved.x, 110);
  EXPECT_EQ(moved.y, 100);
}

TEST(PKGeometry, RandomNormalStaysWithinOneAndCentresOnZero) {
  std::srand(7);
  double sum = 0, sumSq = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double v = RandomNormal();
    ASSERT_GE(v, -1.0);
    ASSERT_LE(v, 1.0);
    sum += v;
    sumSq += v * v;
  }
  EXPECT_NEAR(sum / n, 0.0, 0.01);
  EXPECT_NEAR(std::sqrt(sumSq / n), 1.0 / 6.0, 0.01);
}

TEST(PKGeometry, RoundToIntRoundsHalvesAwayFromZero) {
  struct Case { double x; int r; } cases[] = {
      {2.5, 3}, {-2.5, -3}, {2.49, 2}, {-2.49, -2}, {0.0, 0}, {-0.5, -1},
      {1e12, 2147483647}, {-1e12, -2147483647 - 1}, {NAN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.x), c.r) << c.x;
}
