#include <gtest/gtest.h>

#include <cmath>

#include "PK3D4PlanScene.h"

using namespace PKTOOL;

namespace {

void ExpectNear(const PK3D4PlanVector& a, const PK3D4PlanVector& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(FourPlaneDrag, OrbitTurnsTheEyeAboutTheTarget) {
  PK3D4PlanScene scene;
  scene.Update();
  // A drag to the right swings the eye to the left of the target, at the same distance.
  scene.Orbit(0, 100, 0);
  EXPECT_EQ(scene.viewsDirty, 1);
  EXPECT_LT(scene.eye.x, -20);
  EXPECT_NEAR(Distance(scene.eye, scene.target), 50, 1e-9);
  // A drag down lowers it.
  scene.ResetCamera();
  scene.Update();
  scene.Orbit(0, 0, 40);
  EXPECT_LT(scene.eye.y, k4PlanDefaultEye.y - 5);

  // Behind the target a horizontal orbit may not cross the target's x; a small one may move.
  struct { double dx; bool moves; } behind[] = {{100, false}, {2, true}};
  for (const auto& c : behind) {
    scene.SetEyeTarget({-5, 0, -50}, {0, 0, 0}, nullptr);
    scene.Update();
    scene.Orbit(0, c.dx, 0);
    EXPECT_EQ(scene.eye != PK3D4PlanVector(-5, 0, -50), c.moves) << c.dx;
  }

  // Swung over the top the eye settles straight above the target, at the camera distance.
  for (const PK3D4PlanVector target : {PK3D4PlanVector(0, 0, 0), PK3D4PlanVector(3, 10, -2)}) {
    scene.ResetCamera();
    scene.SetEyeTarget(target + k4PlanDefaultEye, target, nullptr);
    scene.Update();
    scene.Orbit(0, 0, -300);
    ExpectNear(scene.eye, target + PK3D4PlanVector(0, 50, 0));
  }
}

TEST(FourPlaneDrag, TurnToAimsAlongTheChosenDirection) {
  const double centre[2] = {0, 0};
  struct { int kind; PK3D4PlanVector from; } cases[] = {
      {0, {-1, 0, 0}}, {1, {1, 0, 0}}, {2, {0, -1, 0}}, {3, {0, 1, 0}}, {4, {0, 0, -1}}, {5, {0, 0, 1}}, {9, {0, 0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    PK3D4PlanScene scene;
    scene.SetEyeTarget({1, 2, 53}, {1, 2, 3}, nullptr);  // level first: no horizontal up to keep
    scene.Update();
    scene.TurnTo(c.kind, centre);
    ExpectNear(scene.eye, PK3D4PlanVector(1, 2, 3) + c.from * 50);
    EXPECT_DOUBLE_EQ(scene.nearDistance, 0.5);
    // Straight up or down too the views stay usable: the target is 50 ahead, in the middle.
    scene.Update();
    ExpectNear(scene.TransformByView(0, scene.target), {0, 0, 50});
    ExpectNear(TransformPoint(scene.inverseViews[0], {0, 0, 50}), scene.target);
  }
  // Straight from level to straight down: world -z becomes up on the screen.
  {
    PK3D4PlanScene level;
    level.SetEyeTarget({1, 2, 53}, {1, 2, 3}, nullptr);
    level.Update();
    level.SetEyeTarget({1, 52, 3}, {1, 2, 3}, nullptr);
    level.Update();
    ExpectNear(level.up, {0, 0, -1});
    ExpectNear(TransformPoint(level.inverseViews[0], {0, 0, 50}), level.target);
  }
  // A point at the top of the frame (one focal unit up: 22.5 degrees) raises the eye by that
  // angle.
  PK3D4PlanScene scene;
  scene.Update();
  const double up[2] = {0, 1};
  scene.TurnTo(5, up);
  ExpectNear(scene.eye, {0, 50 * std::sin(k4PlanPi / 8), 50 * std::cos(k4PlanPi / 8)});
}

TEST(FourPlaneDrag, ObjectsTurnByDragsAndKeepTheirScales) {
  PK3D4PlanScene scene;
  PK3D4PlanObject* o = scene.CreateObject();
  PK3D4PlanObject* other = scene.CreateObject();
  o->SetTransform({2, 2, 2}, {0.2, -0.5, 1.0}, {1, 2, 3});
  scene.Update();
  const PK3D4PlanMatrix before = RotationFromAngles(o->m_rotation);
  scene.RotateObjectByDrag(1, 0, 0, 0);
  const PK3D4PlanMatrix still = RotationFromAngles(o->m_rotation);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(still.m[i], before.m[i], 1e-12) << i;
  // In the top pane a drag along the screen's y turns about world x: 10 pixels, 0.1 radian.
  scene.RotateObjectByDrag(1, 0, 0, 10);
  const PK3D4PlanMatrix want = Multiply(AxisRotation('x', 0.1), before), got = RotationFromAngles(o->m_rotation);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], want.m[i], 1e-12) << i;
  ExpectNear(o->m_scale, {2, 2, 2});
  ExpectNear(o->m_position, {1, 2, 3});
  scene.RotateObjectByDrag(1, 7, 0, 10);  // no such object: nothing happens

  o->m_selected = 1;
  scene.KeepScales();
  ExpectNear(o->m_scaleAtDragStart, {2, 2, 2});
  ExpectNear(other->m_scaleAtDragStart, {1, 1, 1});
}

TEST(FourPlaneDrag, SliderRangesFollowTheObjectAndTheZoom) {
  PK3D4PlanScene scene;
  PK3D4PlanObject* o = scene.CreateObject();
  for (double v : {-2.0, 2.0}) o->AddVertex({v, v, v});
  o->ComputeLocalBox();
  o->SetKeyTransform({1, 1, 1}, {}, {});
  scene.Update();
  double r1[8], r2[8];
  scene.GetMoveRanges(false, o, 1.0, r1);
  scene.GetMoveRanges(false, o, 2.0, r2);
  // Centred on the eye's offset seen from the camera; twice the zoom, half the reach.
  const PK3D4PlanVector c = TransformPoint(scene.views[0], scene.eye - scene.target);
  const double centre[3] = {-c.x, -c.y, -c.z};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR((r1[2 * i] + r1[2 * i + 1]) / 2, centre[i], 1e-9);
    EXPECT_GT(r1[2 * i + 1], r1[2 * i]);
    EXPECT_NEAR(r2[2 * i + 1] - r2[2 * i], (r1[2 * i + 1] - r1[2 * i]) / 2, 1e-9);
  }
  // The size slider from the object's box: 4 x 4 x 4 gives N = 400 / (4 sqrt 3).
  const double n = 400 / (4 * std::sqrt(3.0));
  EXPECT_NEAR(r1[6], 50 * std::log10(0.01 * n), 1e-9);
  EXPECT_NEAR(r1[7], 50 * std::log10(n), 1e-9);
  // Camera mode: no size range.
  scene.GetMoveRanges(true, o, 1.0, r1);
  EXPECT_EQ(r1[6], 0);
  EXPECT_EQ(r1[7], 0);
  EXPECT_NEAR((r1[4] + r1[5]) / 2, -50 * scene.inverseViews[0].m[10], 1e-9);
}

}  // namespace
