// Undo and redo of the dialog's edits (steps in the view's own undo list, some with a
// group or transform record) and the auto-fit command.
#include <cmath>
#include <vector>

#include "PKW3D4PlanDlg.h"

namespace PKTOOL {

namespace {

// Any axis other than 0 and 1 selects z, so callers must pass 0 to 2.
double& At(PK3D4PlanVector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
double At(const PK3D4PlanVector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
bool AnyNonZero(const PK3D4PlanVector& v) { return v.x != 0 || v.y != 0 || v.z != 0; }
// Kinds other than X, Y and Z give -1, so ApplyVectorStep tests for axis >= 0 before it calls At.
int AxisOfKind(char kind) { return kind == 'X' ? 0 : kind == 'Y' ? 1 : kind == 'Z' ? 2 : -1; }

}  // namespace

// ---- Recording ------------------------------------------------------------------------------------

void PKW3D4PlanDlg::RecordObjectUndo(int c, int h) {
  // With one object selected, a change of scale or along one axis goes into the step's own value.
  // With several, the value is 0 and the change goes into a group record with the indices. The
  // appliers read a value of 0 as the sign to fetch that record, so a zero change returns early
  // and is never pushed.
  std::vector<int32_t> selected;
  for (size_t i = 0; i < m_scene.objects.size(); ++i)
    if (m_scene.objects[i]->m_selected) selected.push_back(int32_t(i));
  if (selected.empty() || c < 0 || size_t(c) >= m_scene.objects.size()) return;
  const PK3D4PlanObject* o = m_scene.objects[size_t(c)];
  const bool one = selected.size() == 1;
  if (m_dragMode == 1) {
    // Only the x scale is compared, and ApplySizeStep adds the difference to all three axes. A
    // single object dragged from 1.0 to 1.5 pushes 0.5, and undo then adds -0.5 to x, y and z.
    const double d = o->m_scale.x - m_dragStartScale;
    if (d == 0) return;
    if (one) {
      m_undo->PushStep(c, k4PlanStepSize, '^', d);
    } else if (m_undo->PushStep(c, k4PlanStepSize, '^', 0)) {
      // The record is added only once PushStep has accepted the step, so no record is left without
      // its step. ApplySizeStep reads the amount back from change.x.
      m_undo->AddGroupRecord({selected, {d, 0, 0}});
    }
    return;
  }
  if (m_dragMode != 2 && m_dragMode != 4) return;
  const uint8_t mode = m_dragMode == 2 ? k4PlanStepRotate : k4PlanStepMove;
  const PK3D4PlanVector D = m_dragMode == 2 ? o->m_rotation - m_dragStartRot : o->m_position - m_dragStartPos;
  if (h >= 0 && h <= 2) {
    const double d = At(D, h);
    if (d == 0) return;
    // AxisOfKind turns this letter back into 0, 1 or 2 when the step is applied.
    const char kind = "XYZ"[h];
    if (one) {
      m_undo->PushStep(c, mode, kind, d);
    } else if (m_undo->PushStep(c, mode, kind, 0)) {
      PK3D4PlanVector change;
      At(change, h) = d;
      m_undo->AddGroupRecord({selected, change});
    }
    return;
  }
  if (!AnyNonZero(D)) return;
  // A change not tied to one axis needs three numbers, which the step's single value cannot hold,
  // so here even one object gets a group record.
  if (m_undo->PushStep(c, mode, k4PlanRecordStep, 0)) m_undo->AddGroupRecord({one ? std::vector<int32_t>{c} : selected, D});
}

// Camera steps carry index -1, which ApplyStep sends to the camera appliers. The value of s picks
// what is compared with the drag's start: 0 to 4 the eye, -1 the distance coefficient, -4 the
// bank. Other values record nothing.
void PKW3D4PlanDlg::RecordCameraUndo(int s, int m) {
  if (s >= 0 && s <= 4) {
    const PK3D4PlanVector D = m_scene.eye - m_dragStartPos;
    if (!AnyNonZero(D)) return;
    uint8_t mode;
    // The mode decides how the eye's change is replayed: a move step shifts eye and target
    // together, a rotate step shifts the eye alone. A non-negative m gives a rotate step whatever
    // the drag mode is.
    if (m >= 0) mode = k4PlanStepRotate;
    else if (m_dragMode == 4) mode = k4PlanStepMove;
    else if (m_dragMode == 2) mode = k4PlanStepRotate;
    else return;  // a camera change under the scale mode records nothing
    if (m_undo->PushStep(-1, mode, k4PlanRecordStep, 0)) m_undo->AddGroupRecord({{}, D});
  } else if (s == -1) {
    const double d = m_scene.distanceCoef - m_dragStartCoef;
    if (d != 0) m_undo->PushStep(-1, k4PlanStepMove, '^', d);
  } else if (s == -4) {
    const double d = m_scene.bank - m_dragStartRot.z;
    if (d != 0) m_undo->PushStep(-1, k4PlanStepRotate, 'Z', d);
  }
}

// ---- Undo and redo --------------------------------------------------------------------------------

void PKW3D4PlanDlg::OnUndo() {
  int32_t index = 0;
  uint8_t mode = 0;
  char kind = 0;
  double value = 0;
  if (!m_undo->UndoStep(index, mode, kind, value)) return;
  // Only the step's own value is negated here; changes held in records are negated by the
  // appliers, guided by the last argument. The 0 of a group step becomes -0.0, which still
  // compares equal to 0 and so still leads to the record.
  ApplyStep(index, mode, kind, -value, 1);
  RefreshPanel();
}

void PKW3D4PlanDlg::OnRedo() {
  int32_t index = 0;
  uint8_t mode = 0;
  char kind = 0;
  double value = 0;
  if (!m_undo->RedoStep(index, mode, kind, value)) return;
  ApplyStep(index, mode, kind, value, 0);
  RefreshPanel();
}

void PKW3D4PlanDlg::ApplyStep(int index, int mode, char kind, double value, int undo) {
  if (index >= 0) {
    if (size_t(index) >= m_scene.objects.size()) return;
    switch (mode) {
      case k4PlanStepMove: ApplyMoveStep(index, kind, value, undo); break;
      case k4PlanStepRotate: ApplyRotateStep(index, kind, value, undo); break;
      case k4PlanStepSize: ApplySizeStep(index, kind, value, undo); break;
      case k4PlanStepAutoFit: ApplyTransformStep(index, undo); break;
      default: break;
    }
  } else if (index == -1) {
    if (mode == k4PlanStepMove) ApplyCameraMoveStep(kind, value, undo);
    else if (mode == k4PlanStepRotate) ApplyCameraTurnStep(kind, value, undo);
  }
}

namespace {

// The group record of the step being applied; false when there is none.
bool TakeGroup(PK3D4PlanUndo& list, int undo, PK3D4PlanGroupRecord& record) {
  return undo ? list.NextGroupUndo(record) != 0 : list.NextGroupRedo(record) != 0;
}

}  // namespace

// Moves (position) or turns (rotation) objects by a step: one object by the value, or the
// objects of the group record by its change.
static void ApplyVectorStep(PKW3D4PlanDlg& dlg, int index, char kind, double value, int undo,
                            PK3D4PlanVector PK3D4PlanObject::*member) {
  PK3D4PlanScene& scene = dlg.m_scene;
  const int axis = AxisOfKind(kind);
  auto apply = [&](PK3D4PlanObject* o, const PK3D4PlanVector& change) {
    // SetTransform takes all three parts, so the changed copy replaces the chosen member and the
    // other two are passed on as they are.
    PK3D4PlanVector v = o->*member;
    v = v + change;
    const PK3D4PlanVector& s = member == &PK3D4PlanObject::m_scale ? v : o->m_scale;
    const PK3D4PlanVector& r = member == &PK3D4PlanObject::m_rotation ? v : o->m_rotation;
    const PK3D4PlanVector& p = member == &PK3D4PlanObject::m_position ? v : o->m_position;
    o->SetTransform(s, r, p);
    // A child's local matrix is set from m_world as it stands after SetTransform and before
    // UpdateWorldMatrices, so these three calls must keep their order.
    if (o->m_parent) o->SetLocalMatrix(o->m_world);
    o->UpdateWorldMatrices();
  };
  if (axis >= 0 && value != 0) {
    PK3D4PlanVector change;
    At(change, axis) = value;
    apply(scene.objects[size_t(index)], change);
  } else if (axis >= 0 || kind == k4PlanRecordStep) {
    PK3D4PlanGroupRecord record;
    if (!TakeGroup(*dlg.m_undo, undo, record)) return;  // no record: nothing changes, no redraw
    PK3D4PlanVector change = undo ? -record.change : record.change;
    // For a step along one axis the other components of the record are dropped: redoing kind 'Y'
    // with a change of (1, 2, 3) applies (0, 2, 0).
    if (axis >= 0) {
      const double d = At(change, axis);
      change = {};
      At(change, axis) = d;
    }
    // Indices outside the present object list are skipped, and the remaining objects still get the
    // change.
    for (int32_t i : record.indices)
      if (i >= 0 && size_t(i) < scene.objects.size()) apply(scene.objects[size_t(i)], change);
  }
  dlg.SetRedraw(PKW3D4PlanDlg::kRedrawEdit, 1);
}

void PKW3D4PlanDlg::ApplyMoveStep(int index, char kind, double value, int undo) {
  ApplyVectorStep(*this, index, kind, value, undo, &PK3D4PlanObject::m_position);
}

void PKW3D4PlanDlg::ApplyRotateStep(int index, char kind, double value, int undo) {
  ApplyVectorStep(*this, index, kind, value, undo, &PK3D4PlanObject::m_rotation);
}

void PKW3D4PlanDlg::ApplySizeStep(int index, char kind, double value, int undo) {
  if (kind != '^') return;
  auto grow = [&](PK3D4PlanObject* o, double d) {
    // The same amount is added to each axis, not multiplied, so undo takes off exactly what was
    // added, apart from rounding.
    ApplyTransform(o, {o->m_scale.x + d, o->m_scale.y + d, o->m_scale.z + d}, o->m_rotation, o->m_position);
  };
  if (value != 0) {
    grow(m_scene.objects[size_t(index)], value);
  } else {
    PK3D4PlanGroupRecord record;
    if (!TakeGroup(*m_undo, undo, record)) return;
    const double d = undo ? -record.change.x : record.change.x;
    for (int32_t i : record.indices)
      if (i >= 0 && size_t(i) < m_scene.objects.size()) grow(m_scene.objects[size_t(i)], d);
  }
  SetRedraw(kRedrawEdit, 1);
}

void PKW3D4PlanDlg::ApplyCameraMoveStep(char kind, double value, int undo) {
  if (kind == k4PlanRecordStep) {
    PK3D4PlanGroupRecord record;
    if (!TakeGroup(*m_undo, undo, record)) return;
    const PK3D4PlanVector change = undo ? -record.change : record.change;
    // Eye and target get the same change, so the viewing direction and the distance between them
    // stay as they were.
    m_scene.SetEyeTarget(m_scene.eye + change, m_scene.target + change, nullptr);
    if (m_showCamera || m_showCameraFrame) SetRedraw(kRedrawEdit, 1);
    else SetRedraw(kRedrawPerspective, 1);
  } else if (kind == '^') {
    // The value already has its sign from OnUndo or OnRedo, so undo is not looked at in this
    // branch.
    const double k = value + m_scene.distanceCoef;
    // The slider scale is logarithmic: a coefficient of 1 gives 0, 10 gives 100 and 0.1 gives
    // -100. The logarithm has no finite value for zero or below, so those coefficients show as
    // -150.
    const double p = k > 0 ? 100.0 * std::log10(k) : -150.0;
    int maximum = 0, minimum = 0;
    m_slider[kDistance].GetRange(&maximum, &minimum);
    // The trackbar counts from 0, so the size of the range's minimum is added. With a minimum of
    // -150, a coefficient of 2 gives p = 30.1 and position 180.
    SetTrackPos(m_trackbar[kDistance], std::abs(minimum) + int(std::trunc(p)));
    SetItemReal(kRows[kDistance].edit, p, nullptr);
    SetDistanceCoef(&k);
  }
}

void PKW3D4PlanDlg::ApplyCameraTurnStep(char kind, double value, int undo) {
  if (kind == 'Z') {
    const double bank = value + m_scene.bank;
    SetBank(&bank);
  } else if (kind == k4PlanRecordStep) {
    PK3D4PlanGroupRecord record;
    if (!TakeGroup(*m_undo, undo, record)) return;
    const PK3D4PlanVector change = undo ? -record.change : record.change;
    // The target stays in place, so the eye goes back along the turn while still looking at the
    // same point.
    m_scene.SetEyeTarget(m_scene.eye + change, m_scene.target, nullptr);
    if (m_showCamera || m_showCameraFrame) SetRedraw(kRedrawEdit, 1);
    else SetRedraw(kRedrawPerspective, 1);
  }
}

int PKW3D4PlanDlg::ApplyTransformStep(int index, int undo) {
  if (index < 0 || size_t(index) >= m_scene.objects.size()) return 0;
  PK3D4PlanObject* o = m_scene.objects[size_t(index)];
  PK3D4PlanTransformRecord record;
  // Auto-fit steps keep their change in transform records, apart from the group records. Without a
  // record the object stays as it is and no redraw is asked for.
  if (!(undo ? m_undo->NextTransformUndo(record) : m_undo->NextTransformRedo(record))) return 0;
  const double sign = undo ? -1.0 : 1.0;
  const double ds = sign * record.scale;
  const PK3D4PlanVector dr{sign * record.rotation[0], sign * record.rotation[1], sign * record.rotation[2]};
  const PK3D4PlanVector dp{sign * record.position[0], sign * record.position[1], sign * record.position[2]};
  ApplyTransform(o, {o->m_scale.x + ds, o->m_scale.y + ds, o->m_scale.z + ds}, o->m_rotation + dr,
                 o->m_position + dp);
  SetRedraw(kRedrawAll, 1);
  return 0;
}

// ---- Auto-fit -------------------------------------------------------------------------------------

void PKW3D4PlanDlg::OnAutoFit() {
  int c = CurrentIndex();
  if (c < 0 || size_t(c) >= m_scene.objects.size()) return;
  PK3D4PlanObject* R = m_scene.objects[size_t(c)];
  bool hierarchy = false;
  // A child is fitted through its topmost parent, so the hierarchy moves and scales as a whole.
  // The index is looked up again because the undo step must name the object that really changes.
  if (R->m_parent) {
    // The parent links have no loops (the hierarchy is linked with that check), so the
    // walk ends; the bound keeps it finite all the same.
    for (size_t n = 0; R->m_parent && n <= m_scene.objects.size(); ++n) R = R->m_parent;
    c = m_scene.IndexOfObject(R);
    hierarchy = true;
  } else if (!R->m_children.empty()) {
    c = m_scene.IndexOfObject(R);
    hierarchy = true;
  }
  if (c < 0) return;
  const PK3D4PlanVector P0 = R->m_position;
  const double S0 = R->m_scale.x;

  PK3D4PlanBox box;
  R->ComputeKeyBounds(box);
  // An object without vertices has nothing to fit, and one whose vertices all lie in one
  // point has no size to scale to: auto-fit leaves both unchanged.
  if (box.IsEmpty()) return;
  const PK3D4PlanVector extent = box.max - box.min;
  const double diag = extent.Length();
  // Written as a negated test so that NaN is refused along with zero; H is tested the same way
  // below.
  if (!(diag > 0) || !std::isfinite(diag)) return;

  m_scene.UpdateViews();
  PK3D4PlanVector o;
  m_scene.ProjectWorld(0, {0, 0, 0}, o);
  // The two offsets of 0.7071 make a step of length 1 in view 0, so D is the world length of one
  // view unit at the origin's depth. The scale H makes the box diagonal 1.5 such units long: D = 2
  // and diag = 6 give 0.5.
  const double half = std::sqrt(0.5);
  const PK3D4PlanVector w = m_scene.Unproject(0, {o.x + half, o.y + half, o.z});
  const double D = Distance(w, {0, 0, 0});
  double H = D / diag * 1.5;
  const int32_t* f = m_result.frameRect;
  const bool frame = f[0] < f[2] && f[1] < f[3];
  // The larger ratio wins, so the reduction suits the tighter side. Paper of 2000 by 1000 with a
  // frame of 500 by 500 gives ratios 4 and 2, and H is divided by 4.
  if (frame)
    H = H / std::max(double(m_paperWidth) / (f[2] - f[0]), double(m_paperHeight) / (f[3] - f[1]));
  if (!(H > 0) || !std::isfinite(H)) return;

  // The target point depends on the camera only, so it is found before anything changes.
  PK3D4PlanVector o2;
  m_scene.ProjectWorld(0, {0, 0, 0}, o2);
  PK3D4PlanVector point{-m_panX, -m_panY, o2.z};
  if (frame && m_split.GetHandle()) {
    RECT A{}, onPaper{};
    m_split.GetPaperRects(&A, &onPaper, nullptr);
    const int cx = A.left + (A.right - A.left) / 2, cy = A.top + (A.bottom - A.top) / 2;
    auto r = [&](double v) { return int(std::trunc(v * m_magnification + 0.5)); };
    // The paper is taken as centred in A. With cx = 400, magnification 0.5, paper width 1000 and a
    // frame from 600 to 800, x0 is 150, the frame spans 450 to 550 and dx is 100. For dy the
    // subtraction is reversed because window y grows downwards.
    const int x0 = cx - r(m_paperWidth) / 2, y0 = cy - r(m_paperHeight) / 2;
    const int l = x0 + r(f[0]), t = y0 + r(f[1]), rr = x0 + r(f[2]), b = y0 + r(f[3]);
    const int dx = l + (rr - l) / 2 - cx, dy = cy - (t + (b - t) / 2);
    const double k = m_scene.paneScale[0];
    if (k > 0) point = {dx / k - m_panX, dy / k - m_panY, o2.z};
  }
  const PK3D4PlanVector P = m_scene.Unproject(0, point);
  // This is the last check before the object changes, so a failed fit leaves both the object and
  // the undo list untouched.
  if (!std::isfinite(P.x) || !std::isfinite(P.y) || !std::isfinite(P.z)) return;
  R->SetTransform({H, H, H}, R->m_rotation, P);
  if (hierarchy) R->UpdateWorldMatrices();
  SetRedraw(kRedrawAll, 1);

  const PK3D4PlanVector dP = P - P0;
  const double dS = H - S0;
  // A fit that changes nothing adds no step. The record holds differences, not the old state,
  // because ApplyTransformStep adds them to the current values with the sign of the direction.
  if (AnyNonZero(dP) || dS != 0) {
    if (m_undo->PushStep(c, k4PlanStepAutoFit, k4PlanRecordStep, 0)) {
      PK3D4PlanTransformRecord record;
      record.position[0] = dP.x, record.position[1] = dP.y, record.position[2] = dP.z;
      record.scale = dS;
      m_undo->AddTransformRecord(record);
    }
  }
}

}  // namespace PKTOOL
