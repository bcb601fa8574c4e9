#include "PKWReadPrefFileDialog.h"

#include "PKApp.h"
#include "win32/commdlg.h"
#include "win32/windows.h"

namespace PKTOOL {

PKWReadPrefFileDialog::PKWReadPrefFileDialog(unsigned filterStringId, const char* folder, HWND owner)
    : KxWFileDialogImpl(1, filterStringId, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, folder, 1, owner) {
  SetTemplate(kTemplateId);
  ofn.hInstance = pkAppModule();  // the child template is the application core's
}

void PKWReadPrefFileDialog::OnInitDone() {
  if (m_enabled)
    ::CheckDlgButton(m_hWnd, kCurrentOnlyId, m_ticked ? BST_CHECKED : BST_UNCHECKED);
  else
    ::EnableWindow(::GetDlgItem(m_hWnd, kCurrentOnlyId), FALSE);
}

void PKWReadPrefFileDialog::OnCurrentOnly() {
  m_ticked = ::IsDlgButtonChecked(m_hWnd, kCurrentOnlyId) == BST_CHECKED ? 1 : 0;
}

int PKWReadPrefFileDialog::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND && LOWORD(wParam) == kCurrentOnlyId) {
    OnCurrentOnly();
    return 1;
  }
  return 0;
}

}  // namespace PKTOOL
