#include "PKWPrefPrintDlg.h"

#include "PKAppPreferences.h"
#include "PKDialogReflect.h"
#include "PKPrefNumberField.h"
#include "PKPrefPageSlider.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

const PKPrefNumberField kSleep{PKWPrefPrintDlg::kSleepId, 0.0, 300.0, 0.0, nullptr, 2952, nullptr,
                               &PKAppPreferences::PrintSleep};

}  // namespace

void PKWPrefPrintDlg::BindControls() { RegisterControl(&m_sleep, kSleepId); }

int PKWPrefPrintDlg::OnInitDialog() {
  kSleep.Format(m_sleep);
  pkAttachSliderAt(m_hWnd, kSleepSliderId, m_sleep, m_slider, m_sliderButton, 0);
  LoadControls();
  return 1;
}

void PKWPrefPrintDlg::CopySection(const PKAppPreferences& source) { m_pPreferences->CopyPrintSettings(source); }

void PKWPrefPrintDlg::LoadControls() {
  kSleep.Show(m_sleep, *m_pPreferences);
  ::CheckDlgButton(m_hWnd, kLowMemoryId, m_pPreferences->PrintLowMemory ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kLowMemory2Id, m_pPreferences->PrintLowMemory2 ? BST_CHECKED : BST_UNCHECKED);
}

int PKWPrefPrintDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == kLowMemoryId || id == kLowMemory2Id) && code == BN_CLICKED) {
      const int32_t on = ::IsDlgButtonChecked(hwnd, id) == BST_CHECKED ? 1 : 0;
      (id == kLowMemoryId ? m_pPreferences->PrintLowMemory : m_pPreferences->PrintLowMemory2) = on;
      return 1;
    }
    if (id == kSleepId && code == EN_CHANGE && m_sleep.GetHandle()) {
      // Every text typed counts at once, clamped, without correcting the edit.
      int value = 0;
      m_sleep.GetInt(&value, 0);
      m_pPreferences->PrintSleep = value;
      return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
