#include "PKWPrefUndoDlg.h"

#include "PKAppPreferences.h"
#include "PKDialogReflect.h"
#include "PKPrefPageSlider.h"

namespace PKTOOL {

void PKWPrefUndoDlg::BindControls() {
  RegisterControl(&m_time, kTimeId);
  RegisterControl(&m_count, kCountId);
}

int PKWPrefUndoDlg::OnInitDialog() {
  m_time.SetRealFormat(1.0, 2.0, 0.0, 0.2, 0, "%.1f");
  m_count.SetRealFormat(0.0, 20.0, 1.0, 10.0, 0, nullptr);
  pkAttachEditSlider(m_hWnd, m_time, m_timeSlider, m_timeButton, kTimeSliderId, 1);
  pkAttachEditSlider(m_hWnd, m_count, m_countSlider, m_countButton, kCountSliderId, 0);
  LoadControls();
  return 1;
}

void PKWPrefUndoDlg::CopySection(const PKAppPreferences& source) { m_pPreferences->CopyUndoSettings(source); }

int PKWPrefUndoDlg::SaveControls() {
  double time = 0.2;
  m_time.GetReal(&time, 0);
  int count = 10;
  m_count.GetInt(&count, 0);
  m_pPreferences->UndoTime = time;
  m_pPreferences->UndoCount = count;
  return 1;
}

void PKWPrefUndoDlg::LoadControls() {
  m_time.SetReal(m_pPreferences->UndoTime, "%.1f");
  m_count.SetInt(m_pPreferences->UndoCount);
}

int PKWPrefUndoDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId) return 0;
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
