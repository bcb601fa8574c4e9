// Guided brush strokes against fake rulers and snap lines: the choice of the
// mode at pen-down, following an outline (the shorter way round a closed one,
// pausing out of reach), snap lines, concentration rulers and the vanishing
// point's wait for a direction.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "PKRulerGeometry.h"
#include "PKRulerGuide.h"
#include "PKRulerGuideSource.h"
#include "PKRulerObject.h"
#include "RulerFakes.h"

using namespace PKTOOL;
using namespace brushtest;

namespace {

TEST(RulerGuide, QuadraticBSplineThroughTheEndsOfAnOpenOutline) {
  const KxPointD span[3] = {KxPointD(0, 0), KxPointD(10, 20), KxPointD(20, 0)};
  EXPECT_EQ(EvaluateQuadraticBSpline(span, 0), KxPointD(5, 10));
  EXPECT_EQ(EvaluateQuadraticBSpline(span, 1), KxPointD(15, 10));
  FakeSource source;
  FakeRuler curve(kRulerCurve, false, {{0, 0}, {50, 100}, {100, 0}});
  PKRulerGuide guide(&source);
  const KxPointD start = guide.GetRulerPoint(&curve, 0, 0), end = guide.GetRulerPoint(&curve, 0, 1);
  EXPECT_NEAR(start.x, 0, 1e-9);
  EXPECT_NEAR(start.y, 0, 1e-9);
  EXPECT_NEAR(end.x, 100 * kUnits, 1e-9);
  EXPECT_NEAR(end.y, 0, 1e-9);
}

TEST(RulerGuide, PenDownNearAnOutlineFollowsItAndFarFromEveryOutlineDoesNot) {
  FakeSource source;
  FakeRuler line(kRulerStraight, false, {{100, 100}, {300, 100}});
  source.outlines = {&line};
  PKRulerGuide guide(&source);
  KxPoint near(150, 120);
  EXPECT_EQ(guide.ChooseRulerMode(near, 0), PKRulerGuide::kFollowRuler);
  EXPECT_EQ(near, KxPoint(150, 100));
  EXPECT_NEAR(guide.hit.position, 0.25, 1e-9);
  // 40 window pixels away at zoom 1: out of reach. At zoom 0.5 the same page
  // distance is 20 window pixels: within reach.
  KxPoint far(150, 140);
  EXPECT_EQ(guide.ChooseRulerMode(far, 0), PKRulerGuide::kNone);
  EXPECT_EQ(far, KxPoint(150, 140));
  source.zoom = 0.5;
  EXPECT_EQ(guide.ChooseRulerMode(far, 0), PKRulerGuide::kFollowRuler);
  // Snapping off: nothing is followed.
  source.snap = 0;
  KxPoint again(150, 120);
  EXPECT_EQ(guide.ChooseRulerMode(again, 0), PKRulerGuide::kNone);
}

TEST(RulerGuide, FollowingAClosedOutlineTakesTheShorterWayAndPausesOutOfReach) {
  FakeSource source;
  // A square of 400 page pixels: corner 0 at (100, 100), counter-clockwise on screen.
  FakeRuler square(kRulerStraight, true, {{100, 100}, {500, 100}, {500, 500}, {100, 500}});
  source.outlines = {&square};
  PKRulerGuide guide(&source);
  KxPoint down(140, 105);  // on edge 0, near corner 0
  ASSERT_EQ(guide.ChooseRulerMode(down, 0), PKRulerGuide::kFollowRuler);
  std::vector<KxPoint> list;
  // The pen moves onto edge 3 near corner 0: the way back round corner 0 is short.
  const KxPoint last = down;
  const int n = guide.FollowRuler(KxPoint(95, 140), &last, list);
  ASSERT_GE(n, 3);
  EXPECT_EQ(list.front(), KxPoint(140, 100));
  EXPECT_EQ(list.back(), KxPoint(100, 140));
  bool corner = false;
  for (const KxPoint& p : list) {
    corner |= p == KxPoint(100, 100);
    EXPECT_TRUE(p.x == 100 || p.y == 100) << p.x << "," << p.y;  // never the long way round
  }
  EXPECT_TRUE(corner);
  // Out of reach: nothing to draw, the mode stays.
  EXPECT_EQ(guide.FollowRuler(KxPoint(300, 300), &last, list), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(guide.mode, PKRulerGuide::kFollowRuler);
  // Back within reach: drawing goes on from the last place on the outline.
  EXPECT_GT(guide.FollowRuler(KxPoint(100, 200), &last, list), 0);
  EXPECT_EQ(list.front(), KxPoint(100, 140));
  EXPECT_EQ(list.back(), KxPoint(100, 200));
}

TEST(RulerGuide, SnapLinesHoldThePenUntilItLeavesTheirReach) {
  FakeSource source;
  source.rulers = 0;
  source.guides = 1;
  source.lines = {{1.0, 1}};  // a vertical guide at 600 page pixels
  PKRulerGuide guide(&source);
  KxPoint down(590, 50);
  ASSERT_EQ(guide.ChooseRulerMode(down, 0), PKRulerGuide::kSnapLines);
  EXPECT_EQ(down, KxPoint(600, 50));
  std::vector<KxPoint> list;
  KxPoint last = down;
  EXPECT_EQ(guide.FollowRuler(KxPoint(610, 80), &last, list), 2);
  EXPECT_EQ(list[1], KxPoint(600, 80));
  // 17 pixels off: the stroke goes on freely.
  EXPECT_EQ(guide.FollowRuler(KxPoint(617, 90), &last, list), 2);
  EXPECT_EQ(list[0], last);
  EXPECT_EQ(list[1], KxPoint(617, 90));
  EXPECT_EQ(guide.mode, PKRulerGuide::kNone);
}

TEST(RulerGuide, ConcentrationRulerKeepsTheNearestDirection) {
  FakeSource source;
  source.rulers = 0;
  FakeRuler rays(kRulerConcentrateV3, false, {});
  rays.directions = {90, 0, 45};
  source.special[4] = {&rays};
  source.active[4] = 1;
  PKRulerGuide guide(&source);
  KxPoint down(100, 100);
  ASSERT_EQ(guide.ChooseRulerMode(down, 0), PKRulerGuide::kConcentrate);
  guide.start = KxPoint(100, 100);
  KxPoint p(200, 110);
  ASSERT_EQ(guide.SnapToConcentrateRuler(p), 1);
  // The projection onto the 0-degree line: |cos 5.7 deg| x 100.5, truncated.
  EXPECT_NEAR(p.x, 200, 1);
  EXPECT_EQ(p.y, 100);
  KxPoint q(160, 170);
  ASSERT_EQ(guide.SnapToConcentrateRuler(q), 1);
  EXPECT_EQ(q.x - 100, q.y - 100);  // onto the 45-degree line
  // Two concentration rulers: no snapping, the stroke is free.
  FakeRuler other(kRulerConcentrateV3, false, {});
  source.special[4] = {&rays, &other};
  KxPoint r(200, 110);
  EXPECT_EQ(guide.SnapToConcentrateRuler(r), 0);
}

TEST(RulerGuide, VanishingPointWaitsForADirectionThenRunsAlongItsLine) {
  FakeSource source;
  source.rulers = 0;
  FakeRuler vanish(kRulerVanishV3, false, {});
  source.special[6] = {&vanish};
  source.active[6] = 1;
  PKRulerGuide guide(&source);
  KxPoint down(100, 100);
  ASSERT_EQ(guide.ChooseRulerMode(down, 1000), PKRulerGuide::kVanishPoint);
  EXPECT_EQ(guide.waiting, 1);
  EXPECT_EQ(guide.IsDirectionDecided(KxPoint(100, 100), KxPoint(110, 100), 1, 1300), 0);  // one point
  EXPECT_EQ(guide.IsDirectionDecided(KxPoint(100, 100), KxPoint(110, 100), 3, 1150), 0);
  EXPECT_EQ(guide.IsDirectionDecided(KxPoint(100, 100), KxPoint(110, 100), 3, 1201), 1);  // 200 ms passed
  EXPECT_EQ(guide.IsDirectionDecided(KxPoint(100, 100), KxPoint(140, 100), 3, 1010), 1);  // 40 pixels apart
  guide.DecideDirection(KxPoint(100, 100), KxPoint(140, 105));
  EXPECT_EQ(guide.waiting, 0);
  // The ruler chose a horizontal line through the first point.
  KxPoint p(170, 130);
  guide.SnapToVanishLine(p);
  EXPECT_EQ(p, KxPoint(170, 100));
  // No vanishing point active on the ruler: no vanishing mode.
  vanish.vanishPoints = 0;
  PKRulerGuide other(&source);
  KxPoint d2(100, 100);
  EXPECT_EQ(other.ChooseRulerMode(d2, 0), PKRulerGuide::kNone);
}

}  // namespace
