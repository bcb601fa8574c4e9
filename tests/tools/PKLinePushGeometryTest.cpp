#include "PKLinePushGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PKTOOL;

namespace {

// A straight horizontal line of `count` points spaced `gap` vector units.
std::vector<POINT> Straight(int count, int gap) {
  std::vector<POINT> pts;
  for (int i = 0; i < count; ++i) pts.push_back({i * gap, 0});
  return pts;
}

std::vector<int> Ys(const std::vector<POINT>& pts) {
  std::vector<int> ys;
  for (const POINT& p : pts) ys.push_back(p.y);
  return ys;
}

}  // namespace

TEST(LinePushGeometry, ReachGrowsWithTheSquareOfThePower) {
  EXPECT_EQ(LinePushReach(1), 120);
  EXPECT_EQ(LinePushReach(4), 1920);
  EXPECT_EQ(LinePushReach(20), 48000);
}

TEST(LinePushGeometry, NearestPointAndDistancesAlongTheList) {
  const std::vector<POINT> pts{{0, 0}, {30, 40}, {30, 40}, {30, 100}};
  EXPECT_EQ(NearestPointIndex(pts, {29, 41}), 1);  // first of two equal points
  EXPECT_EQ(NearestPointIndex({}, {0, 0}), -1);
  const std::vector<double> d = DistancesAlongList(pts, 1);
  EXPECT_DOUBLE_EQ(d[0], 50.0);
  EXPECT_DOUBLE_EQ(d[1], 0.0);
  EXPECT_DOUBLE_EQ(d[2], 0.0);
  EXPECT_DOUBLE_EQ(d[3], 60.0);
}

TEST(LinePushGeometry, BothEndsFixedKeepsTheEndsAndFadesTowardsThem) {
  std::vector<POINT> pts = Straight(11, 100);  // 1000 units long, grabbed in the middle
  DeformLinePoints(4, 0, 200, pts, 5, kPushBothEndsFixed);
  // Reach on both sides is 500 (the ends' distance, below 1920): w = sin((1 - s/500) 90deg).
  EXPECT_EQ(Ys(pts), (std::vector<int>{0, 61, 117, 161, 190, 200, 190, 161, 117, 61, 0}));
  for (size_t i = 0; i < pts.size(); ++i) EXPECT_EQ(pts[i].x, int(i) * 100);
}

TEST(LinePushGeometry, BothEndsFixedGrabbedAtAnEnd) {
  std::vector<POINT> first = Straight(5, 100);
  DeformLinePoints(4, 0, 200, first, 0, kPushBothEndsFixed);
  EXPECT_EQ(Ys(first), (std::vector<int>{0, 0, 0, 0, 0}));  // reach 0: nothing moves

  std::vector<POINT> last = Straight(5, 100);
  DeformLinePoints(4, 0, 200, last, 4, kPushBothEndsFixed);
  // The end stays; the rest bends within the line's length (400): w = sin((1 - s/400) 90deg).
  EXPECT_EQ(Ys(last), (std::vector<int>{0, 76, 141, 184, 0}));
}

TEST(LinePushGeometry, OneEndFixedKeepsTheFartherEnd) {
  std::vector<POINT> mid = Straight(5, 100);  // grabbed exactly in the middle
  DeformLinePoints(20, 0, 100, mid, 2, kPushOneEndFixed);
  // The last end stays (reach 200); the first side has reach 48000 (w squared).
  EXPECT_EQ(mid[4].y, 0);
  EXPECT_EQ(mid[2].y, 100);
  EXPECT_GT(mid[0].y, 95);
  EXPECT_EQ(mid[3].y, 70);  // sin(45deg) = 0.707, not squared for the short side

  std::vector<POINT> nearEnd = Straight(5, 100);
  DeformLinePoints(20, 0, 100, nearEnd, 3, kPushOneEndFixed);
  EXPECT_EQ(nearEnd[0].y, 0);
  EXPECT_GT(nearEnd[4].y, 95);
}

TEST(LinePushGeometry, BothEndsFreeMovesEndsWithinReachOnly) {
  std::vector<POINT> shortLine = Straight(3, 50);
  DeformLinePoints(4, 10, 100, shortLine, 1, kPushBothEndsFree);
  for (const POINT& p : shortLine) EXPECT_GT(p.y, 90);

  std::vector<POINT> longLine = Straight(3, 200);  // ends 200 away, reach 120
  DeformLinePoints(1, 0, 100, longLine, 1, kPushBothEndsFree);
  EXPECT_EQ(Ys(longLine), (std::vector<int>{0, 100, 0}));
}

TEST(LinePushGeometry, NoDisplacementLeavesTheLineAsItWas) {
  for (int mode : {0, 1, 2}) {
    std::vector<POINT> pts{{0, 0}, {120, 35}, {260, -40}, {400, 10}};
    const std::vector<POINT> before = pts;
    DeformLinePoints(6, 0, 0, pts, 2, mode);
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_EQ(pts[i].x, before[i].x) << mode;
      EXPECT_EQ(pts[i].y, before[i].y) << mode;
    }
  }
}

TEST(LinePushGeometry, SnapSeesOnlyEndsThatMoved) {
  std::vector<POINT> pts = Straight(5, 100);
  int calls = 0;
  DeformLinePoints(4, 0, 50, pts, 2, kPushBothEndsFixed, [&](POINT&) { ++calls; });
  EXPECT_EQ(calls, 0);
  DeformLinePoints(20, 0, 50, pts, 2, kPushBothEndsFree, [&](POINT& p) {
    ++calls;
    p.y = 999;
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(pts.front().y, 999);
  EXPECT_EQ(pts.back().y, 999);
}

TEST(LinePushGeometry, WholeLineMovesAndSnapsByOneEnd) {
  std::vector<POINT> pts = Straight(3, 100);
  MoveWholeLinePoints(10, 20, pts);
  EXPECT_EQ(pts[0].x, 10);
  EXPECT_EQ(pts[2].y, 20);

  // The start does not snap, the last end does: the whole line follows it.
  std::vector<POINT> snapped = Straight(3, 100);
  MoveWholeLinePoints(10, 20, snapped, [](POINT& p) {
    if (p.x != 210) return false;
    p = {215, 30};
    return true;
  });
  EXPECT_EQ(snapped[0].x, 15);
  EXPECT_EQ(snapped[0].y, 30);
  EXPECT_EQ(snapped[2].x, 215);
}

TEST(LinePushGeometry, SizeCommandSteps) {
  struct Case {
    double size;
    bool enlarge;
    double expected;
  };
  const Case cases[] = {
      {1.0, true, 1.1}, {2.0, true, 2.5},  {4.5, true, 5.0},  {5.0, true, 6.0},
      {9.5, true, 10.0}, {10.0, true, 10.0}, {1.0, false, 0.9}, {2.0, false, 1.9},
      {2.5, false, 2.0}, {5.0, false, 4.5}, {6.0, false, 5.0}, {0.1, false, 0.1},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(StepAreaSizeMM(c.size, c.enlarge), c.expected) << c.size << " " << c.enlarge;

  // Ten enlarging steps from 1 mm reach 2 mm exactly; the next step is 0.5 mm.
  double s = 1.0;
  for (int i = 0; i < 10; ++i) s = StepAreaSizeMM(s, true);
  EXPECT_DOUBLE_EQ(s, 2.0);
  EXPECT_DOUBLE_EQ(StepAreaSizeMM(s, true), 2.5);
}
