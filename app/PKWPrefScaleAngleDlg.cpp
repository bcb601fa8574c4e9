#include "PKWPrefScaleAngleDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "KxAlert.h"
#include "PKAppPreferences.h"
#include "PKDialogReflect.h"
#include "PKPrefPageSlider.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// A text read as a number and truncated to tenths, as the list compares.
long Tenths(const char* text) { return (long)(std::atof(text) * 10.0); }

}  // namespace

void PKWPrefScaleAngleDlg::StepText(int32_t step, char* out, int size) {
  std::snprintf(out, (size_t)size, "%.1f %%", step * 100.0 / 4096.0);
}

void PKWPrefScaleAngleDlg::BindControls() {
  RegisterControl(&m_percent, kPercentId);
  RegisterControl(&m_angle, kAngleId);
  RegisterControl(&m_printScale, kPrintScaleId);
}

int PKWPrefScaleAngleDlg::OnInitDialog() {
  ::SendDlgItemMessageA(m_hWnd, kIconId, STM_SETICON, (WPARAM)LoadIconA(nullptr, IDI_INFORMATION), 0);
  m_angle.SetRealFormat(0.0, 180.0, 1.0, 90.0, 0, nullptr);
  m_angle.SetUnitText("°");
  m_percent.SetRealFormat(1.0, 800.0, 0.8, 100.0, 0, "%.1f");
  m_percent.SetUnitText("%");
  m_printScale.SetRealFormat(1.0, 800.0, (double)0.8f, (double)0.8f, 0, "%.1f");
  m_printScale.SetUnitText("%");
  pkAttachSliderAt(m_hWnd, kPercentSliderId, m_percent, m_percentSlider, m_percentButton, 1);
  pkAttachSliderAt(m_hWnd, kAngleSliderId, m_angle, m_angleSlider, m_angleButton, 0);
  pkAttachSliderAt(m_hWnd, kPrintSliderId, m_printScale, m_printSlider, m_printButton, 1);
  LoadControls();
  return 1;
}

void PKWPrefScaleAngleDlg::CopySection(const PKAppPreferences& source) {
  m_pPreferences->CopyScaleAngleSettings(source);
}

void PKWPrefScaleAngleDlg::Fill(const int32_t* steps, int count) {
  ::SendDlgItemMessageA(m_hWnd, kStepsId, LB_RESETCONTENT, 0, 0);
  m_steps.clear();
  // The list's steps first, the empty slots after them, so that entry i of
  // the list is slot i of the array even when a file had a gap.
  int empty = 0;
  for (int i = 0; i < count; ++i) {
    if (steps[i] < 1) {
      ++empty;
      continue;
    }
    m_steps.push_back(steps[i]);
    char text[32];
    StepText(steps[i], text, sizeof text);
    ::SendDlgItemMessageA(m_hWnd, kStepsId, LB_ADDSTRING, 0, (LPARAM)text);
  }
  m_steps.insert(m_steps.end(), (size_t)empty, 0);
  SyncItemData();
}

void PKWPrefScaleAngleDlg::SyncItemData() {
  const int count = (int)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count && i < (int)m_steps.size(); ++i)
    ::SendDlgItemMessageA(m_hWnd, kStepsId, LB_SETITEMDATA, (WPARAM)i, (LPARAM)m_steps[(size_t)i]);
}

void PKWPrefScaleAngleDlg::SelectEntry(int index) {
  ::SendDlgItemMessageA(m_hWnd, kStepsId, LB_SETCURSEL, (WPARAM)index, 0);
  OnSelectStep();
}

void PKWPrefScaleAngleDlg::LoadControls() {
  const PKAppPreferences& p = *m_pPreferences;
  Fill(p.ScaleZoomSteps, PKAppPreferences::kZoomSteps);
  ::EnableWindow(::GetDlgItem(m_hWnd, kChangeId), FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDeleteId), FALSE);
  m_angle.SetInt(p.ScaleAngleStep);
  m_printScale.SetReal(p.ScalePrintScaleView, "%.1f");
}

int PKWPrefScaleAngleDlg::SaveControls() {
  PKAppPreferences& p = *m_pPreferences;
  const int count = (int)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < PKAppPreferences::kZoomSteps; ++i)
    p.ScaleZoomSteps[i] = i < count ? (int32_t)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETITEMDATA, (WPARAM)i, 0) : 0;
  int angle = 90;
  m_angle.GetInt(&angle, 0);
  p.ScaleAngleStep = angle;
  double print = 0.8;
  m_printScale.GetReal(&print, 0);
  p.ScalePrintScaleView = print;
  return 1;
}

void PKWPrefScaleAngleDlg::OnSelectStep() {
  const int index = (int)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETCURSEL, 0, 0);
  if (index < 0) return;
  const int32_t step = (int32_t)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETITEMDATA, (WPARAM)index, 0);
  m_percent.SetReal(step * 100.0 / 4096.0, "%.1f");
  ::EnableWindow(::GetDlgItem(m_hWnd, kChangeId), TRUE);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDeleteId), TRUE);
}

int PKWPrefScaleAngleDlg::ReadStep() {
  double percent = 100.0;
  m_percent.GetReal(&percent, 0);
  return PercentToStep(percent);
}

void PKWPrefScaleAngleDlg::OnAddStep() {
  const int32_t step = ReadStep();
  const int count = (int)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETCOUNT, 0, 0);
  if (count >= PKAppPreferences::kZoomSteps) {
    KxAlert alert;
    alert.SetAlertID(kAlertTooManySteps, 0, "30");
    alert.doAlert(m_hWnd);
    return;
  }
  char typed[64] = {};
  ::GetDlgItemTextA(m_hWnd, kPercentId, typed, sizeof typed);
  int place = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t existing = (int32_t)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETITEMDATA, (WPARAM)i, 0);
    if (existing == step) {
      SelectEntry(i);
      return;
    }
    char text[64] = {};
    ::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    // The same value to one decimal is no new step.
    if (Tenths(text) == Tenths(typed)) return;
    if (existing > step) place = i + 1;
  }
  char text[32];
  StepText(step, text, sizeof text);
  ::SendDlgItemMessageA(m_hWnd, kStepsId, LB_INSERTSTRING, (WPARAM)place, (LPARAM)text);
  m_steps.insert(m_steps.begin() + place, step);
  SyncItemData();
  SelectEntry(place);
}

void PKWPrefScaleAngleDlg::OnChangeStep() {
  const int index = (int)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETCURSEL, 0, 0);
  if (index < 0 || index >= (int)m_steps.size()) return;
  const int32_t step = ReadStep();
  const int count = (int)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i)
    if ((int32_t)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETITEMDATA, (WPARAM)i, 0) == step) {
      SelectEntry(i);
      return;
    }
  m_steps[(size_t)index] = step;
  std::sort(m_steps.begin(), m_steps.end(), std::greater<int32_t>());
  const std::vector<int32_t> sorted = m_steps;
  Fill(sorted.data(), (int)sorted.size());
  const auto at = std::find(m_steps.begin(), m_steps.end(), step);
  SelectEntry((int)(at - m_steps.begin()));
}

void PKWPrefScaleAngleDlg::OnDeleteStep() {
  const int index = (int)::SendDlgItemMessageA(m_hWnd, kStepsId, LB_GETCURSEL, 0, 0);
  if (index < 0 || index >= (int)m_steps.size()) return;
  ::SendDlgItemMessageA(m_hWnd, kStepsId, LB_DELETESTRING, (WPARAM)index, 0);
  m_steps.erase(m_steps.begin() + index);
  SyncItemData();
}

void PKWPrefScaleAngleDlg::OnRestoreSteps() {
  const PKAppPreferences factory(m_pPreferences->GetContext());
  Fill(factory.ScaleZoomSteps, PKAppPreferences::kZoomSteps);
}

int PKWPrefScaleAngleDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kStepsId && code == LBN_SELCHANGE) {
      OnSelectStep();
      return 1;
    }
    if (code == BN_CLICKED) {
      switch (id) {
        case kAddId: OnAddStep(); return 1;
        case kChangeId: OnChangeStep(); return 1;
        case kDeleteId: OnDeleteStep(); return 1;
        case kRestoreId: OnRestoreSteps(); return 1;
        default: break;
      }
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
