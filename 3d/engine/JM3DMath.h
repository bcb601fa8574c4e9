// Vectors, 4 x 4 matrices and boxes of the 3D engine.
//
// Points are column vectors: a matrix applies to the point on its right, so
// A x B applies B first. Translation sits in the last column. Angles are kept
// in degrees and brought into -180..180 where the callers ask for it.
#pragma once

#include <cstdint>

#include "PK3DLinear.h"

namespace PKTOOL {

inline constexpr double kJM3DRadToDeg = 57.29577951308232;
inline constexpr double kJM3DDegToRad = 0.017453292519943295;

struct JM3DVector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr JM3DVector() = default;
  constexpr JM3DVector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  // Sets the three values; with unit 1 they are radians and are stored as degrees.
  void SetAngles(double a, double b, double c, int unit);
  // Each of the three values (degrees) into -180..180.
  void NormalizeAngles();
  // Length 1; a zero vector stays zero.
  void Normalize();

  double Length() const;
  double Dot(const JM3DVector& o) const { return pk3dlinear::Dot(*this, o); }
  JM3DVector Cross(const JM3DVector& o) const { return pk3dlinear::Cross(*this, o); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  JM3DVector operator+(const JM3DVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  JM3DVector operator-(const JM3DVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  JM3DVector operator*(double s) const { return {x * s, y * s, z * s}; }
  JM3DVector operator-() const { return {-x, -y, -z}; }
  JM3DVector& operator+=(const JM3DVector& o) { x += o.x; y += o.y; z += o.z; return *this; }
  bool operator==(const JM3DVector& o) const = default;
};
static_assert(sizeof(JM3DVector) == 24);

// One angle in degrees into -180..180.
double JM3DNormalizeAngle(double degrees);

class JM3DMatrix {
public:
  // The identity.
  JM3DMatrix();

  double m[4][4];

  void SetIdentity();
  // Point with translation.
  JM3DVector TransformPoint(const JM3DVector& p) const;
  // The 3 x 3 part only.
  JM3DVector TransformDirection(const JM3DVector& d) const;
  // The transposed 3 x 3 part: the inverse turn of a rotation matrix.
  JM3DVector InverseTransformDirection(const JM3DVector& d) const;

  // Identity, then (each multiplied on the right) the rotation about y by
  // angles[0], about x by angles[1] and about z by angles[2], in degrees.
  void SetRotation(const JM3DVector& angles);
  // The angles SetRotation turns back into this matrix's rotation, read from
  // the images of (0, 0, 1) and (0, 1, 0); each in -180..180.
  JM3DVector GetRotation() const;
  // Identity, the rotations (degrees), then scale and translation: points are
  // scaled first, then turned, then moved.
  void SetScaleRotateTranslate(const JM3DVector& scale, const JM3DVector& rotation,
                               const JM3DVector& translation);
  // Multiplies on the right by the rotation of angle (radians) about the axis;
  // nothing for a zero axis.
  void RotateAboutAxis(const JM3DVector& axis, double radians);

  JM3DMatrix operator*(const JM3DMatrix& o) const;
  bool operator==(const JM3DMatrix& o) const;

  // Inverse of a matrix made of rotation, scale and translation (general 4 x 4
  // inverse); false when singular.
  bool Invert(JM3DMatrix& out) const;
};
static_assert(sizeof(JM3DMatrix) == 128);

class JM3DBox {
public:
  JM3DBox() { Reset(); }
  // Empty: minimum above maximum.
  void Reset();
  void AddPoint(const JM3DVector& p) { pk3dlinear::ExtendBox(min, max, p); }
  void AddBox(const JM3DBox& o);
  bool IsEmpty() const { return min.x > max.x; }
  JM3DVector Centre() const { return (min + max) * 0.5; }
  JM3DVector Size() const { return max - min; }

  JM3DVector min;
  JM3DVector max;
};

}  // namespace PKTOOL
