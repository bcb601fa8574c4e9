/*
 * Shows and edits the position, size, rotation and key frames of the viewport's selected object,
 * or of the camera when the selected index gives no object. Trackbar messages go from
 * ProcessWindowMessage to OnValueSlider, which turns the slider's new position into a change,
 * passes it to the owning page and redraws; the end of the drag records the sum as one undo step.
 * The Show methods run the other way, from scene to texts and sliders. They clamp to m_moveRange,
 * so UpdateRanges has to run before ShowPosition, as RefreshAll does.
 */
#include "PKW3DRXObjectDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CMTImport3DPreview.h"
#include "JM3DScene.h"
#include "PK3DRXUndo.h"
#include "PKAppHost.h"
#include "PKCaughtException.h"
#include "qzw/qzLastError.h"
#include "PKW3DRXView.h"
#include "win32/commctrl.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

// Takes three values whatever the format needs; a format with one conversion ignores the other
// two, which is how ShowSize prints a single number for the camera.
void SetText(HWND dialog, int id, const char* format, double a, double b, double c) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c);
  ::SetDlgItemTextA(dialog, id, text);
}

// The index into this table is the row number used throughout the page: rows 0 to 2 are X, Y and
// Z, from which OnValueSlider forms the letter as 'X' + row, and row 3 is the size. kValueChecks
// must keep the same order.
constexpr int kValueSliders[4] = {PKW3DRXObjectDlg::kMoveXSlider, PKW3DRXObjectDlg::kMoveYSlider,
                                  PKW3DRXObjectDlg::kMoveZSlider, PKW3DRXObjectDlg::kSizeSlider};
constexpr int kValueChecks[4] = {PKW3DRXObjectDlg::kMoveXCheck, PKW3DRXObjectDlg::kMoveYCheck,
                                 PKW3DRXObjectDlg::kMoveZCheck, PKW3DRXObjectDlg::kSizeCheck};

void SetSliderPos(HWND dialog, int id, double value, int low, int high) {
  if (HWND slider = ::GetDlgItem(dialog, id)) {
    const double clamped = std::clamp(value, static_cast<double>(low), static_cast<double>(high));
    ::SendMessageA(slider, TBM_SETPOS, TRUE, static_cast<LPARAM>(std::trunc(clamped)));
  }
}

}  // namespace

int PKW3DRXObjectDlg::OnInitDialog() {
  if (!PKW3DRXChildDlg2::OnInitDialog()) return 0;
  // The key-frame list below the frame slider.
  RECT area{4, 286, 4 + 166, 286 + 80};
  ::MapDialogRect(m_hWnd, &area);
  // MapDialogRect has turned the area from dialog units into pixels by now. The id given here is
  // the one ProcessWindowMessage compares when a row is clicked.
  if (!m_keyList.Create(m_hWnd, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, (HMENU)(INT_PTR)kKeyList, "", area.left,
                        area.top, area.right - area.left, area.bottom - area.top))
    return 0;
  // The slider check boxes start as the program last left them.
  int32_t record[PKAppHost::k3DViewSettingCount] = {1, 1, 1, 1};
  // Without an application object the record keeps its ones, and all four boxes start checked.
  if (PKAppHost* app = pkGetAppHost()) app->Get3DViewSettings(record);
  SetSliderChecks(record);
  RefreshAll();
  return 1;
}

void PKW3DRXObjectDlg::UpdateRanges(int redraw) {
  if (HWND slider = ::GetDlgItem(m_hWnd, kFrameSlider))
    ::SendMessageA(slider, TBM_SETRANGE, redraw ? TRUE : FALSE, MAKELONG(0, kFrameCount));
  // The move sliders reach twice as far as the scene and the camera.
  double extent = 0;
  // The extent is the largest absolute coordinate of the scene's bounds and the view point. An
  // extent of 342 gives 684, rounded up to the next ten: 690. An extent of 20 gives 40 and is
  // raised to kMinimumMoveRange, 100.
  const JM3DBox box = m_scene->ComputeBounds();
  if (!box.IsEmpty())
    for (const JM3DVector& corner : {box.min, box.max})
      extent = std::max({extent, std::fabs(corner.x), std::fabs(corner.y), std::fabs(corner.z)});
  const JM3DVector eye = m_scene->m_viewPoint;
  extent = std::max({extent, std::fabs(eye.x), std::fabs(eye.y), std::fabs(eye.z)});
  // The cap of one million is applied while the value is still a double, so a huge scene cannot
  // overflow the conversion to int.
  const double wanted = std::min(std::ceil(extent * 2.0 / 10.0) * 10.0, 1.0e6);
  m_moveRange = std::max(static_cast<int>(kMinimumMoveRange), static_cast<int>(wanted));
  // Minimum and maximum go in separate messages because TBM_SETRANGE packs both into 16-bit
  // halves, too narrow for the largest move range. Only the second message may redraw, so the
  // slider is painted once.
  for (int i = 0; i < 3; ++i)
    if (HWND slider = ::GetDlgItem(m_hWnd, kValueSliders[i])) {
      ::SendMessageA(slider, TBM_SETRANGEMIN, FALSE, -m_moveRange);
      ::SendMessageA(slider, TBM_SETRANGEMAX, redraw ? TRUE : FALSE, m_moveRange);
    }
  if (HWND slider = ::GetDlgItem(m_hWnd, kSizeSlider)) {
    ::SendMessageA(slider, TBM_SETRANGEMIN, FALSE, kSizeMinimum);
    ::SendMessageA(slider, TBM_SETRANGEMAX, redraw ? TRUE : FALSE, kSizeMaximum);
  }
}

void PKW3DRXObjectDlg::GetSliderChecks(int32_t states[4]) const {
  for (int i = 0; i < 4; ++i)
    states[i] = m_hWnd && ::IsDlgButtonChecked(m_hWnd, kValueChecks[i]) == BST_CHECKED ? 1 : 0;
}

void PKW3DRXObjectDlg::SetSliderChecks(const int32_t states[4]) {
  if (!m_hWnd) return;
  for (int i = 0; i < 4; ++i) ::CheckDlgButton(m_hWnd, kValueChecks[i], states[i] ? BST_CHECKED : BST_UNCHECKED);
  // CheckDlgButton raises no BN_CLICKED, so the sliders have to be brought in line here.
  EnableValueSliders();
}

// A slider is usable when its row applies to the selection and its box is checked. The box itself
// stays enabled for an applicable row, or the user could not switch the slider on. With the camera
// selected the size box is disabled but keeps its mark for the next object.
void PKW3DRXObjectDlg::EnableValueSliders() {
  if (!m_hWnd) return;
  const bool object = m_scene->Object(m_viewport->GetSelectedObject()) != nullptr;
  for (int i = 0; i < 4; ++i) {
    // The camera has no size of its own.
    const bool row = i < 3 || object;
    if (HWND check = ::GetDlgItem(m_hWnd, kValueChecks[i])) ::EnableWindow(check, row);
    const bool on = row && ::IsDlgButtonChecked(m_hWnd, kValueChecks[i]) == BST_CHECKED;
    if (HWND slider = ::GetDlgItem(m_hWnd, kValueSliders[i])) ::EnableWindow(slider, on);
  }
}

void PKW3DRXObjectDlg::OnValueSlider(int id, int code) {
  // An id outside the table makes find return the end, which gives row 4 and is rejected.
  const int row = static_cast<int>(std::find(kValueSliders, kValueSliders + 4, id) - kValueSliders);
  if (row >= 4) return;
  HWND slider = ::GetDlgItem(m_hWnd, id);
  if (!slider) return;
  const int index = m_viewport->GetSelectedObject();
  const JM3DObject* object = m_scene->Object(index);
  // The camera is always passed on as -1, whatever index the viewport returned.
  const int target = object ? index : -1;
  if (code == TB_ENDTRACK) {
    // The whole drag is one undo step.
    if (m_trackedSlider == id && m_trackedChange != 0 && m_page->GetUndo()) {
      // The changes were applied during the drag, so this records them without applying them
      // again. A drag that ends where it began sums to zero and leaves no step.
      if (row < 3) m_page->GetUndo()->AddStep(m_trackedIndex, 0, static_cast<char>('X' + row), m_trackedChange);
      else m_page->GetUndo()->AddStep(m_trackedIndex, 2, 'S', m_trackedChange);
    }
    m_trackedSlider = 0;
    m_trackedChange = 0;
    UpdateToolButtons();
    return;
  }
  // Another slider or another target starts a new sum, so changes of two objects never end up in
  // one undo step.
  if (m_trackedSlider != id || m_trackedIndex != target) {
    m_trackedSlider = id;
    m_trackedIndex = target;
    m_trackedChange = 0;
  }
  const int position = static_cast<int>(::SendMessageA(slider, TBM_GETPOS, 0, 0));
  double change = 0;
  if (row < 3) {
    const JM3DVector p = object ? object->m_position : m_scene->m_viewPoint;
    const double now = row == 0 ? p.x : row == 1 ? p.y : p.z;
    // The old value is clamped and cut as SetSliderPos does. With x at 12.7 the slider stands at
    // 12; moved to 15 it gives a change of 3, and the fraction .7 does not enter the change.
    change = position - std::trunc(std::clamp(now, -1.0 * m_moveRange, 1.0 * m_moveRange));
    if (change != 0) m_page->ApplyTransformStep(target, 0, static_cast<char>('X' + row), change, 0);
  } else {
    if (!object) return;
    // The change is a difference of scales, not a factor: position 180 with scale 1.5 gives 0.3.
    // Differences below 1e-9 are rounding noise from the division and count as no movement.
    change = position / 100.0 - object->m_scale.x;
    if (std::fabs(change) < 1e-9 || position / 100.0 <= 0) return;
    m_page->ApplyTransformStep(target, 2, 'S', change, 0);
  }
  m_trackedChange += change;
  if (change != 0) m_page->RedrawViewport(1);
}

void PKW3DRXObjectDlg::OnKeySelected() {
  const int frame = m_keyList.GetFrame(m_keyList.GetSelection());
  if (frame >= 0) SetFramePosition(frame);
}

int PKW3DRXObjectDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  // A null lParam would mean the window's own scroll bar. The frame slider is not in the table, so
  // its messages go on to the base class.
  if (mapId == 0 && message == WM_HSCROLL && lParam) {
    const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    if (std::find(kValueSliders, kValueSliders + 4, id) != kValueSliders + 4) {
      qzSetLastError(0);
      // An exception must not leave through the window procedure, so it is reported here and the
      // message still counts as handled.
      try {
        OnValueSlider(id, LOWORD(wParam));
      } catch (...) {
        pkAlertCaughtException(nullptr);
      }
      *result = 0;
      return 1;
    }
  }
  if (mapId == 0 && message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (std::find(kValueChecks, kValueChecks + 4, id) != kValueChecks + 4 && code == BN_CLICKED) {
      EnableValueSliders();
      *result = 0;
      return 1;
    }
    if (id == kKeyList && code == PKWKeyFrameList::kCodeSelected) {
      OnKeySelected();
      *result = 0;
      return 1;
    }
  }
  return PKW3DRXChildDlg2::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

void PKW3DRXObjectDlg::ShowSize() {
  if (!m_hWnd) return;
  const int index = m_viewport->GetSelectedObject();
  if (const JM3DObject* object = m_scene->Object(index)) {
    SetText(m_hWnd, kSizeText, "%.3g %.3g %.3g", object->m_scale.x, object->m_scale.y, object->m_scale.z);
    // The slider follows the x scale alone. Rounding comes before SetSliderPos cuts the fraction:
    // 1.15 * 100 is slightly below 115 in floating point and would otherwise show as 114.
    SetSliderPos(m_hWnd, kSizeSlider, std::round(object->m_scale.x * 100.0), kSizeMinimum, kSizeMaximum);
  } else {
    // The camera has no scale, so the text shows the scene's distance coefficient and the size
    // slider keeps its last position.
    SetText(m_hWnd, kSizeText, "%.3g", m_scene->m_distanceCoefficient, 0, 0);
  }
}

void PKW3DRXObjectDlg::ShowPosition() {
  if (!m_hWnd) return;
  const int index = m_viewport->GetSelectedObject();
  const JM3DObject* object = m_scene->Object(index);
  const JM3DVector p = object ? object->m_position : m_scene->m_viewPoint;
  SetText(m_hWnd, kPositionText, "%.1f %.1f %.1f", p.x, p.y, p.z);
  const double values[3] = {p.x, p.y, p.z};
  // A coordinate beyond the range rests at the slider's end while the text still shows its real
  // value.
  for (int i = 0; i < 3; ++i) SetSliderPos(m_hWnd, kValueSliders[i], values[i], -m_moveRange, m_moveRange);
}

void PKW3DRXObjectDlg::ShowRotation() {
  if (!m_hWnd) return;
  const int index = m_viewport->GetSelectedObject();
  const JM3DObject* object = m_scene->Object(index);
  const JM3DVector r = object ? object->m_rotation : m_scene->m_cameraAngles;
  SetText(m_hWnd, kRotationText, "%.1f %.1f %.1f", r.x, r.y, r.z);
}

void PKW3DRXObjectDlg::UpdateToolButtons() {
  PKW3DRXChildDlg2::UpdateToolButtons();
  if (HWND slider = ::GetDlgItem(m_hWnd, kFrameSlider)) ::EnableWindow(slider, m_viewport->GetSelectedObject() >= 0);
  EnableValueSliders();
}

void PKW3DRXObjectDlg::RefreshAfterStep() {
  PKW3DRXChildDlg2::RefreshAfterStep();
  FillKeyList();
}

void PKW3DRXObjectDlg::OnSave() { m_page->Guard(&PKW3DRXView::SaveObjectSettings); }

int PKW3DRXObjectDlg::GetFramePosition() const {
  HWND slider = ::GetDlgItem(m_hWnd, kFrameSlider);
  return slider ? static_cast<int>(::SendMessageA(slider, TBM_GETPOS, 0, 0)) : 0;
}

void PKW3DRXObjectDlg::SetFramePosition(int frame) {
  if (HWND slider = ::GetDlgItem(m_hWnd, kFrameSlider)) ::SendMessageA(slider, TBM_SETPOS, TRUE, frame);
}

void PKW3DRXObjectDlg::SetFrameTick(int frame) {
  if (HWND slider = ::GetDlgItem(m_hWnd, kFrameSlider)) ::SendMessageA(slider, TBM_SETTIC, 0, frame);
}

void PKW3DRXObjectDlg::ClearFrameTicks() {
  if (HWND slider = ::GetDlgItem(m_hWnd, kFrameSlider)) ::SendMessageA(slider, TBM_CLEARTICS, TRUE, 0);
}

// List rows and tick marks show the same key frames, so they are cleared together.
void PKW3DRXObjectDlg::EmptyKeyList() {
  if (HWND list = m_keyList.GetHandle()) ::SendMessageA(list, PKWKeyFrameList::kEmpty, 0, 0);
  ClearFrameTicks();
}

void PKW3DRXObjectDlg::FillKeyList() {
  if (!m_hWnd) return;
  EmptyKeyList();
  const JM3DObject* object = m_scene->Object(m_viewport->GetSelectedObject());
  if (!object) return;
  HWND list = m_keyList.GetHandle();
  // Stays -1 when the object's current frame is not one of its keys, and is then sent as the row
  // to select.
  int current = -1;
  for (const JM3DKey& key : object->m_keys) {
    // Without a list window the loop still sets the ticks, so the slider shows the keys by itself.
    const LRESULT row = list ? ::SendMessageA(list, PKWKeyFrameList::kAddKey, static_cast<WPARAM>(key.frame), 0) : -1;
    if (key.frame == object->m_currentFrame) current = static_cast<int>(row);
    SetFrameTick(key.frame);
  }
  if (list) ::SendMessageA(list, PKWKeyFrameList::kSelectKey, static_cast<WPARAM>(current), 0);
  SetFramePosition(object->m_currentFrame);
}

void PKW3DRXObjectDlg::RefreshAll() {
  // The ranges come first because ShowPosition clamps to m_moveRange; with an old, smaller range
  // the sliders would stop short of the real position.
  UpdateRanges(1);
  ShowSize();
  ShowRotation();
  ShowPosition();
  FillKeyList();
  UpdateToolButtons();
}

}  // namespace PKTOOL
