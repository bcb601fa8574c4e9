// The scene's operations for the four-plane view's drags and controls.
#include <cmath>

#include "PK3D4PlanScene.h"

namespace PKTOOL {

namespace {

// The first three elements of column c. For an inverse view matrix these are the pane's own axes
// expressed in world coordinates.
PK3D4PlanVector Column(const PK3D4PlanMatrix& m, int c) { return {m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]}; }

}  // namespace

// The distance grows in proportion to the focal length: with focal equal to k4PlanFocal and a
// distanceCoef of 1 it is 100, with twice the focal 200.
double PK3D4PlanScene::CoefDistance() const { return focal / k4PlanFocal * distanceCoef * 100.0; }

// Turns the eye about the target, around an axis lying in the pane at right angles to the drag.
// The target stays put and the distance is kept, except where the eye settles at a pole. The views
// are marked dirty even when the move is refused.
void PK3D4PlanScene::Orbit(int index, double dx, double dy) {
  viewsDirty = 1;
  const PK3D4PlanVector ax = Column(inverseViews[index], 0).Normalized();
  const PK3D4PlanVector ay = Column(inverseViews[index], 1).Normalized();
  const PK3D4PlanVector axis = ax * dy - ay * dx;
  // The pane axes are unit vectors at right angles, so the axis length is the drag length: (30,
  // 40) gives 50 * 0.005 = 0.25 radians.
  const double angle = axis.Length() * 0.005;
  PK3D4PlanVector candidate = target + TransformDirection(AxisAngleRotation(axis, angle), eye - target);
  // Behind the target the orbit may not carry the eye across the target's x.
  if (target.z - candidate.z > 0) {
    // With the target at x 0, an eye moving from x -1 to x 2 has before 1 and after -2; if dx is
    // positive the whole move is dropped and the eye stays where it was.
    const double before = target.x - eye.x, after = target.x - candidate.x;
    if ((after < 0 && before >= 0 && dx > 0) || (after > 0 && before <= 0 && dx < 0)) return;
  }
  // Near a pole the eye settles straight above or below the target.
  const PK3D4PlanVector u = PK3D4PlanVector(baseUp.x, baseUp.z, 0).Normalized();
  // Only the horizontal parts (x, z) of the base up vector and of the eye's offset are compared;
  // 0.99 means within about 8 degrees. If either part is zero, Normalized gives a zero vector,
  // along is 0 and nothing snaps.
  const PK3D4PlanVector v = PK3D4PlanVector(candidate.x - target.x, candidate.z - target.z, 0).Normalized();
  const double uv[2] = {u.x, u.y}, vv[2] = {v.x, v.y};
  const double along = Dot2(uv, vv), d = CoefDistance();
  // The side is judged by the eye before this move, and the snap uses CoefDistance, not the
  // present distance.
  if (eye.y > target.y && along >= 0.99) candidate = {target.x, target.y + d, target.z};
  else if (eye.y < target.y && along <= -0.99) candidate = {target.x, target.y - d, target.z};
  eye = candidate;
}

// Places the eye at CoefDistance from the target for one of six directions, refined by a point in
// the pane. At point (0, 0), kinds 0 and 1 put the eye on the -x and +x side of the target, 2 and
// 3 on -y and +y, 4 and 5 on -z and +z. Another kind acts like 5 at its centre.
void PK3D4PlanScene::TurnTo(int kind, const double point[2]) {
  viewsDirty = 1;
  const double beta = bank * k4PlanDegToRad, cb = std::cos(beta), sb = std::sin(beta);
  // Turning the point back by the bank angle and dividing by the focal length gives the slopes of
  // the sight ray across and up.
  const double u = (cb * point[0] + sb * point[1]) / focal, v = (cb * point[1] - sb * point[0]) / focal;
  double p = 0, h = 0;
  switch (kind) {
    case 0:
      p = std::atan2(v, 1.0);
      h = std::atan2(1.0, std::cos(p) * u);
      break;
    case 1:
      p = std::atan2(v, 1.0);
      h = -std::atan2(1.0, -std::cos(p) * u);
      break;
    case 2:
      p = std::atan2(-1.0, v);
      // The arc tangent runs past the vertical for v below 0; holding it at -pi/2 keeps the eye
      // straight below the target. Kind 3 does the same above it.
      if (p < -k4PlanPi / 2) p = -k4PlanPi / 2;
      break;
    case 3:
      p = -std::atan2(-1.0, -v);
      if (p > k4PlanPi / 2) p = k4PlanPi / 2;
      break;
    case 4:
      p = std::atan2(v, 1.0);
      h = std::atan2(-std::cos(p) * u, 1.0) + k4PlanPi;
      break;
    case 5:
      p = std::atan2(v, 1.0);
      h = -std::atan2(std::cos(p) * u, 1.0);
      break;
    default:
      break;
  }
  const double cp = std::cos(p), sp = std::sin(p), ch = std::cos(h), shh = std::sin(h);
  PK3D4PlanMatrix r;
  // With p and h at 0 this is diag(1, 1, -1). The columns are orthonormal for other angles too, so
  // the transpose below serves as the inverse.
  const PK3D4PlanVector columns[3] = {{ch, sp * shh, cp * shh}, {0, cp, -sp}, {shh, -ch * sp, -ch * cp}};
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = columns[c].x;
    r.at(1, c) = columns[c].y;
    r.at(2, c) = columns[c].z;
  }
  if (bank != 0) r = Multiply(AxisRotation('Z', beta), r);
  const PK3D4PlanVector back = TransformDirection(r.Transposed(), {0, 0, CoefDistance()});
  SetEyeTarget(target - back, target, nullptr);
}

// Fills out with a minimum and maximum for x, y and z, then for size. Each position range is a
// centre plus or minus h, and h shrinks as zoom grows, so zoom must not be 0.
void PK3D4PlanScene::GetMoveRanges(bool cameraMode, const PK3D4PlanObject* object, double zoom, double out[8]) const {
  const double d = CoefDistance();
  if (cameraMode || !object) {
    const int s = paneScale[0] / 2;
    const double z = nearDistance / (1.0 - d);
    const PK3D4PlanVector q = TransformPoint(inverseViews[0], {s * z / focal, 0, z});
    const double h = 0.02 / zoom * q.Length();
    const PK3D4PlanVector centre = Column(inverseViews[0], 2) * -d;
    const double c[3] = {centre.x, centre.y, centre.z};
    for (int i = 0; i < 3; ++i) out[2 * i] = c[i] - h, out[2 * i + 1] = c[i] + h;
    out[6] = out[7] = 0.0;
    return;
  }
  double r = 1.0;
  // The ranges are in the parent's units, so the x scales of all ancestors are multiplied up and
  // divided out below.
  for (const PK3D4PlanObject* a = object->m_parent; a; a = a->m_parent) r *= a->m_scale.x;
  PK3D4PlanVector projected;
  ProjectWorld(0, object->m_world.GetTranslation(), projected);
  const int s = paneScale[0] / 40;
  const double z = nearDistance / (1.0 - projected.z);
  const PK3D4PlanVector q = TransformPoint(inverseViews[0], {s * z / focal, 0, z});
  const double h = 0.02 / zoom * Distance(q, target) / r;
  const PK3D4PlanVector parentOrigin = object->m_parent ? object->m_parent->m_world.GetTranslation() : PK3D4PlanVector();
  const PK3D4PlanVector c = TransformPoint(views[0], eye - target + parentOrigin);
  const double cc[3] = {c.x, c.y, c.z};
  for (int i = 0; i < 3; ++i) out[2 * i] = -cc[i] / r - h, out[2 * i + 1] = -cc[i] / r + h;
  PK3D4PlanBox box;
  object->ComputeKeyBounds(box);
  // An empty box has its minimum above its maximum and no usable extent, so a cube of side 2
  // stands in for it.
  const PK3D4PlanVector extent = box.IsEmpty() ? PK3D4PlanVector(2, 2, 2) : box.max - box.min;
  const double n = 400.0 / extent.Length(), l = object->m_sizeReference.x;
  // The size range is logarithmic and 100 wide, because the factor 0.01 lowers the logarithm by 2.
  // An extent of length 400 with reference 1 gives -100 to 0.
  out[6] = 50.0 * std::log10(0.01 * n / l);
  out[7] = 50.0 * std::log10(n / l);
}

// Turns an object about an axis of the pane, 0.01 radians per unit of drag: a = 30, b = 40 turns
// by 0.5. An index out of range is ignored.
void PK3D4PlanScene::RotateObjectByDrag(int index, int objectIndex, double a, double b) {
  if (objectIndex < 0 || size_t(objectIndex) >= objects.size()) return;
  PK3D4PlanObject& o = *objects[objectIndex];
  const PK3D4PlanVector axis = TransformDirection(inverseViews[index], {b, a, 0});
  const double angle = 0.01 * std::sqrt(a * a + b * b);
  // The drag's turn stands on the left, so it follows the object's present rotation. The product
  // is taken apart into angles again because SetTransform stores angles, not a matrix.
  const PK3D4PlanMatrix m = Multiply(AxisAngleRotation(axis, angle), RotationFromAngles(o.m_rotation));
  o.SetTransform(o.m_scale, AnglesFromMatrix(m), o.m_position);
}

void PK3D4PlanScene::KeepScales() {
  // Unselected objects keep the value of an earlier call.
  for (PK3D4PlanObject* o : objects)
    if (o->m_selected) o->m_scaleAtDragStart = o->m_scale;
}

}  // namespace PKTOOL
