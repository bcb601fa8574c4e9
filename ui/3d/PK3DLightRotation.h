// The rotation the light direction window keeps: a 3 x 3 matrix applied to
// column vectors (v' = M v). SetRotation builds it from three angles in degrees
// as the rotation about y by the first, then about x by the second, then about
// z by the third, each multiplied on the right of the one before:
// M = Ry(a0) Rx(a1) Rz(a2). GetRotation answers the angles that SetRotation
// turns back into the same matrix.
#pragma once

namespace PKTOOL {

struct PK3DDirection {
  double x = 0, y = 0, z = 0;
};

class PK3DLightRotation {
 public:
  PK3DLightRotation();  // identity

  void SetIdentity();
  void SetRotation(const double degrees[3]);
  // Angles in degrees: the first two from the image of (0, 0, 1), the third
  // from the image of (0, 1, 0) with the first two turned back.
  void GetRotation(double degrees[3]) const;
  PK3DDirection TransformDirection(const PK3DDirection& v) const;
  // Multiplies on the right by the rotation of that angle (radians) about the
  // axis; a zero axis changes nothing.
  void RotateAboutAxis(const PK3DDirection& axis, double radians);

  double m[3][3];
};

}  // namespace PKTOOL
