/*
 * Supplies the angle, matrix and box arithmetic of the engine on top of the pk3dlinear templates.
 * Layout hands the storage order of the matrices to those templates, and reading with the other
 * order gives the transpose. SetRotation composes three axis turns, SetScaleRotateTranslate builds
 * on it, and GetRotation takes such a matrix apart again with the inverse turns. Boxes grow from
 * an inverted empty state, which AddBox has to recognise before it merges.
 */
#include "JM3DMath.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace PKTOOL {

void JM3DVector::SetAngles(double a, double b, double c, int unit) {
  const double k = unit == 1 ? kJM3DRadToDeg : 1.0;
  x = a * k;
  y = b * k;
  z = c * k;
}

// fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
// enough: 550 becomes 190 and then -170. Both 180 and -180 stay as they are, and infinity or NaN
// gives 0.
double JM3DNormalizeAngle(double d) {
  if (!std::isfinite(d)) return 0.0;
  d = std::fmod(d, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

void JM3DVector::NormalizeAngles() {
  x = JM3DNormalizeAngle(x);
  y = JM3DNormalizeAngle(y);
  z = JM3DNormalizeAngle(z);
}

double JM3DVector::Length() const { return pk3dlinear::Length(*this); }

void JM3DVector::Normalize() { pk3dlinear::Normalize(*this); }

JM3DMatrix::JM3DMatrix() { SetIdentity(); }

// The elements are stored row after row.
using Layout = pk3dlinear::RowsFirst;

void JM3DMatrix::SetIdentity() { pk3dlinear::SetIdentity(&m[0][0]); }

JM3DVector JM3DMatrix::TransformPoint(const JM3DVector& p) const {
  return pk3dlinear::TransformPoint<Layout>(&m[0][0], p);
}

JM3DVector JM3DMatrix::TransformDirection(const JM3DVector& d) const {
  return pk3dlinear::TransformDirection<Layout>(&m[0][0], d);
}

// Read with the other storage order, the matrix is its own transpose.
JM3DVector JM3DMatrix::InverseTransformDirection(const JM3DVector& d) const {
  return pk3dlinear::TransformDirection<pk3dlinear::ColumnsFirst>(&m[0][0], d);
}

JM3DMatrix JM3DMatrix::operator*(const JM3DMatrix& o) const {
  JM3DMatrix r;
  pk3dlinear::Multiply<Layout>(&m[0][0], &o.m[0][0], &r.m[0][0]);
  return r;
}

bool JM3DMatrix::operator==(const JM3DMatrix& o) const {
  return std::memcmp(m, o.m, sizeof(m)) == 0;
}

namespace {

// The turn about axis 0 (x), 1 (y) or 2 (z) by an angle in degrees.
JM3DMatrix AxisTurn(int axis, double deg) {
  JM3DMatrix r;
  pk3dlinear::SetAxisRotation<Layout>(&r.m[0][0], axis, std::cos(deg * kJM3DDegToRad), std::sin(deg * kJM3DDegToRad));
  return r;
}

JM3DMatrix RotationX(double deg) { return AxisTurn(0, deg); }
JM3DMatrix RotationY(double deg) { return AxisTurn(1, deg); }
JM3DMatrix RotationZ(double deg) { return AxisTurn(2, deg); }

}  // namespace

void JM3DMatrix::SetRotation(const JM3DVector& a) {
  *this = RotationY(a.x) * RotationX(a.y) * RotationZ(a.z);
}

JM3DVector JM3DMatrix::GetRotation() const {
  // The bank turns about z and leaves (0, 0, 1) alone, so f depends on heading and pitch only.
  // hypot is never negative, which keeps the pitch in -90..90: angles (0, 120, 0) come back as
  // pitch 60 with half turns for heading and bank.
  const JM3DVector f = TransformDirection({0, 0, 1});
  const JM3DVector u = TransformDirection({0, 1, 0});
  const double heading = std::atan2(f.x, f.z);
  const double pitch = std::atan2(-f.y, std::hypot(f.x, f.z));
  // Undo heading and pitch on the image of the up axis; what is left is the bank.
  const JM3DMatrix undo = RotationX(-pitch * kJM3DRadToDeg) * RotationY(-heading * kJM3DRadToDeg);
  const JM3DVector b = undo.TransformDirection(u);
  const double bank = std::atan2(-b.x, b.y);
  JM3DVector r;
  r.SetAngles(heading, pitch, bank, 1);
  r.NormalizeAngles();
  return r;
}

void JM3DMatrix::SetScaleRotateTranslate(const JM3DVector& scale, const JM3DVector& rotation,
                                         const JM3DVector& translation) {
  SetRotation(rotation);
  // Scales the columns, not the rows, which is the product rotation x scale. SetRotation must come
  // first, as it replaces the whole matrix.
  for (int r = 0; r < 3; ++r) {
    m[r][0] *= scale.x;
    m[r][1] *= scale.y;
    m[r][2] *= scale.z;
  }
  m[0][3] = translation.x;
  m[1][3] = translation.y;
  m[2][3] = translation.z;
}

void JM3DMatrix::RotateAboutAxis(const JM3DVector& axisIn, double radians) {
  JM3DVector a = axisIn;
  if (a.Length() == 0.0) return;
  a.Normalize();
  JM3DMatrix r;
  pk3dlinear::SetAxisAngleRotation<Layout>(&r.m[0][0], a.x, a.y, a.z, std::cos(radians), std::sin(radians));
  *this = *this * r;
}

bool JM3DMatrix::Invert(JM3DMatrix& out) const {
  // A pivot this small stands for a matrix that has lost a dimension.
  return pk3dlinear::Invert(&m[0][0], &out.m[0][0], 1e-300);
}

void JM3DBox::Reset() {
  const double big = std::numeric_limits<double>::max();
  min = {big, big, big};
  max = {-big, -big, -big};
}

void JM3DBox::AddBox(const JM3DBox& o) {
  // The corners of an empty box are the largest doubles with swapped signs; added as points they
  // would stretch this box over the whole range.
  if (o.IsEmpty()) return;
  AddPoint(o.min);
  AddPoint(o.max);
}

}  // namespace PKTOOL
