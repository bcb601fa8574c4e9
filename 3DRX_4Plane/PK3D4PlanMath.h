// The four-plane view's own small 3D math: a vector of three doubles and a 4 x 4
// matrix of doubles, kept apart from the main program's 3D engine.
//
// Matrices are stored column-major: the element of row r and column c is m[4c + r].
// Points are column vectors, so a point p is transformed as M (p, 1) and A x B applies
// B first. The translation lies in m[12], m[13], m[14]. Angles are radians unless a
// function says degrees.
#pragma once

namespace PKTOOL {

inline constexpr double k4PlanDegToRad = 0.017453292519943295;
inline constexpr double k4PlanRadToDeg = 57.29577951308232;
inline constexpr double k4PlanPi = 3.141592653589793;

struct PK3D4PlanVector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr PK3D4PlanVector() = default;
  constexpr PK3D4PlanVector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  // Length 1; a vector of length 0 becomes (0, 0, 0).
  void Normalize();
  PK3D4PlanVector Normalized() const;
  double Length() const;

  PK3D4PlanVector operator+(const PK3D4PlanVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  PK3D4PlanVector operator-(const PK3D4PlanVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  PK3D4PlanVector operator*(double s) const { return {x * s, y * s, z * s}; }
  PK3D4PlanVector operator-() const { return {-x, -y, -z}; }
  bool operator==(const PK3D4PlanVector& o) const = default;
};

// a - b.
PK3D4PlanVector Difference(const PK3D4PlanVector& a, const PK3D4PlanVector& b);
double Dot(const PK3D4PlanVector& a, const PK3D4PlanVector& b);
// The dot product of two pairs of doubles.
double Dot2(const double a[2], const double b[2]);
PK3D4PlanVector Cross(const PK3D4PlanVector& a, const PK3D4PlanVector& b);
double Distance(const PK3D4PlanVector& a, const PK3D4PlanVector& b);
// The angle between a and b in radians: 0 when either is zero, clamped to 0..pi where
// rounding pushes the cosine past +-1.
double AngleBetween(const PK3D4PlanVector& a, const PK3D4PlanVector& b);

struct PK3D4PlanMatrix {
  double m[16];

  // The identity.
  PK3D4PlanMatrix();

  double& at(int row, int col) { return m[4 * col + row]; }
  double at(int row, int col) const { return m[4 * col + row]; }

  void SetIdentity();
  void Copy(const PK3D4PlanMatrix& o);
  // this = this x b.
  void Multiply(const PK3D4PlanMatrix& b);
  void Transpose();
  PK3D4PlanMatrix Transposed() const;
  // Inverse by Gauss-Jordan elimination with partial pivoting; a singular matrix gives
  // the identity.
  void Invert();
  PK3D4PlanMatrix Inverted() const;
  // The translation column (m12, m13, m14).
  PK3D4PlanVector GetTranslation() const { return {m[12], m[13], m[14]}; }
  void SetTranslation(const PK3D4PlanVector& t) { m[12] = t.x; m[13] = t.y; m[14] = t.z; }

  bool operator==(const PK3D4PlanMatrix& o) const;
};

// a x b.
PK3D4PlanMatrix Multiply(const PK3D4PlanMatrix& a, const PK3D4PlanMatrix& b);
PK3D4PlanMatrix Translation(double tx, double ty, double tz);
// Rotation about the axis named by 'X'/'x', 'Y'/'y' or 'Z'/'z'; any other letter gives a
// matrix whose 3 x 3 part is zero (m15 still 1).
PK3D4PlanMatrix AxisRotation(char axis, double angle);
// The 3 x 3 product of a and b, with a zero translation and m15 = 1.
PK3D4PlanMatrix Product3x3(const PK3D4PlanMatrix& a, const PK3D4PlanMatrix& b);
// Ry(ay) Rx(ax) Rz(az): applied to a point, first about z, then x, then y.
PK3D4PlanMatrix RotationFromAngles(double ax, double ay, double az);
PK3D4PlanMatrix RotationFromAngles(const PK3D4PlanVector& angles);
// T(position) S(scale) R(angles), the scale applied to the rows: points are turned
// first and then scaled along the parent's axes.
PK3D4PlanMatrix ScaleRotateTranslate(const PK3D4PlanVector& scale, const PK3D4PlanVector& angles,
                                     const PK3D4PlanVector& position);
// The angles RotationFromAngles turns back into the rotation part of m.
PK3D4PlanVector AnglesFromMatrix(const PK3D4PlanMatrix& m);
// Heading and pitch in degrees of the direction into which m turns the z axis.
void HeadingPitch(const PK3D4PlanMatrix& m, double& heading, double& pitch);
// Rotation by angle about an axis (normalised first).
PK3D4PlanMatrix AxisAngleRotation(const PK3D4PlanVector& axis, double angle);
// The view matrix of a camera at eye looking at target: camera x right, y up and z
// forward (backward with flip).
PK3D4PlanMatrix LookAt(const PK3D4PlanVector& eye, const PK3D4PlanVector& target,
                       const PK3D4PlanVector& up, bool flip);
// m (p, 1).
PK3D4PlanVector TransformPoint(const PK3D4PlanMatrix& m, const PK3D4PlanVector& p);
// The 3 x 3 part of m applied to d.
PK3D4PlanVector TransformDirection(const PK3D4PlanMatrix& m, const PK3D4PlanVector& d);
// m v for a four-component v (x, y, z, w); the result is written to out[4].
void TransformVector4(const PK3D4PlanMatrix& m, const double v[4], double out[4]);

}  // namespace PKTOOL
