#include "PK3D4PlanMath.h"

#include <cmath>
#include <utility>

namespace PKTOOL {

double PK3D4PlanVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

void PK3D4PlanVector::Normalize() {
  const double len = Length();
  if (len == 0.0) {
    x = y = z = 0.0;
    return;
  }
  x /= len;
  y /= len;
  z /= len;
}

PK3D4PlanVector PK3D4PlanVector::Normalized() const {
  PK3D4PlanVector v = *this;
  v.Normalize();
  return v;
}

PK3D4PlanVector Difference(const PK3D4PlanVector& a, const PK3D4PlanVector& b) { return a - b; }

double Dot(const PK3D4PlanVector& a, const PK3D4PlanVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double Dot2(const double a[2], const double b[2]) { return a[0] * b[0] + a[1] * b[1]; }

PK3D4PlanVector Cross(const PK3D4PlanVector& a, const PK3D4PlanVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Distance(const PK3D4PlanVector& a, const PK3D4PlanVector& b) { return (a - b).Length(); }

double AngleBetween(const PK3D4PlanVector& a, const PK3D4PlanVector& b) {
  const double g = Dot(a, a) * Dot(b, b);
  if (g == 0.0) return 0.0;
  const double c = Dot(a, b) / std::sqrt(g);
  if (c >= 1.0) return 0.0;
  if (c <= -1.0) return k4PlanPi;
  return std::acos(c);
}

PK3D4PlanMatrix::PK3D4PlanMatrix() { SetIdentity(); }

void PK3D4PlanMatrix::SetIdentity() {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void PK3D4PlanMatrix::Copy(const PK3D4PlanMatrix& o) { *this = o; }

bool PK3D4PlanMatrix::operator==(const PK3D4PlanMatrix& o) const {
  for (int i = 0; i < 16; ++i)
    if (m[i] != o.m[i]) return false;
  return true;
}

PK3D4PlanMatrix Multiply(const PK3D4PlanMatrix& a, const PK3D4PlanMatrix& b) {
  PK3D4PlanMatrix r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, col);
      r.at(row, col) = s;
    }
  return r;
}

void PK3D4PlanMatrix::Multiply(const PK3D4PlanMatrix& b) { *this = PKTOOL::Multiply(*this, b); }

void PK3D4PlanMatrix::Transpose() {
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 4; ++c) std::swap(m[4 * c + r], m[4 * r + c]);
}

PK3D4PlanMatrix PK3D4PlanMatrix::Transposed() const {
  PK3D4PlanMatrix t = *this;
  t.Transpose();
  return t;
}

// Works on the stored array as it stands: the inverse of the transpose is the transpose
// of the inverse, so the result is right whatever the storage order.
void PK3D4PlanMatrix::Invert() {
  double a[4][4], b[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m[4 * i + j];
      b[i][j] = (i == j) ? 1.0 : 0.0;
    }
  for (int k = 0; k < 4; ++k) {
    int pivot = k;
    for (int r = k + 1; r < 4; ++r)
      if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
    if (a[pivot][k] == 0.0) {
      SetIdentity();
      return;
    }
    if (pivot != k)
      for (int j = 0; j < 4; ++j) {
        std::swap(a[k][j], a[pivot][j]);
        std::swap(b[k][j], b[pivot][j]);
      }
    const double inv = 1.0 / a[k][k];
    for (int j = 0; j < 4; ++j) {
      a[k][j] *= inv;
      b[k][j] *= inv;
    }
    for (int r = 0; r < 4; ++r) {
      if (r == k) continue;
      const double f = a[r][k];
      for (int j = 0; j < 4; ++j) {
        a[r][j] -= a[k][j] * f;
        b[r][j] -= b[k][j] * f;
      }
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[4 * i + j] = b[i][j];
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
      r.at(1, 1) = c, r.at(1, 2) = -s, r.at(2, 1) = s, r.at(2, 2) = c;
      break;
    case 'Y':
    case 'y':
      r.at(0, 0) = c, r.at(0, 2) = s, r.at(2, 0) = -s, r.at(2, 2) = c;
      break;
    case 'Z':
    case 'z':
      r.at(0, 0) = c, r.at(0, 1) = -s, r.at(1, 0) = s, r.at(1, 1) = c;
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
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += a.at(row, k) * b.at(k, col);
      r.at(row, col) = s;
    }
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
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r.at(row, col) *= factor[row];
  r.SetTranslation(position);
  return r;
}

PK3D4PlanVector AnglesFromMatrix(const PK3D4PlanMatrix& m) {
  // Rounding keeps cos(pi/2) a hair above 0 and may push a sine past 1: a cosine this
  // small is the gimbal lock, and the sines are clamped so that no angle comes out NaN.
  auto clamp = [](double v) { return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v); };
  const double ax = -std::asin(clamp(m.m[9]));
  const double k = std::cos(ax);
  double ay, az;
  if (std::fabs(k) < 1e-12) {
    az = 0.0;
    ay = std::atan2(-m.m[2], m.m[0]);
  } else {
    az = std::asin(clamp(m.m[1] / k));
    ay = std::atan2(m.m[8], m.m[10]);
    if (m.m[5] < 0.0) az = k4PlanPi - az;
  }
  return {ax, ay, az};
}

void HeadingPitch(const PK3D4PlanMatrix& m, double& heading, double& pitch) {
  const PK3D4PlanVector d = PK3D4PlanVector(m.m[8], m.m[9], m.m[10]).Normalized();
  heading = std::atan2(d.x, d.z) * k4PlanRadToDeg;
  pitch = -std::asin(d.y) * k4PlanRadToDeg;
}

PK3D4PlanMatrix AxisAngleRotation(const PK3D4PlanVector& axis, double angle) {
  const PK3D4PlanVector n = axis.Normalized();
  const double x = n.x, y = n.y, z = n.z;
  const double s = std::sin(angle), c = std::cos(angle), t = 1.0 - c;
  PK3D4PlanMatrix r;
  r.at(0, 0) = c + t * x * x, r.at(0, 1) = t * x * y - s * z, r.at(0, 2) = t * x * z + s * y;
  r.at(1, 0) = t * x * y + s * z, r.at(1, 1) = c + t * y * y, r.at(1, 2) = t * y * z - s * x;
  r.at(2, 0) = t * x * z - s * y, r.at(2, 1) = t * y * z + s * x, r.at(2, 2) = c + t * z * z;
  return r;
}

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
  r.Multiply(Translation(-eye.x, -eye.y, -eye.z));
  return r;
}

PK3D4PlanVector TransformPoint(const PK3D4PlanMatrix& m, const PK3D4PlanVector& p) {
  return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
          m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
          m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

PK3D4PlanVector TransformDirection(const PK3D4PlanMatrix& m, const PK3D4PlanVector& d) {
  return {m.m[0] * d.x + m.m[4] * d.y + m.m[8] * d.z, m.m[1] * d.x + m.m[5] * d.y + m.m[9] * d.z,
          m.m[2] * d.x + m.m[6] * d.y + m.m[10] * d.z};
}

void TransformVector4(const PK3D4PlanMatrix& m, const double v[4], double out[4]) {
  for (int row = 0; row < 4; ++row)
    out[row] = m.at(row, 0) * v[0] + m.at(row, 1) * v[1] + m.at(row, 2) * v[2] + m.at(row, 3) * v[3];
}

}  // namespace PKTOOL
