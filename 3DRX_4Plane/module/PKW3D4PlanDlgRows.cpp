// The value rows of the dialog: what they show (the panel refresh) and what a value typed,
// dragged on a trackbar or set with a popup slider does to the camera or the selected
// objects, with the undo records each finished change leaves.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PKCaughtException.h"
#include "PKW3D4PlanDlg.h"
#include "qzw/qzLastError.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Slider positions and ranges in whole steps. A degenerate scene (an object of no size) can
// give an infinite or undefined range: it is held to a bounded one, as an int cannot take it.
int Trunc(double v) {
  // NaN would pass through std::clamp unchanged, and converting it to int is undefined, so it is
  // caught first.
  if (std::isnan(v)) return 0;
  // With this limit even the sum of two results, at most 2e9, fits a 32-bit int; the trackbar
  // ranges rely on that.
  return int(std::trunc(std::clamp(v, -1e9, 1e9)));
}

bool IsMoveRow(int r) { return r >= PKW3D4PlanDlg::kMoveX && r <= PKW3D4PlanDlg::kMoveZ; }
bool IsRotateRow(int r) { return r >= PKW3D4PlanDlg::kRotateX && r <= PKW3D4PlanDlg::kRotateZ; }

// Returns a reference so that callers can write a single axis; an axis other than 0 or 1 means z.
double& At(PK3D4PlanVector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Index of the slider-scale entry of a move or size row.
int ScaleSlot(int r) { return r == PKW3D4PlanDlg::kSize ? 3 : r; }

}  // namespace

// ---- Changes --------------------------------------------------------------------------------------

void PKW3D4PlanDlg::BeginValueChange(HWND control) {
  // Scroll messages repeat during a drag. Only the first may save the start value, or undo would
  // go back to an intermediate position.
  if (m_inChange) return;
  m_inChange = 1;
  const int r = RowOfControl(control);
  const bool object = ObjectBranch();
  PK3D4PlanObject* current = CurrentObject();
  if (IsMoveRow(r)) {
    // The start value is the current object's position in the object branch, otherwise the
    // camera's eye point.
    m_dragStartPos = object && current ? current->m_position : m_scene.eye;
    OnDragModeCommand(kBtnMove);
  } else if (IsRotateRow(r)) {
    if (object && current) {
      // Object rotations are saved in radians as stored, whereas the camera values below are saved
      // in degrees.
      m_dragStartRot = current->m_rotation;
    } else {
      double heading = 0, pitch = 0;
      m_scene.GetViewAngles(heading, pitch);
      if (r == kRotateX) m_dragStartRot = {heading * k4PlanRadToDeg, 0, 0};
      else if (r == kRotateY) m_dragStartRot = {0, pitch * k4PlanRadToDeg, 0};
      else m_dragStartRot = {0, 0, m_scene.bank};
    }
    OnDragModeCommand(kBtnRotate);
  } else if (r == kDistance) {
    m_dragStartCoef = m_scene.distanceCoef;
    OnDragModeCommand(kBtnMove);
  } else if (r == kSize) {
    if (object && current) m_dragStartScale = current->m_scale.x;
  }
  // m_treeShown stays 1 although the tree is hidden, which is how EndValueChange knows to show it
  // again.
  if (m_treeShown) m_split.ShowObjectTree(0);
}

// Closes the change opened by BeginValueChange: it leaves one undo record, refreshes the rows and
// brings the tree back.
void PKW3D4PlanDlg::EndValueChange(HWND control) {
  m_inChange = 0;
  const int r = RowOfControl(control);
  const bool object = ObjectBranch();
  const int current = CurrentIndex();
  if (IsMoveRow(r)) {
    if (object) {
      m_dragMode = 4;
      RecordObjectUndo(current, -1);
    } else {
      // The first argument tells which camera value changed: 0 the position, -1 the distance, -2
      // to -4 the three rotation rows. OnEditEntered uses the same codes.
      RecordCameraUndo(0, -1);
    }
  } else if (IsRotateRow(r)) {
    if (object) {
      m_dragMode = 2;
      RecordObjectUndo(current, -1);
    } else {
      RecordCameraUndo(r == kRotateX ? -2 : r == kRotateY ? -3 : -4, -1);
    }
  } else if (r == kDistance) {
    RecordCameraUndo(-1, -1);
  } else if (r == kSize) {
    // The camera has no size, so outside the object branch this row leaves no record.
    if (object) {
      m_dragMode = 1;
      RecordObjectUndo(current, -1);
    }
  }
  if (m_initialised) RefreshPanel();
  if (m_treeShown) m_split.ShowObjectTree(1);
}

// Applies the value the row's edit holds (set by its trackbar or slider, or typed).
void PKW3D4PlanDlg::ApplyRowValue(int r) {
  // CommitPosition takes 0 to 2 as an axis and 3 as the distance. The view angle has no case here
  // because its callers use ApplyViewAngle.
  if (IsMoveRow(r)) CommitPosition(m_edit[r], r);
  else if (r == kDistance) CommitPosition(m_edit[r], 3);
  else if (IsRotateRow(r)) CommitRotation(m_edit[r], r - kRotateX);
  else if (r == kSize) CommitSize();
}

void PKW3D4PlanDlg::OnEditEntered(int editId) {
  int r = -1;
  for (int i = 0; i < kRowCount; ++i)
    if (kRows[i].edit == editId) r = i;
  // Ids that belong to no row are ignored, and so is the view angle, which is not handled by this
  // method.
  if (r < 0 || r == kViewAngle) return;
  double corrected = 0;
  m_edit[r].GetReal(&corrected, 1);  // out-of-range or unreadable text: the fallback, with a beep
  const bool object = ObjectBranch();
  PK3D4PlanObject* current = CurrentObject();
  const int index = CurrentIndex();
  if (IsMoveRow(r)) {
    // The start value has to be saved before the commit overwrites it. Typing is a complete change
    // in itself, so saving, applying and recording all happen here without BeginValueChange.
    m_dragStartPos = object && current ? current->m_position : m_scene.eye;
    CommitPosition(m_edit[r], r);
    if (object) {
      m_dragMode = 4;
      RecordObjectUndo(index, -1);
    } else {
      RecordCameraUndo(0, -1);
    }
  } else if (r == kDistance) {
    m_dragStartCoef = m_scene.distanceCoef;
    CommitPosition(m_edit[r], 3);
    RecordCameraUndo(-1, -1);
  } else if (IsRotateRow(r)) {
    const int axis = r - kRotateX;
    if (object && current) {
      m_dragStartRot = current->m_rotation;
      CommitRotation(m_edit[r], axis);
      m_dragMode = 2;
      // Outside the object branch only the bank can be typed; the other two rotation edits are
      // disabled there by EnableValueRows.
      RecordObjectUndo(index, -1);
    } else if (axis == 2) {
      m_dragStartRot = {0, 0, m_scene.bank};
      CommitRotation(m_edit[r], axis);
      RecordCameraUndo(-4, -1);
    }
  } else if (r == kSize) {
    if (!object || !current) return;
    m_dragStartScale = current->m_scale.x;
    const double before = current->m_scale.x;
    CommitSize();
    // ApplyObjectSize leaves the scale untouched when the value is unchanged, so an exact
    // comparison is enough to avoid an empty undo record.
    if (current->m_scale.x != before) {
      m_dragMode = 1;
      RecordObjectUndo(index, -1);
    }
  }
  if (m_initialised) RefreshPanel();
}

void PKW3D4PlanDlg::OnTrackbarScroll(HWND trackbar, int code) {
  qzSetLastError(0);
  // An exception must not leave through the window procedure, so it is caught here and reported to
  // the user.
  try {
    if (trackbar == m_trkMagnification.GetHandle()) {
      // Magnification and outline are view settings: they take effect at once and leave no undo
      // record.
      const double zoom = std::pow(10.0, GetTrackPos(m_trkMagnification) * 0.01) * 0.01;
      SetMagnification(&zoom, 0);
      return;
    }
    if (trackbar == m_trkOutline.GetHandle()) {
      SetOutlineWidth(GetTrackPos(m_trkOutline));
      return;
    }
    const int r = RowOfControl(trackbar);
    if (r < 0) return;
    BeginValueChange(trackbar);
    // The undo record is made before the position is read. The refresh in EndValueChange has by
    // then set the trackbar from the applied value, so the code below applies that value again.
    if (code == TB_ENDTRACK) EndValueChange(trackbar);
    const int position = GetTrackPos(m_trackbar[r]);
    int maximum = 0, minimum = 0;
    m_slider[r].GetRange(&maximum, &minimum);
    if (IsMoveRow(r) || r == kSize) {
      const int slot = ScaleSlot(r);
      const int m = m_sliderScale[slot];
      // Trackbar positions start at 0, so the scaled minimum is added back. With scale 10, minimum
      // -5 and position 70 the value is (70 - 50) / 10 = 2.0.
      const double value = (position + Trunc(m * m_sliderRange[2 * slot])) / double(m);
      m_edit[r].SetReal(value, nullptr);
      ApplyRowValue(r);
    } else if (r == kDistance) {
      m_edit[r].SetReal(position - std::abs(minimum), nullptr);
      ApplyRowValue(r);
    } else if (IsRotateRow(r)) {
      // One step is a tenth of a degree: with a minimum of -1800, position 2250 gives 45.0.
      m_edit[r].SetReal((position - std::abs(minimum)) * 0.1, nullptr);
      ApplyRowValue(r);
    } else if (r == kViewAngle) {
      ApplyViewAngle(position, 0);
    }
    SetRedraw(kRedrawEdit, 1);
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
  }
}

void PKW3D4PlanDlg::OnSliderNotify(HWND slider, int code) {
  const int r = RowOfControl(slider);
  if (r < 0) return;
  // Codes 1 and 2 apply a value while the change stays open, and 16 finishes it with an undo
  // record. Other codes close it without a record and show the tree again.
  if (code == 1 || code == 2) {
    BeginValueChange(slider);
    if (r == kViewAngle) {
      int v = m_viewAngle;
      // If the edit cannot be read as a whole number, the angle stays as it is.
      if (m_edit[r].GetInt(&v, 0)) ApplyViewAngle(v, 1);
    } else {
      ApplyRowValue(r);
    }
    SetRedraw(kRedrawEdit, 1);
  } else if (code == 16) {
    EndValueChange(slider);
  } else {
    m_inChange = 0;
    if (m_treeShown) m_split.ShowObjectTree(1);
  }
}

void PKW3D4PlanDlg::OnTrackbarReleased(HWND trackbar) {
  // A scroll that ended with TB_ENDTRACK has already closed the change; the test prevents a second
  // undo record.
  if (m_inChange) EndValueChange(trackbar);
}

void PKW3D4PlanDlg::OnMoveEditFocus() { OnDragModeCommand(kBtnMove); }

void PKW3D4PlanDlg::OnRotateEditFocus() { OnDragModeCommand(kBtnRotate); }

void PKW3D4PlanDlg::OnLightChanged() { TakeLightDirection(m_lightWnd.m_light); }

void PKW3D4PlanDlg::TakeLightDirection(const double light[3]) {
  // Copied element by element, so m_lightDir does not depend on the light window afterwards.
  for (int i = 0; i < 3; ++i) m_lightDir[i] = light[i];
  SetRedraw(kRedrawPerspective, 1);
}

void PKW3D4PlanDlg::OnDisplayCheck(int id) {
  KxWButton* box = id == kChkWireframe ? &m_chkWireframe
                   : id == kChkShade   ? &m_chkShade
                   : id == kChkCamera  ? &m_chkCamera
                   : id == kChkCameraFrame ? &m_chkCameraFrame
                   : id == kChkPerspGrid   ? &m_chkPerspGrid
                                           : &m_chkPlanGrid;
  const int on = box->GetCheck() ? 1 : 0;
  switch (id) {
    case kChkWireframe: SetWireframe(on); break;
    case kChkCamera: SetShowCamera(on); break;
    case kChkCameraFrame: SetShowCameraFrame(on); break;
    case kChkPerspGrid: SetPerspectiveGrid(on); break;
    case kChkPlanGrid: SetPlanGrid(on); break;
    case kChkShade:
      if (on) {
        SetShade(1);
      } else {
        m_scene.SetOutlineFlags(0);
        m_shade = 0;
        SetRedraw(kRedrawPerspective, 1);
      }
      break;
    default: break;
  }
}

// The view angle v (5 to 175) from the trackbar or the slider: the row value, the edit,
// the trackbar (after a slider change) and the perspective.
void PKW3D4PlanDlg::ApplyViewAngle(int v, int fromSlider) {
  // Within these limits the tangent stays away from zero and infinity: the focal runs from about
  // 22.9 at 5 degrees to about 0.044 at 175.
  v = v < 5 ? 5 : v > 175 ? 175 : v;
  m_viewAngle = v;
  m_edit[kViewAngle].SetInt(v);
  // When the trackbar itself was dragged it already stands at the value, so it is moved only for
  // the slider.
  if (fromSlider) SetTrackPos(m_trackbar[kViewAngle], v);
  m_scene.viewsDirty = 1;
  m_scene.focal = 1.0 / std::tan(v * k4PlanDegToRad * 0.5);
  m_scene.ApplyDistanceCoef();
  SetRedraw(kRedrawEdit, 0);
}

// ---- The panel ------------------------------------------------------------------------------------

int PKW3D4PlanDlg::AnyObjectSelected() const {
  for (const PK3D4PlanObject* o : m_scene.objects)
    if (o->m_selected) return 1;
  return 0;
}

int PKW3D4PlanDlg::ReadEditValue(KxWEdit& edit, double* value) {
  // A missing or disabled edit counts as success and leaves the value alone, so callers see no
  // change. Unreadable text returns 0, also without touching it.
  if (!edit.GetHandle() || !IsWindowEnabled(edit.GetHandle())) return 1;
  double v = 0;
  if (!edit.GetReal(&v, 0)) return 0;
  *value = v;
  return 1;
}

// Reads an edit as the Apply operations do: clamped into the edit's limits, an empty edit
// as its fallback; with onlyIfEnabled a disabled edit keeps the value.
static int ReadRowEdit(PKW3D4PlanDlg& dlg, KxWEdit& edit, double* value, int onlyIfEnabled) {
  if (onlyIfEnabled) return dlg.ReadEditValue(edit, value);
  double v = *value;
  // The result of the read is not passed on: this path returns 1 whatever the text was, and
  // callers detect a change by comparing values.
  edit.GetReal(&v, 0);
  *value = v;
  return 1;
}

void PKW3D4PlanDlg::UpdateSliderRanges() {
  // Each pass starts from whole steps, so a finer scale from an earlier, smaller range does not
  // persist.
  for (int& s : m_sliderScale) s = 1;
  const bool object = ObjectBranch();
  PK3D4PlanObject* current = CurrentObject();
  // The ranges are stored as pairs of minimum and maximum: entries 0 to 5 for the three axes, 6
  // and 7 for the size.
  m_scene.GetMoveRanges(!object, object ? current : nullptr, m_magnification, m_sliderRange);
  if (object) {
    if (m_sliderRange[7] < 10) m_sliderScale[3] = 10;
    const int m = m_sliderScale[3];
    SetTrackRange(m_trackbar[kSize], 0, std::abs(Trunc(m * m_sliderRange[6])) + Trunc(m * m_sliderRange[7]));
  }
  for (int a = 0; a < 3; ++a) {
    // Short ranges get steps of a tenth, since whole steps would be too coarse. From -5 to 5 the
    // scale is 10 and the trackbar runs from 0 to 100.
    if (m_sliderRange[2 * a + 1] < 10) m_sliderScale[a] = 10;
    const int m = m_sliderScale[a];
    SetTrackRange(m_trackbar[a], 0, std::abs(Trunc(m * m_sliderRange[2 * a])) + Trunc(m * m_sliderRange[2 * a + 1]));
  }
}

void PKW3D4PlanDlg::ShowSize() {
  double size = 0;
  if (ObjectBranch()) {
    // The size is logarithmic against the reference: equal scales show 0, twice the reference
    // about 15.05, ten times 50. Scales of zero or less have no logarithm and show 0.
    if (PK3D4PlanObject* o = CurrentObject(); o && o->m_scale.x > 0 && o->m_sizeReference.x > 0)
      size = 50.0 * std::log10(o->m_scale.x / o->m_sizeReference.x);
  }
  // ApplyObjectSize measures the next change from this value, so it must match what the edit
  // shows.
  m_shownSize = size;
  m_edit[kSize].SetReal(size, nullptr);
  const int m = m_sliderScale[3];
  // Subtracting the scaled minimum turns the value into a position from 0: a minimum of -100 and a
  // size of 15 at scale 1 give 115.
  SetTrackPos(m_trackbar[kSize], Trunc(m * size) - Trunc(m * m_sliderRange[6]));
}

void PKW3D4PlanDlg::ShowPosition() {
  PK3D4PlanVector p;
  if (ObjectBranch()) {
    // With no current object the last shown position stays in the rows.
    if (PK3D4PlanObject* o = CurrentObject()) m_shownObjectPos = o->m_position;
    p = m_shownObjectPos;
  } else {
    m_shownCameraPos = m_scene.eye;
    p = m_shownCameraPos;
  }
  for (int a = 0; a < 3; ++a) {
    m_edit[a].SetReal(At(p, a), nullptr);
    const int m = m_sliderScale[a];
    SetTrackPos(m_trackbar[a], Trunc(m * At(p, a)) - Trunc(m * m_sliderRange[2 * a]));
  }
  // A coefficient of 1 shows 0 and 2 shows about 30.1; CommitPosition uses the inverse. Zero or
  // less cannot be expressed and shows -150.
  m_shownDistance = m_scene.distanceCoef > 0 ? 100.0 * std::log10(m_scene.distanceCoef) : -150.0;
  m_edit[kDistance].SetReal(m_shownDistance, nullptr);
  int maximum = 0, minimum = 0;
  m_slider[kDistance].GetRange(&maximum, &minimum);
  SetTrackPos(m_trackbar[kDistance], std::abs(minimum) + Trunc(m_shownDistance));
  m_slider[kViewAngle].SetValue(m_viewAngle);
  m_edit[kViewAngle].SetInt(m_viewAngle);
  SetTrackPos(m_trackbar[kViewAngle], m_viewAngle);
}

void PKW3D4PlanDlg::ShowRotation() {
  PK3D4PlanVector shown;
  if (ObjectBranch()) {
    if (PK3D4PlanObject* o = CurrentObject()) m_shownObjectRot = o->m_rotation * k4PlanRadToDeg;
    shown = m_shownObjectRot;
  } else {
    double heading = 0, pitch = 0;
    m_scene.GetViewAngles(heading, pitch);
    // Stored as heading, pitch and bank, which is not the order of the rows; ApplyCameraRotation
    // needs the same swap.
    m_shownCameraRot = {heading * k4PlanRadToDeg, pitch * k4PlanRadToDeg, m_scene.bank};
    // Rotate X shows the pitch, rotate Y the heading, rotate Z the bank.
    shown = {m_shownCameraRot.y, m_shownCameraRot.x, m_shownCameraRot.z};
  }
  for (int a = 0; a < 3; ++a) {
    const double shownValue = std::fabs(At(shown, a)) < 5e-4 ? 0.0 : At(shown, a);  // no "-0.000"
    m_edit[kRotateX + a].SetReal(shownValue, nullptr);
    double v = At(shown, a);
    // The edit is read back so that the trackbar follows the value the edit holds, not the raw
    // one.
    m_edit[kRotateX + a].GetReal(&v, 0);
    // Position 1800 is zero degrees and each step a tenth: 45 degrees give 2250, -90 give 900.
    SetTrackPos(m_trackbar[kRotateX + a], 1800 + Trunc(10 * v));
  }
}

void PKW3D4PlanDlg::EnableValueRows() {
  const int checks[4] = {kMoveX, kMoveY, kMoveZ, kSize};
  // In these four rows the check box decides whether the trackbar can be used; the rows below may
  // still overrule it for the size.
  for (int r : checks)
    if (m_trackbar[r].GetHandle()) ::EnableWindow(m_trackbar[r].GetHandle(), m_rowCheck[r].GetCheck() ? TRUE : FALSE);
  const BOOL on = ObjectBranch() ? TRUE : FALSE;
  // These rows apply to objects only. Rotate Z is left out because it also serves the camera's
  // bank.
  for (int r : {kRotateX, kRotateY, kSize}) {
    HWND parts[] = {m_edit[r].GetHandle(), m_popupButton[r].GetHandle(), m_slider[r].GetHandle(),
                    r == kSize ? m_rowCheck[r].GetHandle() : GetDlgItem(m_hWnd, kRows[r].label)};
    for (HWND h : parts)
      if (h) ::EnableWindow(h, on);
    // With the size row on, its trackbar keeps the state its check box gave it above; with the row
    // off it is disabled regardless of the box.
    if (r != kSize || !on) {
      if (m_trackbar[r].GetHandle()) ::EnableWindow(m_trackbar[r].GetHandle(), on);
    }
  }
}

void PKW3D4PlanDlg::RefreshPanel() {
  if (!m_hWnd) return;
  // The ranges come first because the methods below place the trackbars with m_sliderScale and
  // m_sliderRange.
  UpdateSliderRanges();
  ShowSize();
  ShowRotation();
  ShowPosition();
  EnableValueRows();
}

// Does the refresh that m_panelDirty asks for, so several changes can share one refresh.
void PKW3D4PlanDlg::FlushPanelRefresh() {
  if (!m_panelDirty) return;
  RefreshPanel();
  m_panelDirty = 0;
}

void PKW3D4PlanDlg::SetRedraw(int flags, int refresh) {
  // The flags replace the earlier ones; they are not combined with them.
  m_redrawFlags = flags;
  if (m_split.GetHandle()) m_split.Invalidate(flags);
  // Callers pass refresh as 0 while a value is still being applied, since rewriting the rows could
  // replace input not yet read.
  if (m_initialised && refresh) RefreshPanel();
}

int PKW3D4PlanDlg::ApplyCameraPosition(KxWEdit& edit, int axis, int onlyIfEnabled) {
  const double old = At(m_shownCameraPos, axis);
  double value = old;
  ReadRowEdit(*this, edit, &value, onlyIfEnabled);
  At(m_shownCameraPos, axis) = value;
  // The comparison is with the value last shown, so an edit that still holds the displayed text
  // does not move the camera.
  if (value == old) return 0;
  PK3D4PlanVector eye = m_scene.eye, target = m_scene.target;
  const double delta = value - At(eye, axis);
  At(eye, axis) = value;
  // The target moves by the same amount as the eye, which keeps the viewing direction. With the
  // eye at 10, the target at 0 and an input of 15, they become 15 and 5.
  At(target, axis) += delta;
  m_split.SetCamera(eye, target, nullptr);
  return 1;
}

int PKW3D4PlanDlg::ApplyCameraRotation(KxWEdit& edit, int axis, int onlyIfEnabled) {
  // The entry of m_shownCameraRot the row shows: rotate X the pitch, Y the heading, Z the bank.
  const int slot = axis == 0 ? 1 : axis == 1 ? 0 : 2;
  const double old = At(m_shownCameraRot, slot);
  double value = old;
  ReadRowEdit(*this, edit, &value, onlyIfEnabled);
  At(m_shownCameraRot, slot) = value;
  if (value == old) return 0;
  if (axis == 2) {
    m_scene.viewsDirty = 1;
    // The bank is held in degrees, so it needs no conversion, unlike object rotations.
    m_scene.bank = value;
  }
  return 1;
}

int PKW3D4PlanDlg::ApplyObjectPosition(KxWEdit& edit, int axis, int onlyIfEnabled) {
  const double old = At(m_shownObjectPos, axis);
  double value = old;
  ReadRowEdit(*this, edit, &value, onlyIfEnabled);
  At(m_shownObjectPos, axis) = value;
  // Selected objects are moved by the difference, not to the value, so their spacing is kept:
  // changing the shown 100 to 120 takes an object at 40 to 60.
  const double d = value - old;
  if (d == 0) return 0;
  for (PK3D4PlanObject* o : m_scene.objects) {
    if (!o->m_selected) continue;
    PK3D4PlanVector p = o->m_position;
    At(p, axis) += d;
    ApplyTransform(o, o->m_scale, o->m_rotation, p);
  }
  return 1;
}

int PKW3D4PlanDlg::ApplyObjectRotation(KxWEdit& edit, int axis, int onlyIfEnabled) {
  const double old = At(m_shownObjectRot, axis);
  double value = old;
  ReadRowEdit(*this, edit, &value, onlyIfEnabled);
  At(m_shownObjectRot, axis) = value;
  if (value == old) return 0;
  for (PK3D4PlanObject* o : m_scene.objects) {
    if (!o->m_selected) continue;
    PK3D4PlanVector r = o->m_rotation;
    // Unlike a move, a rotation is absolute: all selected objects get the same angle on this axis
    // and keep their other two.
    At(r, axis) = value * k4PlanDegToRad;
    ApplyTransform(o, o->m_scale, r, o->m_position);
  }
  return 1;
}

int PKW3D4PlanDlg::ApplyObjectSize(int onlyIfEnabled) {
  const double old = m_shownSize;
  double value = old;
  ReadRowEdit(*this, m_edit[kSize], &value, onlyIfEnabled);
  m_shownSize = value;
  if (value == old) return 0;
  const double d = value - old;
  for (PK3D4PlanObject* o : m_scene.objects) {
    if (!o->m_selected) continue;
    // A difference on the logarithmic scale is a factor on the object: 15.05 more doubles it.
    // Objects of different size keep their proportions to each other.
    const double s = o->m_scale.x * std::pow(10.0, d / 50.0);
    // All three axes take the factor applied to x, so an object scaled unevenly becomes uniform.
    ApplyTransform(o, {s, s, s}, o->m_rotation, o->m_position);
  }
  return 1;
}

void PKW3D4PlanDlg::CommitPosition(KxWEdit& edit, int row) {
  if (row == 3) {
    double d = m_shownDistance;
    ReadRowEdit(*this, edit, &d, 0);
    m_shownDistance = d;
    // Inverse of the logarithm in ShowPosition: 0 gives 1 and 100 gives 10.
    const double k = std::pow(10.0, d * 0.01);
    SetDistanceCoef(&k);
  } else {
    const int changed = ObjectBranch() ? ApplyObjectPosition(edit, row, 0) : ApplyCameraPosition(edit, row, 0);
    if (changed) {
      m_redrawFlags = kRedrawEdit;
      m_split.Invalidate(m_redrawFlags);
    }
    ShowRotation();
  }
  // The rows are written again even when nothing changed, so the edit returns to the value in
  // force.
  ShowPosition();
}

void PKW3D4PlanDlg::CommitRotation(KxWEdit& edit, int axis) {
  if (ObjectBranch()) {
    if (!ApplyObjectRotation(edit, axis, 0)) {
      ShowRotation();
      ShowPosition();
      return;
    }
    // The manipulator takes the current object's angles in radians, after the rotation has been
    // applied to the selection.
    if (const PK3D4PlanObject* o = CurrentObject())
      m_split.m_manipulator.SetAngles(float(o->m_rotation.x), float(o->m_rotation.y), float(o->m_rotation.z), 1);
  } else if (!ApplyCameraRotation(edit, axis, 0)) {
    ShowRotation();
    ShowPosition();
    return;
  }
  m_redrawFlags = kRedrawEdit;
  m_split.Invalidate(m_redrawFlags);
  ShowRotation();
  ShowPosition();
}

void PKW3D4PlanDlg::CommitSize() {
  if (!ObjectBranch()) return;
  if (ApplyObjectSize(0)) {
    m_redrawFlags = kRedrawEdit;
    m_split.Invalidate(m_redrawFlags);
  }
  // The size row is not rewritten here; the callers refresh the whole panel afterwards.
  ShowRotation();
  ShowPosition();
}

void PKW3D4PlanDlg::CommitViewAngle() {
  KxWEdit& edit = m_edit[kViewAngle];
  int v = m_viewAngle;
  // A disabled edit or unreadable text leaves the angle as it was, and the test below then ends
  // the call without a redraw.
  if (edit.GetHandle() && IsWindowEnabled(edit.GetHandle()) && !edit.GetInt(&v, 0)) v = m_viewAngle;
  if (v == m_viewAngle) return;
  m_viewAngle = v;
  edit.SetInt(v);
  m_scene.viewsDirty = 1;
  m_scene.focal = 1.0 / std::tan(m_viewAngle * k4PlanDegToRad * 0.5);
  m_scene.ApplyDistanceCoef();
  SetRedraw(kRedrawEdit, 0);
  // The redraw above skips the panel refresh, so the trackbar ranges are brought up to date
  // separately.
  UpdateSliderRanges();
}

// The box controls only the row's trackbar; its edit stays usable.
void PKW3D4PlanDlg::OnSliderCheck(int id) {
  for (int r : {kMoveX, kMoveY, kMoveZ, kSize})
    if (kRows[r].check == id && m_trackbar[r].GetHandle())
      ::EnableWindow(m_trackbar[r].GetHandle(), m_rowCheck[r].GetCheck() ? TRUE : FALSE);
}

void PKW3D4PlanDlg::UpdateHideChecks() {
  HWND hide = m_chkHideObjects.GetHandle(), children = m_chkChildren.GetHandle();
  if (!hide || !children) return;
  PK3D4PlanObject* current = CurrentObject();
  // The boxes act on objects, so outside the object branch or without a current object both are
  // disabled and keep their check marks.
  if (!ObjectBranch() || CurrentIndex() < 0 || !current) {
    ::EnableWindow(hide, FALSE);
    ::EnableWindow(children, FALSE);
    return;
  }
  ::EnableWindow(hide, TRUE);
  ::EnableWindow(children, TRUE);
  m_chkHideObjects.SetCheck(current->m_hidden == 1 ? 1 : 0);
}

int PKW3D4PlanDlg::SetItemReal(int id, double value, const char* format) {
  char text[64];
  // A caller's format must consume exactly one double. Null gives one decimal, so 12.34 becomes
  // 12.3; text beyond 63 characters is cut off.
  std::snprintf(text, sizeof text, format ? format : "%.1f", value);
  return SetDlgItemTextA(m_hWnd, id, text);
}

}  // namespace PKTOOL
