#include "PK3DLightRotation.h"

#include <cmath>

namespace PKTOOL {

namespace {

constexpr double kDegree = 0.017453292519943295;

using Matrix = double[3][3];

void Multiply(Matrix& a, const Matrix& b) {
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = r[i][j];
}

// Rotation by t radians about the unit axis (x, y, z), right-handed.
void AxisRotation(Matrix& r, double x, double y, double z, double t) {
  const double c = std::cos(t), s = std::sin(t), k = 1 - c;
  r[0][0] = c + x * x * k, r[0][1] = x * y * k - z * s, r[0][2] = x * z * k + y * s;
  r[1][0] = y * x * k + z * s, r[1][1] = c + y * y * k, r[1][2] = y * z * k - x * s;
  r[2][0] = z * x * k - y * s, r[2][1] = z * y * k + x * s, r[2][2] = c + z * z * k;
}

}  // namespace

PK3DLightRotation::PK3DLightRotation() { SetIdentity(); }

void PK3DLightRotation::SetIdentity() {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

void PK3DLightRotation::SetRotation(const double degrees[3]) {
  SetIdentity();
  double r[3][3];
  AxisRotation(r, 0, 1, 0, degrees[0] * kDegree);
  Multiply(m, r);
  AxisRotation(r, 1, 0, 0, degrees[1] * kDegree);
  Multiply(m, r);
  AxisRotation(r, 0, 0, 1, degrees[2] * kDegree);
  Multiply(m, r);
}

void PK3DLightRotation::GetRotation(double degrees[3]) const {
  // M (0, 0, 1) = (cos b sin a, -sin b, cos b cos a).
  const PK3DDirection z = TransformDirection({0, 0, 1});
  const double a = std::atan2(z.x, z.z);
  const double b = std::atan2(-z.y, std::sqrt(z.x * z.x + z.z * z.z));
  // Rx(-b) Ry(-a) M (0, 1, 0) = (-sin c, cos c, 0).
  const PK3DDirection y = TransformDirection({0, 1, 0});
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  const double ux = ca * y.x - sa * y.z, uy = y.y, uz = sa * y.x + ca * y.z;
  const double wx = ux, wy = cb * uy + sb * uz;
  const double c = std::atan2(-wx, wy);
  degrees[0] = a / kDegree;
  degrees[1] = b / kDegree;
  degrees[2] = c / kDegree;
}

PK3DDirection PK3DLightRotation::TransformDirection(const PK3DDirection& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

void PK3DLightRotation::RotateAboutAxis(const PK3DDirection& axis, double radians) {
  const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (length == 0) return;
  double r[3][3];
  AxisRotation(r, axis.x / length, axis.y / length, axis.z / length, radians);
  Multiply(m, r);
}

}  // namespace PKTOOL
