/*
 * Builds, combines and takes apart the vectors and matrices of the four-plane view. The basic
 * arithmetic is passed to pk3dlinear with the column layout fixed here, and the larger builders
 * are composed from the smaller ones. RotationFromAngles sets the order of the turns, and
 * AnglesFromMatrix reads the elements that this order produces, so the two must change together.
 * Nothing is shared between calls.
 */
#include "PK3D4PlanMath.h"

#include <cmath>
#include <utility>

#include "PK3DLinear.h"

namespace PKTOOL {

namespace {
// The elements are stored column after column.
using Layout = pk3dlinear::ColumnsFirst;
}  // namespace

double PK3D4PlanVector::Length() const { return pk3dlinear::Length(*this); }

void PK3D4PlanVector::Normalize() {
  // Zeros are written only if the helper reports failure and the length is exactly 0.
  if (!pk3dlinear::Normalize(*this) && Length() == 0.0) x = y = z = 0.0;
}

PK3D4PlanVector PK3D4PlanVector::Normalized() const {
  PK3D4PlanVector v = *this;
  v.Normalize();
  return v;
}

PK3D4PlanVector Difference(const PK3D4PlanVector& a, const PK3D4PlanVector& b) { return a - b; }

double Dot(const PK3D4PlanVector& a, const PK3D4PlanVector& b) { return pk3dlinear::Dot(a, b); }

double Dot2(const double a[2], const double b[2]) { return a[0] * b[0] + a[1] * b[1]; }

PK3D4PlanVector Cross(const PK3D4PlanVector& a, const PK3D4PlanVector& b) { return pk3dlinear::Cross(a, b); }

double Distance(const PK3D4PlanVector& a, const PK3D4PlanVector& b) { return (a - b).Length(); }

double AngleBetween(const PK3D4PlanVector& a, const PK3D4PlanVector& b) {
  // The product of the squared lengths needs just one square root to normalise both vectors. For
  // (1, 0, 0) and (1, 1, 0) it is 2, the cosine 0.7071 and the angle pi/4.
  const double g = Dot(a, a) * Dot(b, b);
  if (g == 0.0) return 0.0;
  const double c = Dot(a, b) / std::sqrt(g);
  if (c >= 1.0) return 0.0;
  if (c <= -1.0) return k4PlanPi;
  return std::acos(c);
}

PK3D4PlanMatrix::PK3D4PlanMatrix() { SetIdentity(); }

void PK3D4PlanMatrix::SetIdentity() { pk3dlinear::SetIdentity(m); }

void PK3D4PlanMatrix::Copy(const PK3D4PlanMatrix& o) { *this = o; }

// Elements are compared exactly, without tolerance: matrices that differ by rounding are unequal,
// and one holding a NaN is unequal even to itself.
bool PK3D4PlanMatrix::operator==(const PK3D4PlanMatrix& o) const {
  for (int i = 0; i < 16; ++i)
    if (m[i] != o.m[i]) return false;
  return true;
}

PK3D4PlanMatrix Multiply(const PK3D4PlanMatrix& a, const PK3D4PlanMatrix& b) {
  PK3D4PlanMatrix r;
  pk3dlinear::Multiply<Layout>(a.m, b.m, r.m);
  return r;
}

// The product is finished in a separate matrix before it is assigned, so b may be this matrix
// itself.
void PK3D4PlanMatrix::Multiply(const PK3D4PlanMatrix& b) { *this = PKTOOL::Multiply(*this, b); }

void PK3D4PlanMatrix::Transpose() {
  // Starting at c = r + 1 swaps each pair once; going over the full square would swap it back.
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 4; ++c) std::swap(m[4 * c + r], m[4 * r + c]);
}

PK3D4PlanMatrix PK3D4PlanMatrix::Transposed() const {
  PK3D4PlanMatrix t = *this;
  t.Transpose();
  return t;
}

// A singular matrix (a pivot of 0) gives the identity.
void PK3D4PlanMatrix::Invert() {
  // The caller gets no sign of failure: the result for a singular matrix looks the same as the
  // inverse of the identity.
  if (!pk3dlinear::Invert(m, m, 0.0)) SetIdentity();
}

PK3D4PlanMatrix PK3D4PlanMatrix::Inverted() const {
  PK3D4PlanMatrix r = *this;
  r.Invert();
  return r;
}

PK3D4PlanMatrix Translation(double tx, double ty, double tz) {
  PK3D4PlanMatrix r;
  r.m[12] = tx;
  r.m[13] = ty;
  r.m[14] = tz;
  return r;
}

PK3D4PlanMatrix AxisRotation(char axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  PK3D4PlanMatrix r;
  switch (axis) {
    case 'X':
    case 'x':
      pk3dlinear::SetAxisRotation<Layout>(r.m, 0, c, s);
      break;
    case 'Y':
    case 'y':
      pk3dlinear::SetAxisRotation<Layout>(r.m, 1, c, s);
      break;
    case 'Z':
    case 'z':
      pk3dlinear::SetAxisRotation<Layout>(r.m, 2, c, s);
      break;
    default:
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) r.at(row, col) = 0.0;
      break;
  }
  return r;
}

PK3D4PlanMatrix Product3x3(const PK3D4PlanMatrix& a, const PK3D4PlanMatrix& b) {
  PK3D4PlanMatrix r;
  // The size 3 limits the product to the upper block; the rest of r keeps the identity it was
  // constructed with.
  pk3dlinear::Multiply<Layout>(a.m, b.m, r.m, 3);
  return r;
}

PK3D4PlanMatrix RotationFromAngles(double ax, double ay, double az) {
  return Product3x3(AxisRotation('y', ay), Product3x3(AxisRotation('x', ax), AxisRotation('z', az)));
}

PK3D4PlanMatrix RotationFromAngles(const PK3D4PlanVector& angles) {
  return RotationFromAngles(angles.x, angles.y, angles.z);
}

PK3D4PlanMatrix ScaleRotateTranslate(const PK3D4PlanVector& scale, const PK3D4PlanVector& angles,
                                     const PK3D4PlanVector& position) {
  PK3D4PlanMatrix r = RotationFromAngles(angles);
  const double factor[3] = {scale.x, scale.y, scale.z};
  // Only the 3 x 3 part is scaled, so the position set afterwards stays as given. With scale (2,
  // 1, 1) and a quarter turn about z, the point (0, 1, 0) turns to (-1, 0, 0) and then becomes
  // (-2, 0, 0).
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r.at(row, col) *= factor[row];
  r.SetTranslation(position);
  return r;
}

// Expects a pure rotation in the 3 x 3 part, as RotationFromAngles builds it. There m9 is
// -sin(ax), m1 is cos(ax) sin(az), m5 is cos(ax) cos(az), and m8 and m10 are cos(ax) times the
// sine and cosine of ay.
PK3D4PlanVector AnglesFromMatrix(const PK3D4PlanMatrix& m) {
  // Rounding keeps cos(pi/2) a hair above 0 and may push a sine past 1: a cosine this
  // small is the gimbal lock, and the sines are clamped so that no angle comes out NaN.
  auto clamp = [](double v) { return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v); };
  const double ax = -std::asin(clamp(m.m[9]));
  const double k = std::cos(ax);
  double ay, az;
  if (std::fabs(k) < 1e-12) {
    // Here the turns about y and z act about the same line and cannot be told apart, so z gets 0
    // and y takes the whole turn.
    az = 0.0;
    ay = std::atan2(-m.m[2], m.m[0]);
  } else {
    az = std::asin(clamp(m.m[1] / k));
    ay = std::atan2(m.m[8], m.m[10]);
    // The arc sine only reaches -90 to 90 degrees; a negative m5 means the cosine of az is
    // negative. An az of 120 degrees first comes out as 60 and is mirrored to 180 - 60 = 120.
    if (m.m[5] < 0.0) az = k4PlanPi - az;
  }
  return {ax, ay, az};
}

void HeadingPitch(const PK3D4PlanMatrix& m, double& heading, double& pitch) {
  // Normalising removes any scale in the matrix. The direction (0.433, 0.5, 0.75) gives heading 30
  // and pitch -30: pitch is negative when the direction points up.
  const PK3D4PlanVector d = PK3D4PlanVector(m.m[8], m.m[9], m.m[10]).Normalized();
  heading = std::atan2(d.x, d.z) * k4PlanRadToDeg;
  pitch = -std::asin(d.y) * k4PlanRadToDeg;
}

PK3D4PlanMatrix AxisAngleRotation(const PK3D4PlanVector& axis, double angle) {
  const PK3D4PlanVector n = axis.Normalized();
  PK3D4PlanMatrix r;
  pk3dlinear::SetAxisAngleRotation<Layout>(r.m, n.x, n.y, n.z, std::cos(angle), std::sin(angle));
  return r;
}

// The up vector need not be at right angles to the line of sight, but must not be parallel to it:
// the cross product would be zero and the first two rows with it. From eye (0, 0, 5) to the origin
// with up along y, s is (1, 0, 0), v is (0, 1, 0), and the target lands at z = 5, or -5 with flip.
PK3D4PlanMatrix LookAt(const PK3D4PlanVector& eye, const PK3D4PlanVector& target,
                       const PK3D4PlanVector& up, bool flip) {
  const PK3D4PlanVector f = (target - eye).Normalized();
  const PK3D4PlanVector u = up.Normalized();
  const PK3D4PlanVector s = Cross(f, u).Normalized();
  const PK3D4PlanVector v = Cross(s, f).Normalized();
  const PK3D4PlanVector w = flip ? -f : f;
  PK3D4PlanMatrix r;
  const PK3D4PlanVector rows[3] = {s, v, w};
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) = rows[row].x;
    r.at(row, 1) = rows[row].y;
    r.at(row, 2) = rows[row].z;
  }
  // Standing on the right, the translation acts first and brings the eye to the origin before the
  // axes are turned.
  r.Multiply(Translation(-eye.x, -eye.y, -eye.z));
  return r;
}

PK3D4PlanVector TransformPoint(const PK3D4PlanMatrix& m, const PK3D4PlanVector& p) {
  return pk3dlinear::TransformPoint<Layout>(m.m, p);
}

PK3D4PlanVector TransformDirection(const PK3D4PlanMatrix& m, const PK3D4PlanVector& d) {
  return pk3dlinear::TransformDirection<Layout>(m.m, d);
}

// Each row reads all of v after earlier rows have been written, so out must not overlap v. The
// fourth component is returned undivided.
void TransformVector4(const PK3D4PlanMatrix& m, const double v[4], double out[4]) {
  for (int row = 0; row < 4; ++row)
    out[row] = m.at(row, 0) * v[0] + m.at(row, 1) * v[1] + m.at(row, 2) * v[2] + m.at(row, 3) * v[3];
}

}  // namespace PKTOOL
