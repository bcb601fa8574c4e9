// The split view's geometry of handles and markers, picking, and what one drag step does
// to a pane, the camera or the selected objects.
#include <algorithm>
#include <cmath>

#include "PKW4PlaneViewInternal.h"
#include "PKW4PlaneViewSplit.h"

namespace PKTOOL {

// Projects p on the line and limits the foot to the segment. For a = (0, 0) and b = (10, 0), the
// point (5, 3) gives t = 0.5 and distance 3, while (14, 3) gives t = 1.4, limited to 1, and
// distance 5. A segment of no length gives the distance to a.
double DistanceToSegment(POINT p, POINT a, POINT b) {
  const double vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

namespace {

const PK3D4PlanVector kUnit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// A root gets a default matrix, which the products below use as the neutral element.
PK3D4PlanMatrix ParentWorld(const PK3D4PlanObject& o) {
  return o.m_parent ? o.m_parent->m_world : PK3D4PlanMatrix();
}

// Rebuilds the object's transform after its values changed and carries it to its
// children.
void ApplyTransform(PK3D4PlanObject& o) {
  // The order matters: SetLocalMatrix is handed the m_world that follows from the new values, and
  // the update that carries the change down the hierarchy comes last.
  o.SetTransform(o.m_scale, o.m_rotation, o.m_position);
  if (o.m_parent) o.SetLocalMatrix(o.m_world);
  o.UpdateWorldMatrices();
}

// The product of the x scales of the object's ancestors (1 for a root).
double AncestorScale(const PK3D4PlanObject& o) {
  double s = 1.0;
  for (const PK3D4PlanObject* p = o.m_parent; p; p = p->m_parent) s *= p->m_scale.x;
  // Callers divide by the result, so a product of zero is replaced by 1. With a parent scaled by 2
  // and a grandparent by 3, the result is 6.
  return s == 0.0 ? 1.0 : s;
}

}  // namespace

// ---- Handles ----------------------------------------------------------------------------

bool PKW4PlaneViewSplit::GetArrowHandles(int pane, int index, tagAXISHANDLES* out, int forManipulation) const {
  const PK3D4PlanScene* scene = GetScene();
  if (!scene || pane < 0 || pane > 3 || index < 0 || size_t(index) >= scene->objects.size()) return false;
  const PK3D4PlanObject& o = *scene->objects[index];
  if (!o.m_selected) return false;
  const PK3D4PlanVector origin = TransformPoint(o.m_world, {});
  // Leaves out the object's own rotation and scale, so the arrows start as the parent's axes
  // placed at the object's position.
  const PK3D4PlanMatrix placed = Multiply(ParentWorld(o), Translation(o.m_position.x, o.m_position.y, o.m_position.z));
  PK3D4PlanVector dir[3];
  for (int k = 0; k < 3; ++k) dir[k] = TransformPoint(placed, kUnit[k]) - origin;
  const bool editAngles = (pane != 0 && m_owner && m_owner->GetDragMode() == 2) || (pane == 0 && forManipulation);
  // While rotating, the arrows show the axes that the angles really turn about. The y arrow stays
  // as it is, the x arrow follows the y angle, and the z arrow follows both y and x, the same
  // nesting as the rings of the manipulation control.
  if (editAngles) {
    if (o.m_rotation.y != 0.0) {
      const PK3D4PlanMatrix m = Multiply(placed, AxisRotation('Y', o.m_rotation.y));
      dir[0] = TransformPoint(m, kUnit[0]) - origin;
      dir[2] = TransformPoint(m, kUnit[2]) - origin;
    }
    // Replaces the z direction set just above, since this matrix already contains the y turn as
    // well.
    if (o.m_rotation.x != 0.0) {
      const PK3D4PlanMatrix m = Multiply(placed, RotationFromAngles(o.m_rotation.x, o.m_rotation.y, 0.0));
      dir[2] = TransformPoint(m, kUnit[2]) - origin;
    }
  }
  PK3D4PlanVector tips[3];
  for (int k = 0; k < 3; ++k) tips[k] = origin + dir[k];
  return AxisHandles(pane, index, origin, tips, 0, 70, out);
}

bool PKW4PlaneViewSplit::GetSegmentHandles(int pane, int index, tagAXISHANDLES* out) const {
  const PK3D4PlanScene* scene = GetScene();
  if (!scene || pane < 0 || pane > 3 || index < 0 || size_t(index) >= scene->objects.size()) return false;
  const PK3D4PlanObject& o = *scene->objects[index];
  if (!o.m_nullObject) return false;
  const PK3D4PlanVector origin = TransformPoint(o.m_world, {});
  // Uses the full rotation but not the object's own scale, so the cross of an object without
  // geometry turns with it.
  const PK3D4PlanMatrix turned =
      Multiply(Multiply(ParentWorld(o), Translation(o.m_position.x, o.m_position.y, o.m_position.z)),
               RotationFromAngles(o.m_rotation));
  PK3D4PlanVector tips[3];
  for (int k = 0; k < 3; ++k) tips[k] = TransformPoint(turned, kUnit[k]);
  // Equal lengths behind and ahead make each axis a 60 pixel line centred on the origin.
  return AxisHandles(pane, index, origin, tips, 30, 30, out);
}

// Projects the origin and a tip for each axis, then keeps only the screen direction between them,
// so handles have a fixed pixel length whatever the zoom or the object's size. The stored
// direction is the unscaled projected difference, which the drag steps need. It fails, leaving out
// untouched, when there is no scene or the origin cannot be projected.
bool PKW4PlaneViewSplit::AxisHandles(int pane, int index, const PK3D4PlanVector& origin,
                                     const PK3D4PlanVector tips[3], int behind, int ahead, tagAXISHANDLES* out) const {
  const PK3D4PlanScene* scene = GetScene();
  PK3D4PlanVector q0;
  if (!scene || !scene->ProjectWorld(pane, origin, q0)) return false;
  tagPANEVIEW v;
  GetPaneView(pane, &v, true);
  tagAXISHANDLES h;
  h.valid = 1;
  h.object = index;
  h.origin[0] = origin.x, h.origin[1] = origin.y, h.origin[2] = origin.z;
  h.projected[0] = q0.x, h.projected[1] = q0.y, h.projected[2] = q0.z;
  const POINT at = PKTOOL::ProjectToPane(v, q0.x, q0.y);
  for (int k = 0; k < 3; ++k) {
    PK3D4PlanVector q1;
    if (!scene->ProjectWorld(pane, tips[k], q1)) continue;
    const double dx = q1.x - q0.x, dy = q1.y - q0.y, len = std::hypot(dx, dy);
    h.direction[k][0] = dx, h.direction[k][1] = dy, h.direction[k][2] = q1.z - q0.z;
    // An axis seen end on has no direction on the screen, and going on would divide by zero.
    if (len == 0.0) continue;
    // The pane's y runs down.
    auto step = [&](int length) {
      // With dx = 3 and dy = 4, a length of 70 gives the step (42, -56).
      return POINT{LONG(std::lround(length * dx / len)), LONG(std::lround(-length * dy / len))};
    };
    const POINT back = step(behind), on = step(ahead);
    POINT a = {at.x - back.x, at.y - back.y}, b = {at.x + on.x, at.y + on.y};
    h.visible[k] = ClipToPane(pane, &a, &b);
    h.start[k] = a, h.end[k] = b;
  }
  *out = h;
  return true;
}

// ---- Picking and hit tests ------------------------------------------------------------

int PKW4PlaneViewSplit::PickObject(POINT client, int pane, double* pickedDepth) const {
  PK3D4PlanScene* scene = GetScene();
  if (!scene || pane < 0 || pane > 3) return -1;
  // The projected vertices and visibility flags read below must match the present scene, so it is
  // brought up to date first.
  scene->Update();
  PK3D4PlanVector p;
  PaneToView(pane, client, &p);
  // Objects without geometry are picked by pixel distance, at most 8 from one of their axes. For
  // faces the value plays no part until something has been picked, as the first face hit is
  // accepted at whatever depth.
  double best = 8.0;
  int result = -1;
  for (size_t i = 0; i < scene->objects.size(); ++i) {
    const PK3D4PlanObject& o = *scene->objects[i];
    if (o.m_nullObject) {
      tagAXISHANDLES h;
      if (!GetSegmentHandles(pane, int(i), &h)) continue;
      for (int k = 0; k < 3; ++k) {
        if (!h.visible[k]) continue;
        const double d = DistanceToSegment(client, h.start[k], h.end[k]);
        if (d <= best) best = d, result = int(i);
      }
      continue;
    }
    // A hidden object is not drawn in the perspective pane, so it cannot be picked there.
    if (pane == 0 && o.m_hidden) continue;
    const size_t n = o.m_vertices.size();
    for (const PK3D4PlanFace& f : o.m_faces) {
      if (!f.visibleInView[pane]) continue;
      // The cast to size_t turns a negative index into a huge one, so a single comparison rejects
      // both kinds of bad index.
      if (size_t(f.vertex[0]) >= n || size_t(f.vertex[1]) >= n || size_t(f.vertex[2]) >= n) continue;
      const PK3D4PlanVector& a = o.m_vertices[f.vertex[0]].projected[pane];
      const PK3D4PlanVector& b = o.m_vertices[f.vertex[1]].projected[pane];
      const PK3D4PlanVector& c = o.m_vertices[f.vertex[2]].projected[pane];
      // The ray from a through p meets the edge b-c at b + t (c - b) = a + s (p - a).
      const double rx = p.x - a.x, ry = p.y - a.y, ex = c.x - b.x, ey = c.y - b.y;
      // Zero when p is the first vertex, when the ray runs parallel to the edge b-c, or when that
      // edge has no length. Only the first case can be a hit.
      const double den = rx * ey - ry * ex;
      if (den == 0.0) {
        if (rx == 0.0 && ry == 0.0) {  // the point is the first vertex
          if (result < 0 || best > a.z) result = int(i), best = a.z;
        }
        continue;
      }
      const double wx = b.x - a.x, wy = b.y - a.y;
      const double s = (wx * ey - wy * ex) / den, t = (wx * ry - wy * rx) / den;
      // The point is inside when the ray meets the edge between b and c, and does so at p or
      // beyond it. For a = (0, 0), b = (4, 0), c = (0, 4) and p = (1, 1), den is 8, s is 2 and t
      // is 0.5, which is inside.
      if (t < 0.0 || t > 1.0 || s < 1.0) continue;
      const double edgeDepth = b.z + t * (c.z - b.z);
      // Depth is interpolated first along the edge and then back towards a. With s = 2, a.z = 0
      // and an edge depth of 6, the point lies at depth 3.
      const double depth = a.z + (edgeDepth - a.z) / s;
      if (result < 0 || best > depth) result = int(i), best = depth;
    }
  }
  if (pickedDepth) *pickedDepth = best;
  return result;
}

int PKW4PlaneViewSplit::HitHandle(POINT client, tagAXISHANDLES* out) const {
  const int pane = HitPane(client);
  // Pane 0 is refused, because the perspective pane has the manipulation control in place of these
  // arrows.
  if (pane < 1 || m_selected < 0) return -1;
  tagAXISHANDLES h;
  if (!GetArrowHandles(pane, m_selected, &h, 0)) return -1;
  int hit = -1;
  double best = 8.0;
  for (int k = 0; k < 3; ++k) {
    if (!h.visible[k]) continue;
    const double d = DistanceToSegment(client, h.start[k], h.end[k]);
    // On equal distances the later axis wins.
    if (d <= best) best = d, hit = k;
  }
  // The handles are also passed out when none was hit, so the return value has to decide.
  if (out) *out = h;
  return hit;
}

// Tests a 9 x 9 pixel box around each marker. A marker outside the pane is held at its nearest
// border: with r.left = 0, one at x = -50 is tested at 1 to 9. When boxes overlap, the lowest
// index wins.
int PKW4PlaneViewSplit::HitAxisMarker(POINT client, POINT* markerPoint) const {
  const PK3D4PlanScene* scene = GetScene();
  const RECT& r = m_pane[0];
  if (!scene || r.right <= r.left || r.bottom <= r.top) return -1;
  tagPANEVIEW v;
  GetPaneView(0, &v, true);
  for (int k = 0; k < 6; ++k) {
    PK3D4PlanVector q;
    if (!scene->ProjectDirection(MarkerDirection(k), q)) continue;
    const POINT m = PKTOOL::ProjectToPane(v, q.x, q.y);
    LONG x0, x1, y0, y1;
    auto sideY = [&] {
      if (m.y >= r.top && m.y < r.bottom) y0 = m.y - 4, y1 = m.y + 4;
      else if (m.y < r.top) y0 = r.top + 1, y1 = r.top + 9;
      else y0 = r.bottom - 10, y1 = r.bottom - 2;
    };
    if (m.x < r.left) {
      x0 = r.left + 1, x1 = r.left + 9;
      sideY();
    } else if (m.x >= r.right) {
      x0 = r.right - 10, x1 = r.right - 2;
      sideY();
    } else {
      x0 = m.x - 4, x1 = m.x + 4;
      sideY();
    }
    if (client.x >= x0 && client.x <= x1 && client.y >= y0 && client.y <= y1) {
      // The point handed back is the marker's true projection, which may lie outside the pane, not
      // the middle of the tested box.
      if (markerPoint) *markerPoint = m;
      return k;
    }
  }
  return -1;
}

// ---- Drag steps ---------------------------------------------------------------------------

void PKW4PlaneViewSplit::PanPane(int pane, POINT step) {
  PK3D4PlanScene* scene = GetScene();
  if (!scene || pane < 0 || pane > 3) return;
  // A scale of zero or less would break the division below, so 1 stands in for it.
  const double s = scene->paneScale[pane] > 0 ? scene->paneScale[pane] : 1;
  // Pixels become view units through the pane's scale: 30 pixels at scale 10 move the centre by 3.
  // The y step is subtracted because pane rows run down.
  scene->panCentre[pane].x += step.x / s;
  scene->panCentre[pane].y -= step.y / s;
}

void PKW4PlaneViewSplit::ZoomOrthoPane(int pane, POINT pointer) {
  PK3D4PlanScene* scene = GetScene();
  if (!scene || pane < 1 || pane > 3) return;
  // Measured from the start of the drag, not the last step, so returning to the starting height
  // restores the starting scale. Dragging up 100 pixels gives a factor of about 1.58.
  const double f = std::pow(10.0, -0.002 * (pointer.y - m_dragStart.y));
  // A negative value means the key is down; Shift zooms the three plan panes together, each from
  // its own starting scale.
  const bool all = GetKeyState(VK_SHIFT) < 0;
  for (int i = 1; i < 4; ++i) {
    if (!all && i != pane) continue;
    const double s = m_startScale[i - 1] * f;
    // Scales are whole numbers of at least 2: a start of 50 with a factor of 1.58 becomes 79.
    scene->paneScale[i] = std::max(2, TruncateToInt(&s));
  }
}

bool PKW4PlaneViewSplit::MoveCamera(int pane, POINT step) {
  PK3D4PlanScene* scene = GetScene();
  if (!scene || pane < 0 || pane > 3) return false;
  scene->Update();
  PK3D4PlanVector q;
  if (!scene->ProjectWorld(pane, {}, q)) return false;
  const double s = scene->paneScale[pane] > 0 ? scene->paneScale[pane] : 1;
  // The world origin is shifted by the step at its own depth and taken back to world space. As it
  // started at zero, the resulting point is itself the world offset.
  const PK3D4PlanVector w = scene->Unproject(pane, {q.x + step.x / s, q.y - step.y / s, q.z});
  // Eye and target move together by the opposite offset, so the viewing direction is kept and the
  // scene follows the pointer.
  scene->SetEyeTarget(scene->eye - w, scene->target - w, nullptr);
  return true;
}

bool PKW4PlaneViewSplit::RotateSelection(int pane, int handle, POINT step) {
  PK3D4PlanScene* scene = GetScene();
  if (!scene || pane < 0 || pane > 3) return false;
  if (handle >= 0 && handle < 3) {
    // The direction comes from m_handles, which must hold the handles of this drag. Its y is
    // negated to match pane pixels, which run down.
    double dx = m_handles.direction[handle][0], dy = -m_handles.direction[handle][1];
    const double len = std::hypot(dx, dy);
    if (len == 0.0) return false;
    // Only movement along the arrow counts. For a stored direction of (3, 4), a step of (10, -10)
    // gives 6 + 8 = 14, a turn of 0.21 radians.
    const double s = (dx / len) * step.x + (dy / len) * step.y;
    bool any = false;
    for (PK3D4PlanObject* o : scene->objects) {
      if (!o->m_selected) continue;
      double* angle = handle == 0 ? &o->m_rotation.x : handle == 1 ? &o->m_rotation.y : &o->m_rotation.z;
      *angle = std::clamp(*angle + 0.015 * s, -k4PlanPi, k4PlanPi);
      ApplyTransform(*o);
      any = true;
    }
    return any;
  }
  if (pane == 0) {
    if (m_selected < 0 || size_t(m_selected) >= scene->objects.size()) return false;
    scene->RotateObjectByDrag(0, m_selected, step.x, step.y);
    PK3D4PlanObject& o = *scene->objects[m_selected];
    // RotateObjectByDrag is followed by the same two steps that end ApplyTransform, so a parented
    // object's local matrix agrees before the children are updated.
    if (o.m_parent) o.SetLocalMatrix(o.m_world);
    o.UpdateWorldMatrices();
    return true;
  }
  const char axis = pane == 1 ? 'Y' : pane == 2 ? 'Z' : 'X';
  // Only vertical movement turns here: 10 pixels up give 0.15 radians.
  const PK3D4PlanMatrix turn = AxisRotation(axis, 0.015 * -step.y);
  bool any = false;
  for (PK3D4PlanObject* o : scene->objects) {
    if (!o->m_selected) continue;
    // The new turn is multiplied on the outside, so it goes about the fixed axis and not the
    // object's turned one. The angles are then read back from the product, as the object stores
    // angles.
    o->m_rotation = AnglesFromMatrix(Multiply(turn, RotationFromAngles(o->m_rotation)));
    ApplyTransform(*o);
    any = true;
  }
  return any;
}

bool PKW4PlaneViewSplit::MoveSelection(int pane, int handle, POINT pointer, POINT step) {
  PK3D4PlanScene* scene = GetScene();
  if (!scene || pane < 0 || pane > 3) return false;
  scene->Update();
  PK3D4PlanVector now, before;
  PaneToView(pane, pointer, &now);
  // The previous pointer position is rebuilt from the step, so both points go through the same
  // conversion.
  PaneToView(pane, {pointer.x - step.x, pointer.y - step.y}, &before);
  PK3D4PlanVector move;
  double along = 0.0;
  if (handle < 0 || handle > 2) {
    // Both points are put at the depth picked when the object was grabbed, so that their
    // difference in world space follows the pointer at the object's distance.
    now.z = before.z = m_pickedDepth;
    move = scene->Unproject(pane, now) - scene->Unproject(pane, before);
  } else {
    const double dx = m_handles.direction[handle][0], dy = m_handles.direction[handle][1];
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0) return false;
    // The stored direction is the projection of one unit along the axis, so dividing by its
    // squared length gives world units. With a direction of (0.5, 0), a view movement of 2 gives 1
    // / 0.25 = 4.
    along = (dx * (now.x - before.x) + dy * (now.y - before.y)) / len2;
  }
  bool any = false;
  for (PK3D4PlanObject* o : scene->objects) {
    if (!o->m_selected) continue;
    // Positions are relative to the parent, so the ancestors' scale is divided out: under an
    // ancestor scale of 6, a world movement of 12 adds 2.
    const double ancestors = AncestorScale(*o);
    PK3D4PlanVector d;
    if (handle < 0 || handle > 2) {
      d = move * (1.0 / ancestors);
    } else {
      d = kUnit[handle] * (along / ancestors);
      if (pane == 0) {
        const int part = m_manipulator.GetPart();
        // In the perspective pane the held part decides which axes may move. The square lets
        // handles 0 and 1 through, and handle 2 then adds nothing.
        const bool keep[3] = {part == PK3DManipulateCtrl::kArrowX || part == PK3DManipulateCtrl::kSquareXY,
                              part == PK3DManipulateCtrl::kArrowY || part == PK3DManipulateCtrl::kSquareXY,
                              part == PK3DManipulateCtrl::kArrowZ};
        if (!keep[0]) d.x = 0;
        if (!keep[1]) d.y = 0;
        if (!keep[2]) d.z = 0;
      }
    }
    o->m_position = o->m_position + d;
    if (pane == 0 && handle >= 0 && handle <= 2) o->m_position.z = std::clamp(o->m_position.z, -1000.0, 1000.0);
    ApplyTransform(*o);
    any = true;
  }
  return any;
}

bool PKW4PlaneViewSplit::ScaleSelection(POINT pointer) {
  PK3D4PlanScene* scene = GetScene();
  if (!scene) return false;
  double dy = pointer.y - m_dragStart.y;
  // Pane 0 uses the opposite sign: there a larger pointer y enlarges, while in the plan panes
  // dragging up enlarges.
  if (m_dragPane == 0) dy = -dy;
  // An exponential keeps the factor positive and makes equal distances multiply equally: 100
  // pixels give about 1.41 one way and 0.71 the other.
  const double f = std::pow(10.0, -0.0015 * dy);
  bool any = false;
  for (PK3D4PlanObject* o : scene->objects) {
    if (!o->m_selected) continue;
    // Worked out from the values at the start of the drag, so repeated steps do not build up
    // error. The x values alone set all three scales, which makes the result uniform.
    const double s = o->m_sizeReference.x * o->m_scaleAtDragStart.x * f;
    o->m_scale = {s, s, s};
    ApplyTransform(*o);
    any = true;
  }
  return any;
}

}  // namespace PKTOOL
