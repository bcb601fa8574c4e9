#include <gtest/gtest.h>

#include <cmath>

#include "PK3D4PlanMath.h"

using namespace PKTOOL;

namespace {

void ExpectNear(const PK3D4PlanVector& a, const PK3D4PlanVector& b, double eps = 1e-12) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectIdentity(const PK3D4PlanMatrix& m, double eps = 1e-12) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], i % 5 == 0 ? 1.0 : 0.0, eps) << "element " << i;
}

TEST(FourPlaneMath, VectorProductsLengthsAndAngles) {
  PK3D4PlanVector zero;
  zero.Normalize();
  EXPECT_EQ(zero, PK3D4PlanVector());
  ExpectNear(PK3D4PlanVector(3, 0, 4).Normalized(), {0.6, 0, 0.8});
  ExpectNear(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  ExpectNear(Cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3});
  EXPECT_DOUBLE_EQ(Dot({1, 2, 3}, {4, 5, 6}), 32);
  const double a[2] = {2, 3}, b[2] = {4, -1};
  EXPECT_DOUBLE_EQ(Dot2(a, b), 5);
  EXPECT_DOUBLE_EQ(Distance({1, 1, 1}, {4, 5, 1}), 5);
  ExpectNear(Difference({1, 1, 1}, {4, 5, 1}), {-3, -4, 0});

  // Parallel vectors whose cosine rounds above 1 stay at 0 rather than NaN.
  struct { PK3D4PlanVector a, b; double angle; } angles[] = {
      {{0, 0, 0}, {1, 2, 3}, 0},
      {{1, 2, 3}, {0, 0, 0}, 0},
      {{1, 0, 0}, {-2, 0, 0}, k4PlanPi},
      {{0.1, 0.2, 0.3}, {0.3, 0.6, 0.9}, 0},
      {{1, 0, 0}, {0, 0, 5}, k4PlanPi / 2},
      {{1, 1, 0}, {1, 0, 0}, k4PlanPi / 4},
  };
  for (const auto& c : angles) {
    const double got = AngleBetween(c.a, c.b);
    EXPECT_FALSE(std::isnan(got));
    EXPECT_NEAR(got, c.angle, 1e-12);
  }
}

TEST(FourPlaneMath, StorageIsColumnMajorAndProductsApplyTheRightFactorFirst) {
  const PK3D4PlanMatrix t = Translation(1, 2, 3);
  EXPECT_EQ(t.m[12], 1);
  EXPECT_EQ(t.m[13], 2);
  EXPECT_EQ(t.m[14], 3);
  ExpectNear(TransformPoint(t, {1, 1, 1}), {2, 3, 4});
  // T x Rz: turn first, then move.
  const PK3D4PlanMatrix tr = Multiply(t, AxisRotation('z', k4PlanPi / 2));
  ExpectNear(TransformPoint(tr, {1, 0, 0}), {1, 3, 3});
  PK3D4PlanMatrix inPlace = t;
  inPlace.Multiply(AxisRotation('z', k4PlanPi / 2));
  EXPECT_EQ(inPlace, tr);
  const double v[4] = {1, 0, 0, 0};
  double out[4];
  TransformVector4(tr, v, out);  // a direction (w = 0) is not moved
  EXPECT_NEAR(out[0], 0, 1e-15);
  EXPECT_NEAR(out[1], 1, 1e-15);
  EXPECT_NEAR(out[3], 0, 1e-15);
  EXPECT_EQ(t.Transposed().m[3], 1);
  EXPECT_EQ(t.Transposed().m[12], 0);
}

TEST(FourPlaneMath, AxisRotationsTurnTheRightWayAndAnUnknownLetterFlattens) {
  const double q = k4PlanPi / 2;
  struct { char axis; PK3D4PlanVector in, out; } cases[] = {
      {'x', {0, 1, 0}, {0, 0, 1}}, {'X', {0, 0, 1}, {0, -1, 0}},
      {'y', {0, 0, 1}, {1, 0, 0}}, {'Y', {1, 0, 0}, {0, 0, -1}},
      {'z', {1, 0, 0}, {0, 1, 0}}, {'Z', {0, 1, 0}, {-1, 0, 0}},
      {'q', {3, -4, 5}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    const PK3D4PlanMatrix r = AxisRotation(c.axis, q);
    ExpectNear(TransformPoint(r, c.in), c.out);
    EXPECT_EQ(r.m[15], 1);
    // A rotation by an axis and angle agrees with the single-axis one.
    if (c.axis != 'q') {
      const PK3D4PlanVector axis = (c.axis | 0x20) == 'x' ? PK3D4PlanVector(2, 0, 0)
                                   : (c.axis | 0x20) == 'y' ? PK3D4PlanVector(0, 2, 0) : PK3D4PlanVector(0, 0, 2);
      ExpectNear(TransformPoint(AxisAngleRotation(axis, q), c.in), c.out);
    }
  }
}

TEST(FourPlaneMath, ScaleActsAlongTheParentsAxesAfterTheTurn) {
  // Turned by 90 degrees about z, (1, 0, 0) lies on y: doubling x leaves it alone.
  const PK3D4PlanMatrix m = ScaleRotateTranslate({2, 1, 1}, {0, 0, k4PlanPi / 2}, {0, 0, 0});
  ExpectNear(TransformPoint(m, {1, 0, 0}), {0, 1, 0});
  ExpectNear(TransformPoint(m, {0, 1, 0}), {-2, 0, 0});
  // Order of the turns: z first, then x, then y.
  ExpectNear(TransformPoint(RotationFromAngles(k4PlanPi / 2, 0, k4PlanPi / 2), {1, 0, 0}), {0, 0, 1});
  ExpectNear(TransformPoint(RotationFromAngles(k4PlanPi / 2, k4PlanPi / 2, 0), {0, 1, 0}), {1, 0, 0});
  ExpectNear(TransformPoint(ScaleRotateTranslate({1, 1, 1}, {}, {1, 2, 3}), {0, 0, 0}), {1, 2, 3});
}

TEST(FourPlaneMath, InverseUndoesTheMatrixAndASingularOneGivesTheIdentity) {
  const PK3D4PlanMatrix m = ScaleRotateTranslate({2, 0.5, 3}, {0.3, -1.2, 2.0}, {5, -7, 11});
  ExpectIdentity(Multiply(m.Inverted(), m), 1e-12);
  ExpectIdentity(Multiply(m, m.Inverted()), 1e-12);
  // A permutation needs row swaps: the first pivot of column 0 is 0.
  PK3D4PlanMatrix p;
  for (double& e : p.m) e = 0;
  p.at(0, 1) = 1, p.at(1, 2) = 2, p.at(2, 0) = 4, p.at(3, 3) = 1;
  p.at(0, 3) = 7;
  ExpectIdentity(Multiply(p, p.Inverted()));
  PK3D4PlanMatrix singular = m;
  singular.at(1, 0) = singular.at(1, 1) = singular.at(1, 2) = singular.at(1, 3) = 0;
  singular.Invert();
  ExpectIdentity(singular, 0);
}

TEST(FourPlaneMath, AnglesComeBackFromTheirMatrix) {
  const PK3D4PlanVector cases[] = {{0.3, -1.2, 2.0}, {0, 0, 0}, {1.1, 0.2, -0.4}};
  for (const PK3D4PlanVector& a : cases) ExpectNear(AnglesFromMatrix(RotationFromAngles(a)), a, 1e-12);
  // A turn about z past -pi/2 comes back as the same turn within 0..3pi/2.
  const PK3D4PlanVector far = AnglesFromMatrix(RotationFromAngles(-0.7, 2.5, -2.9));
  ExpectNear(far, {-0.7, 2.5, -2.9 + 2 * k4PlanPi}, 1e-12);
  // Looking straight up or down: the turn about z is folded into the one about y.
  for (double ax : {k4PlanPi / 2, -k4PlanPi / 2}) {
    const PK3D4PlanVector got = AnglesFromMatrix(RotationFromAngles(ax, 0.4, 0.3));
    EXPECT_FALSE(std::isnan(got.x) || std::isnan(got.y) || std::isnan(got.z));
    EXPECT_EQ(got.z, 0);
    EXPECT_NEAR(got.x, ax, 1e-7);
    // The angles found give back the same rotation.
    const PK3D4PlanMatrix again = RotationFromAngles(got), before = RotationFromAngles(ax, 0.4, 0.3);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(again.m[i], before.m[i], 1e-7) << i;
  }
}

TEST(FourPlaneMath, HeadingAndPitchOfTheTurnedZAxis) {
  double heading, pitch;
  HeadingPitch(AxisRotation('y', 30 * k4PlanDegToRad), heading, pitch);
  EXPECT_NEAR(heading, 30, 1e-12);
  EXPECT_NEAR(pitch, 0, 1e-12);
  HeadingPitch(AxisRotation('x', 20 * k4PlanDegToRad), heading, pitch);
  EXPECT_NEAR(heading, 0, 1e-12);
  EXPECT_NEAR(pitch, 20, 1e-12);
}

TEST(FourPlaneMath, LookAtPutsTheSceneInFrontOfTheCamera) {
  // From above with up (0, 0, -1): world +x to the right, world -z up, depth = 50 - y.
  const PK3D4PlanMatrix top = LookAt({0, 50, 0}, {0, 0, 0}, {0, 0, -1}, false);
  ExpectNear(TransformPoint(top, {1, 0, 0}), {1, 0, 50});
  ExpectNear(TransformPoint(top, {0, 0, -1}), {0, 1, 50});
  ExpectNear(TransformPoint(top, {0, 10, 0}), {0, 0, 40});
  const PK3D4PlanMatrix flipped = LookAt({0, 50, 0}, {0, 0, 0}, {0, 0, -1}, true);
  ExpectNear(TransformPoint(flipped, {0, 10, 0}), {0, 0, -40});
  // Up not square to the line of sight still gives an orthonormal frame.
  const PK3D4PlanMatrix m = LookAt({3, 4, 5}, {-1, 0, 2}, {0.2, 1, 0}, false);
  const PK3D4PlanMatrix r = Product3x3(m, m.Transposed());
  ExpectIdentity(r);
  ExpectNear(TransformPoint(m, {-1, 0, 2}), {0, 0, std::sqrt(41.0)});
}

}  // namespace
