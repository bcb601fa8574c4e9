#include <gtest/gtest.h>

#include <cmath>

#include "JM3DMath.h"

using namespace PKTOOL;

namespace {

void ExpectNear(const JM3DVector& a, const JM3DVector& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(JM3DMath, AnglesAndNormalize) {
  JM3DVector v;
  v.SetAngles(M_PI, -M_PI / 2, 0.25, 1);
  ExpectNear(v, {180, -90, 0.25 * kJM3DRadToDeg});
  v.SetAngles(10, 20, 30, 0);
  ExpectNear(v, {10, 20, 30});

  struct { double in, out; } angles[] = {{190, -170}, {-190, 170}, {540, 180}, {-45, -45}, {720, 0}};
  for (auto c : angles) {
    JM3DVector a{c.in, c.in, c.in};
    a.NormalizeAngles();
    EXPECT_NEAR(a.x, c.out, 1e-9) << c.in;
  }

  JM3DVector n{3, 0, 4};
  n.Normalize();
  ExpectNear(n, {0.6, 0, 0.8});
  JM3DVector zero;
  zero.Normalize();
  EXPECT_EQ(zero, JM3DVector());
}

// Each single rotation turns a unit axis the right-handed way; SetRotation
// applies z first, then x, then y.
TEST(JM3DMath, RotationAxesAndOrder) {
  struct { JM3DVector angles, in, out; } cases[] = {
      {{90, 0, 0}, {0, 0, 1}, {1, 0, 0}},   // about y: z goes to x
      {{0, 90, 0}, {0, 1, 0}, {0, 0, 1}},   // about x: y goes to z
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // about z: x goes to y
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  // x first (y to z), then y (z to x)
      {{90, 0, 90}, {1, 0, 0}, {0, 1, 0}},  // z first (x to y); y leaves y
  };
  for (const auto& c : cases) {
    JM3DMatrix m;
    m.SetRotation(c.angles);
    ExpectNear(m.TransformDirection(c.in), c.out, 1e-12);
  }
}

TEST(JM3DMath, GetRotationTurnsBackIntoTheSameMatrix) {
  const JM3DVector cases[] = {{0, 0, 0}, {30, 20, 10}, {-120, 45, 170}, {170, -80, -30}, {10, 89, 5}};
  for (const JM3DVector& a : cases) {
    JM3DMatrix m;
    m.SetRotation(a);
    const JM3DVector back = m.GetRotation();
    ExpectNear(back, a, 1e-7);
    JM3DMatrix again;
    again.SetRotation(back);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(again.m[r][c], m.m[r][c], 1e-12);
  }
}

TEST(JM3DMath, ScaleRotateTranslateAndAxisRotation) {
  JM3DMatrix m;
  m.SetScaleRotateTranslate({2, 3, 4}, {0, 0, 90}, {10, 20, 30});
  // (1, 0, 0) scaled to (2, 0, 0), turned to (0, 2, 0), moved.
  ExpectNear(m.TransformPoint({1, 0, 0}), {10, 22, 30});
  ExpectNear(m.TransformDirection({1, 0, 0}), {0, 2, 0});
  ExpectNear(m.TransformPoint({0, 0, 1}), {10, 20, 34});

  JM3DMatrix r;
  r.RotateAboutAxis({0, 0, 5}, M_PI / 2);
  ExpectNear(r.TransformDirection({1, 0, 0}), {0, 1, 0});
  JM3DMatrix same;
  same.RotateAboutAxis({0, 0, 0}, 1.0);
  EXPECT_EQ(same, JM3DMatrix());
  // Multiplied on the right: the axis rotation applies before the existing one.
  JM3DMatrix t;
  t.SetScaleRotateTranslate({1, 1, 1}, {0, 0, 0}, {1, 0, 0});
  t.RotateAboutAxis({0, 0, 1}, M_PI / 2);
  ExpectNear(t.TransformPoint({1, 0, 0}), {1, 1, 0});

  JM3DMatrix inv;
  ASSERT_TRUE(m.Invert(inv));
  ExpectNear(inv.TransformPoint(m.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(JM3DMath, Box) {
  JM3DBox b;
  EXPECT_TRUE(b.IsEmpty());
  b.AddPoint({1, -2, 3});
  EXPECT_FALSE(b.IsEmpty());
  b.AddPoint({-1, 5, 0});
  ExpectNear(b.min, {-1, -2, 0});
  ExpectNear(b.max, {1, 5, 3});
  b.Reset();
  EXPECT_TRUE(b.IsEmpty());
}

}  // namespace
