/*
 * Keeps the camera, the four view matrices and the object list, and turns object vertices into
 * projected points for the panes. Changes are only marked, by viewsDirty for the camera and by
 * m_projectionDirty and m_hullDirty for objects; Update then rebuilds the views first and projects
 * what the marks call for. View 0 is the perspective camera, while views 1 to 3 are orthographic
 * and look along the axes. Until Update has run, functions that use views or inverseViews do not
 * yet see a changed camera.
 */
#include "PK3D4PlanScene.h"

#include <cmath>
#include <new>

namespace PKTOOL {

namespace {

// The up direction perpendicular to the line of sight f: from the world's y axis, or,
// when the camera looks straight up or down, from the horizontal part of fallback.
PK3D4PlanVector PerpendicularUp(const PK3D4PlanVector& f, const PK3D4PlanVector& fallback) {
  PK3D4PlanVector candidate =
      (f.x != 0.0 || f.z != 0.0) ? PK3D4PlanVector(0, 1, 0) : PK3D4PlanVector(fallback.x, 0, fallback.z);
  // A camera turned straight up or down from a level one has no horizontal up to keep:
  // world -z is up on the screen then, as for the default camera.
  if (candidate.x == 0.0 && candidate.y == 0.0 && candidate.z == 0.0) candidate = {0, 0, -1};
  // Two cross products drop the part of the candidate that lies along f: looking straight down
  // with fallback (0, 0, -1), s is (1, 0, 0) and the result (0, 0, -1).
  const PK3D4PlanVector s = Cross(f, candidate).Normalized();
  return Cross(s, f).Normalized();
}

// Rounding can push a cosine slightly past 1, for which acos gives NaN.
double Clamp1(double c) { return c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c); }

}  // namespace

PK3D4PlanScene::PK3D4PlanScene() : focal(k4PlanFocal) { ResetCamera(); }

// The scene owns its objects through this list; m_children does not own them, so a child is not
// deleted a second time through its parent.
PK3D4PlanScene::~PK3D4PlanScene() {
  for (PK3D4PlanObject*& o : objects) {
    delete o;
    o = nullptr;
  }
}

void PK3D4PlanScene::UpdateViews() {
  const PK3D4PlanVector f = (target - eye).Normalized();
  // The former baseUp is the fallback, so a camera tilted to the vertical keeps the horizontal
  // part of its up direction. Bank goes into up alone; stored in baseUp, it could add up from one
  // update to the next.
  baseUp = PerpendicularUp(f, baseUp);
  up = TransformDirection(AxisAngleRotation(f, bank * k4PlanDegToRad), baseUp).Normalized();
  views[0] = LookAt(eye, target, up, false);
  inverseViews[0] = views[0].Inverted();
  double d = Distance(eye, target);
  // With eye and target together, the plan cameras would sit on the very origin they look at.
  if (d == 0.0) d = 1.0;
  const PK3D4PlanVector origin;
  // The top view looks along y, so y cannot be its up direction; world -z is up on the screen
  // instead.
  views[1] = LookAt({0, d, 0}, origin, {0, 0, -1}, false);
  views[2] = LookAt({0, 0, d}, origin, {0, 1, 0}, false);
  views[3] = LookAt({d, 0, 0}, origin, {0, 1, 0}, false);
  for (int i = 1; i < 4; ++i) inverseViews[i] = views[i].Inverted();
}

void PK3D4PlanScene::SetEyeTarget(const PK3D4PlanVector& e, const PK3D4PlanVector& t, const double* distance) {
  eye = e;
  target = t;
  viewsDirty = 1;
  // The near plane lies at 1% of the viewing distance, e.g. 0.5 at 50.
  nearDistance = 0.01 * (distance ? *distance : Distance(t, e));
}

void PK3D4PlanScene::ApplyDistanceCoef() {
  // At focal length k4PlanFocal and coefficient 0.5 this is 50. Doubling the focal length doubles
  // the distance, so things at the target keep their projected size.
  const double d = focal / k4PlanFocal * distanceCoef * 100.0;
  const PK3D4PlanVector e = target + (eye - target).Normalized() * d;
  SetEyeTarget(e, target, &d);
}

PK3D4PlanVector PK3D4PlanScene::TransformByView(int index, const PK3D4PlanVector& p) const {
  return TransformPoint(views[index], p);
}

// The projection shared by the scene and the per-object pass.
static bool ProjectPoint(bool orthographic, const PK3D4PlanVector& c, double focal, double nearDistance,
                         PK3D4PlanVector& out, double* inverseZ) {
  // Orthographic points are never rejected, whichever side of the near plane they lie on.
  if (orthographic) {
    out = {c.x * k4PlanOrthoScale, c.y * k4PlanOrthoScale, (c.z - nearDistance) / c.z};
    if (inverseZ) *inverseZ = 1.0;
    return true;
  }
  if (c.z < nearDistance) {
    out = {};
    if (inverseZ) *inverseZ = 0.0;
    return false;
  }
  const double w = 1.0 / c.z;
  // Depth runs from 0 at the near plane towards 1 at infinity: with nearDistance 0.5, z = 1 gives
  // 0.5 and z = 50 gives 0.99.
  out = {c.x * focal * w, c.y * focal * w, (c.z - nearDistance) * w};
  if (inverseZ) *inverseZ = w;
  return true;
}

bool PK3D4PlanScene::ProjectCamera(bool orthographic, const PK3D4PlanVector& c, PK3D4PlanVector& out,
                                   double* inverseZ) const {
  return ProjectPoint(orthographic, c, focal, nearDistance, out, inverseZ);
}

bool PK3D4PlanScene::ProjectWorld(int index, const PK3D4PlanVector& p, PK3D4PlanVector& out,
                                  PK3D4PlanVector* cameraPoint) const {
  const PK3D4PlanVector c = TransformByView(index, p);
  if (cameraPoint) *cameraPoint = c;
  return ProjectCamera(index != 0, c, out);
}

bool PK3D4PlanScene::ProjectDirection(const PK3D4PlanVector& d, PK3D4PlanVector& out) const {
  const PK3D4PlanVector c = TransformDirection(views[0], d);
  // The result is the direction's vanishing point, which one parallel to the screen or pointing
  // backwards does not have. Depth 1.0 is the limit at infinity, so Unproject cannot take this
  // point back.
  if (c.z <= 1e-10) return false;
  out = {focal * c.x / c.z, focal * c.y / c.z, 1.0};
  return true;
}

PK3D4PlanVector PK3D4PlanScene::Unproject(int index, const PK3D4PlanVector& q) const {
  // Inverse of the depth formula: nearDistance 0.5 and depth 0.99 give z = 50. The depth must not
  // be 1, which would divide by zero.
  const double z = nearDistance / (1.0 - q.z);
  const PK3D4PlanVector c = index == 0 ? PK3D4PlanVector(q.x * z / focal, q.y * z / focal, z)
                                       : PK3D4PlanVector(q.x / k4PlanOrthoScale, q.y / k4PlanOrthoScale, z);
  return TransformPoint(inverseViews[index], c);
}

bool PK3D4PlanScene::NearCrossing(double z0, double z1, double& t) const {
  // The strict comparisons keep z1 - z0 from being 0, and a segment that merely touches the plane
  // does not cross it. With nearDistance 0.5, z0 = 0 and z1 = 2 give t = 0.25.
  const bool crosses = (z0 < nearDistance && z1 > nearDistance) || (z0 > nearDistance && z1 < nearDistance);
  if (!crosses) return false;
  t = (nearDistance - z0) / (z1 - z0);
  return true;
}

// The frame corner in view 0's camera space.
static PK3D4PlanVector FrameCornerInCamera(const PK3D4PlanScene& s, int corner, int w, int h) {
  const double d = Distance(s.target, s.eye);
  const double m = w < h ? w : h;
  if (!(m > 0)) return {0, 0, d};  // a page without a size: the frame shrinks to its centre
  // Sized at the target's depth so that the shorter side projects to -1..1: a 200 x 100 page
  // reaches 2 in x and 1 in y.
  const double hx = d / s.focal * w / m, hy = d / s.focal * h / m;
  switch (corner) {
    case 0: return {hx, hy, d};
    case 1: return {-hx, hy, d};
    case 2: return {-hx, -hy, d};
    case 3: return {hx, -hy, d};
    default: return {0, 0, d};
  }
}

PK3D4PlanVector PK3D4PlanScene::FrameCorner(int corner, int w, int h) const {
  return TransformPoint(inverseViews[0], FrameCornerInCamera(*this, corner, w, h));
}

PK3D4PlanVector PK3D4PlanScene::PannedFrameCorner(int corner, int w, int h) const {
  const PK3D4PlanVector c = TransformPoint(views[0], target);
  const double px = c.x * focal / c.z, py = c.y * focal / c.z, pz = (c.z - nearDistance) / c.z;
  // nearDistance / (1 - pz) is c.z again, so k converts projected units to camera units at the
  // target's depth.
  const double k = nearDistance / (1.0 - pz) / focal;
  PK3D4PlanVector cam = FrameCornerInCamera(*this, corner, w, h);
  cam.x -= k * (px + panCentre[0].x);
  cam.y -= k * (py + panCentre[0].y);
  return TransformPoint(inverseViews[0], cam);
}

void PK3D4PlanScene::GetViewAngles(double& heading, double& pitch) const {
  const PK3D4PlanVector d = target - eye;
  const PK3D4PlanVector flat = PK3D4PlanVector(d.x, 0, d.z).Normalized();
  const double h[2] = {flat.x, flat.z}, back[2] = {0.0, -1.0};
  // Heading is measured from world -z and is negative towards +x: a line of sight along (1, 0, 0)
  // gives -pi/2. Pitch is the angle to the horizontal, negative unless the line of sight rises.
  heading = std::acos(Clamp1(Dot2(h, back)));
  if (d.x >= 0.0) heading = -heading;
  pitch = std::acos(Clamp1(Dot(d.Normalized(), flat)));
  if (!(d.y > 0.0)) pitch = -pitch;
}

void PK3D4PlanScene::ResetCamera() {
  nearDistance = 0.5;
  viewsDirty = 1;
  distanceCoef = 0.5;
  focal = k4PlanFocal;
  eye = k4PlanDefaultEye;
  target = {};
  bank = 0.0;
  // The line of sight is reversed here, which does not change the result: it enters both cross
  // products and the signs cancel.
  baseUp = PerpendicularUp((eye - target).Normalized(), {0, 0, -1});
  for (int i = 0; i < 4; ++i) {
    views[i].SetIdentity();
    inverseViews[i].SetIdentity();
  }
  for (int i = 1; i < 4; ++i) paneScale[i] = 320;
  // ResetToKey works down the tree, so calling it on the roots reaches the children too.
  for (PK3D4PlanObject* o : objects)
    if (!o->m_parent) o->ResetToKey();
}

void PK3D4PlanScene::Update() {
  const bool cameraMoved = viewsDirty != 0;
  if (cameraMoved) UpdateViews();
  for (PK3D4PlanObject* o : objects) {
    if (o->m_projectionDirty) {
      ProjectObject(*o, views, focal, nearDistance, outlineDistance, false);
      o->m_projectionDirty = 0;
    } else if (cameraMoved) {
      // A camera move alone needs view 0 only: the plan views look at the origin, and the camera
      // distance shifts their depths but not x, y or facing.
      ProjectObject(*o, views, focal, nearDistance, outlineDistance, true);
    }
  }
  viewsDirty = 0;
}

// The negative results match the m_parentIndex codes LinkHierarchy reads: -1 for no object, -2 for
// one that is not in the list.
int PK3D4PlanScene::IndexOfObject(const PK3D4PlanObject* object) const {
  if (!object) return -1;
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i] == object) return int(i);
  return -2;
}

PK3D4PlanObject* PK3D4PlanScene::CreateObject() {
  PK3D4PlanObject* o = new (std::nothrow) PK3D4PlanObject;
  if (!o) return nullptr;
  try {
    // The list may fail to grow, and the new object would then have no owner.
    objects.push_back(o);
  } catch (const std::bad_alloc&) {
    delete o;
    return nullptr;
  }
  return o;
}

void PK3D4PlanScene::LinkHierarchy() {
  const int count = int(objects.size());
  // This pass has to finish first: the second one appends to child lists and follows other
  // objects' indices, which must be in range by then.
  for (int i = 0; i < count; ++i) {
    PK3D4PlanObject* o = objects[i];
    o->m_parent = nullptr;
    o->m_children.clear();
    // -1 none, -2 a parent unknown to the caller: a root, the index kept. An index past
    // the list or naming the object itself: a root.
    if (o->m_parentIndex >= count || o->m_parentIndex == i) o->m_parentIndex = -1;
  }
  for (int i = 0; i < count; ++i) {
    PK3D4PlanObject* o = objects[i];
    const int p = o->m_parentIndex;
    if (p < 0) continue;
    // Walking up from the parent must not come back to this object; a loop further up
    // that leaves it out is cut when one of its own members comes to be linked.
    bool loop = false;
    // The step limit ends a walk caught in a loop that leaves i out. With 0 under 1, 1 under 2 and
    // 2 under 1, object 0 is linked under 1; object 1 then meets itself by way of 2 and becomes a
    // root.
    for (int walk = p, steps = 0; walk >= 0 && steps <= count; walk = objects[walk]->m_parentIndex, ++steps)
      if (walk == i) {
        loop = true;
        break;
      }
    if (loop) {
      o->m_parentIndex = -1;
      continue;
    }
    o->m_parent = objects[p];
    objects[p]->AddChild(o);
  }
  for (PK3D4PlanObject* o : objects)
    if (!o->m_parent) o->UpdateWorldMatrices();
}

void PK3D4PlanScene::SetOutlineDistance(const double* distance, int shade) {
  outlineDistance = *distance;
  if (outlineDistance <= 0.0) {
    SetOutlineFlags(0);
  } else if (shade) {
    SetOutlineFlags(1);
    // Makes the next Update project objects that carry no mark of their own.
    viewsDirty = 1;
  }
}

// A stored hull keeps its old thickness until it is marked here, since SetOutlineDistance leaves
// m_hullDirty alone.
void PK3D4PlanScene::InvalidateHulls() {
  for (PK3D4PlanObject* o : objects) o->m_hullDirty = 1;
}

void PK3D4PlanScene::SetOutlineFlags(int on) {
  for (PK3D4PlanObject* o : objects) o->m_outline = on;
}

// Per-object projection.

namespace {

// Orientation of three projected points: negative when they run counter-clockwise with
// y pointing up.
double Orientation(const PK3D4PlanVector& q0, const PK3D4PlanVector& q1, const PK3D4PlanVector& q2) {
  // The points (0, 0), (1, 0), (0, 1) run counter-clockwise and give -1.
  return (q0.y - q2.y) * (q1.x - q2.x) - (q1.y - q2.y) * (q0.x - q2.x);
}

}  // namespace

void ProjectObject(PK3D4PlanObject& object, const PK3D4PlanMatrix views[4], double focal, double nearDistance,
                   double outlineDistance, bool perspectiveOnly) {
  const PK3D4PlanMatrix& world = object.m_world;
  PK3D4PlanMatrix products[4];
  const int formed = perspectiveOnly ? 1 : 4;
  for (int k = 0; k < formed; ++k) products[k] = Multiply(views[k], world);

  const size_t n = object.m_vertices.size();
  std::vector<uint8_t> visible(n, 0), hullVisible(n, 0);
  const bool outline = object.m_outline != 0;
  const bool rebuildHull = outline && object.m_hullDirty;
  for (size_t i = 0; i < n; ++i) {
    PK3D4PlanVertex& v = object.m_vertices[i];
    for (int k = 0; k < formed; ++k) v.camera[k] = TransformPoint(products[k], v.position);
    visible[i] = ProjectPoint(false, v.camera[0], focal, nearDistance, v.projected[0], nullptr);
    for (int k = 1; k < formed; ++k) ProjectPoint(true, v.camera[k], focal, nearDistance, v.projected[k], nullptr);
    if (outline) {
      // The hull is kept in world space, so camera moves can reuse it. Normalizing after the
      // transform keeps the object's scale out of the outline's thickness.
      if (rebuildHull)
        v.hull = TransformPoint(world, v.position) +
                 TransformDirection(world, v.normal).Normalized() * outlineDistance;
      hullVisible[i] = ProjectPoint(false, TransformPoint(views[0], v.hull), focal, nearDistance,
                                    v.hullProjected, nullptr);
    }
  }
  // The mark stays set while the outline is off, so the hull gets built once it is turned on.
  if (rebuildHull) object.m_hullDirty = 0;

  for (PK3D4PlanFace& f : object.m_faces) {
    const int32_t i0 = f.vertex[0], i1 = f.vertex[1], i2 = f.vertex[2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || size_t(i0) >= n || size_t(i1) >= n || size_t(i2) >= n) {
      // A face naming a missing vertex is shown nowhere.
      for (int k = 0; k < formed; ++k) f.visibleInView[k] = 0;
      if (outline) f.hullBackFacing = 0;
      continue;
    }
    const PK3D4PlanVertex& a = object.m_vertices[i0];
    const PK3D4PlanVertex& b = object.m_vertices[i1];
    const PK3D4PlanVertex& c = object.m_vertices[i2];
    // One vertex nearer than the near plane hides the whole face; faces are not cut as grid lines
    // are.
    f.visibleInView[0] = visible[i0] && visible[i1] && visible[i2] &&
                         Orientation(a.projected[0], b.projected[0], c.projected[0]) < 0;
    if (f.visibleInView[0]) PK3D4PlanObject::TransformCornerNormals(f, products[0]);
    if (outline)
      f.hullBackFacing = hullVisible[i0] && hullVisible[i1] && hullVisible[i2] &&
                         Orientation(a.hullProjected, b.hullProjected, c.hullProjected) > 0;
    // No vertex test is needed, because the orthographic projection accepts every point.
    for (int k = 1; k < formed; ++k)
      f.visibleInView[k] = Orientation(a.projected[k], b.projected[k], c.projected[k]) < 0;
  }
}

}  // namespace PKTOOL
