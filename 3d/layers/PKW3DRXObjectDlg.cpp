#include "PKW3DRXObjectDlg.h"

#include <cstdio>

#include "CMTImport3DPreview.h"
#include "JM3DScene.h"
#include "PKW3DRXView.h"
#include "win32/commctrl.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

void SetText(HWND dialog, int id, const char* format, double a, double b, double c) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c);
  ::SetDlgItemTextA(dialog, id, text);
}

}  // namespace

int PKW3DRXObjectDlg::OnInitDialog() {
  if (!PKW3DRXChildDlg2::OnInitDialog()) return 0;
  RefreshAll();
  return 1;
}

void PKW3DRXObjectDlg::UpdateRanges(int redraw) {
  if (HWND slider = ::GetDlgItem(m_hWnd, kFrameSlider))
    ::SendMessageA(slider, TBM_SETRANGE, redraw ? TRUE : FALSE, MAKELONG(0, kFrameCount));
}

void PKW3DRXObjectDlg::ShowSize() {
  if (!m_hWnd) return;
  const int index = m_viewport->GetSelectedObject();
  if (const JM3DObject* object = m_scene->Object(index))
    SetText(m_hWnd, kSizeText, "%.3g %.3g %.3g", object->m_scale.x, object->m_scale.y, object->m_scale.z);
  else
    SetText(m_hWnd, kSizeText, "%.3g", m_scene->m_distanceCoefficient, 0, 0);
}

void PKW3DRXObjectDlg::ShowPosition() {
  if (!m_hWnd) return;
  const int index = m_viewport->GetSelectedObject();
  const JM3DObject* object = m_scene->Object(index);
  const JM3DVector p = object ? object->m_position : m_scene->m_viewPoint;
  SetText(m_hWnd, kPositionText, "%.1f %.1f %.1f", p.x, p.y, p.z);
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
}

void PKW3DRXObjectDlg::RefreshAfterStep() {
  PKW3DRXChildDlg2::RefreshAfterStep();
  FillKeyList();
}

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

void PKW3DRXObjectDlg::EmptyKeyList() {
  if (HWND list = ::GetDlgItem(m_hWnd, kKeyList)) ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  ClearFrameTicks();
}

void PKW3DRXObjectDlg::FillKeyList() {
  if (!m_hWnd) return;
  EmptyKeyList();
  const JM3DObject* object = m_scene->Object(m_viewport->GetSelectedObject());
  if (!object) return;
  HWND list = ::GetDlgItem(m_hWnd, kKeyList);
  for (const JM3DKey& key : object->m_keys) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", key.frame);
    if (list) ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SetFrameTick(key.frame);
  }
  SetFramePosition(object->m_currentFrame);
}

void PKW3DRXObjectDlg::RefreshAll() {
  UpdateRanges(1);
  ShowSize();
  ShowRotation();
  ShowPosition();
  FillKeyList();
  UpdateToolButtons();
}

}  // namespace PKTOOL
