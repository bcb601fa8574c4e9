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

double JM3DVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

void JM3DVector::Normalize() {
  const double len = Length();
  if (len > 0.0 && std::isfinite(len)) {
    x /= len;
    y /= len;
    z /= len;
  }
}

JM3DMatrix::JM3DMatrix() { SetIdentity(); }

void JM3DMatrix::SetIdentity() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}

JM3DVector JM3DMatrix::TransformPoint(const JM3DVector& p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

JM3DVector JM3DMatrix::TransformDirection(const JM3DVector& d) const {
  return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z,
          m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
          m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
}

JM3DVector JM3DMatrix::InverseTransformDirection(const JM3DVector& d) const {
  return {m[0][0] * d.x + m[1][0] * d.y + m[2][0] * d.z,
          m[0][1] * d.x + m[1][1] * d.y + m[2][1] * d.z,
          m[0][2] * d.x + m[1][2] * d.y + m[2][2] * d.z};
}

JM3DMatrix JM3DMatrix::operator*(const JM3DMatrix& o) const {
  JM3DMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

bool JM3DMatrix::operator==(const JM3DMatrix& o) const {
  return std::memcmp(m, o.m, sizeof(m)) == 0;
}

namespace {

JM3DMatrix RotationY(double deg) {
  JM3DMatrix r;
  const double c = std::cos(deg * kJM3DDegToRad), s = std::sin(deg * kJM3DDegToRad);
  r.m[0][0] = c;  r.m[0][2] = s;
  r.m[2][0] = -s; r.m[2][2] = c;
  return r;
}

JM3DMatrix RotationX(double deg) {
  JM3DMatrix r;
  const double c = std::cos(deg * kJM3DDegToRad), s = std::sin(deg * kJM3DDegToRad);
  r.m[1][1] = c; r.m[1][2] = -s;
  r.m[2][1] = s; r.m[2][2] = c;
  return r;
}

JM3DMatrix RotationZ(double deg) {
  JM3DMatrix r;
  const double c = std::cos(deg * kJM3DDegToRad), s = std::sin(deg * kJM3DDegToRad);
  r.m[0][0] = c; r.m[0][1] = -s;
  r.m[1][0] = s; r.m[1][1] = c;
  return r;
}

}  // namespace

void JM3DMatrix::SetRotation(const JM3DVector& a) {
  *this = RotationY(a.x) * RotationX(a.y) * RotationZ(a.z);
}

JM3DVector JM3DMatrix::GetRotation() const {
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
  const double c = std::cos(radians), s = std::sin(radians), t = 1.0 - c;
  JM3DMatrix r;
  r.m[0][0] = t * a.x * a.x + c;
  r.m[0][1] = t * a.x * a.y - s * a.z;
  r.m[0][2] = t * a.x * a.z + s * a.y;
  r.m[1][0] = t * a.x * a.y + s * a.z;
  r.m[1][1] = t * a.y * a.y + c;
  r.m[1][2] = t * a.y * a.z - s * a.x;
  r.m[2][0] = t * a.x * a.z - s * a.y;
  r.m[2][1] = t * a.y * a.z + s * a.x;
  r.m[2][2] = t * a.z * a.z + c;
  *this = *this * r;
}

bool JM3DMatrix::Invert(JM3DMatrix& out) const {
  // Gauss-Jordan with partial pivoting.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m[i][j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (std::fabs(a[pivot][col]) < 1e-300) return false;
    if (pivot != col)
      for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
    const double inv = 1.0 / a[col][col];
    for (int j = 0; j < 8; ++j) a[col][j] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const double f = a[r][col];
      if (f == 0.0) continue;
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = a[i][j + 4];
  return true;
}

void JM3DBox::Reset() {
  const double big = std::numeric_limits<double>::max();
  min = {big, big, big};
  max = {-big, -big, -big};
}

void JM3DBox::AddPoint(const JM3DVector& p) {
  if (p.x < min.x) min.x = p.x;
  if (p.y < min.y) min.y = p.y;
  if (p.z < min.z) min.z = p.z;
  if (p.x > max.x) max.x = p.x;
  if (p.y > max.y) max.y = p.y;
  if (p.z > max.z) max.z = p.z;
}

void JM3DBox::AddBox(const JM3DBox& o) {
  if (o.IsEmpty()) return;
  AddPoint(o.min);
  AddPoint(o.max);
}

}  // namespace PKTOOL
