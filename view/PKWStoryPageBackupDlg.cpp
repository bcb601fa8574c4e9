/*
 * Shows a modal question with a check box, filling the controls from the constructor's arguments
 * when the dialog opens. Both buttons end it through EndDialog, and OK first stores the check box
 * state, which the caller reads with GetBackup after the dialog has closed.
 */
#include "PKWStoryPageBackupDlg.h"

#include "KxString.h"
#include "PKViewStrings.h"
#include "win32/gdi_user.h"
#include "win32/resources.h"
#include "win32/restemplates.h"
#include "win32/user.h"

PK_DECLARE_RESOURCES(pkView);

namespace PKTOOL {

namespace {
HMODULE ViewModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkView());
  return module;
}
}  // namespace

// Any nonzero choice is stored as 1.
PKWStoryPageBackupDlg::PKWStoryPageBackupDlg(uint32_t alertId, int backup)
    : m_alertId(alertId), m_backup(backup ? 1 : 0) {}

PKWStoryPageBackupDlg::~PKWStoryPageBackupDlg() {
  if (m_icon) ::DestroyIcon(m_icon);
}

// The template is loaded on the first call and shared by later dialogs. A failed load is
// remembered as well, so the result then stays null.
const PkDialogTemplate* PKWStoryPageBackupDlg::GetTemplate() {
  static PkDialogTemplate tpl;
  static bool loaded = pkLoadDialogTemplate(ViewModule(), kTemplateId, tpl);
  return loaded ? &tpl : nullptr;
}

int PKWStoryPageBackupDlg::OnInitDialog() {
  ::SetWindowTextA(m_hWnd, "Quillpage Max");
  // The information icon goes into the icon static; one it held before goes.
  HICON icon = ::LoadIconA(nullptr, IDI_INFORMATION);
  HICON previous = (HICON)::SendDlgItemMessageA(m_hWnd, kIconId, STM_SETICON, (WPARAM)icon, 0);
  if (previous && previous != icon) ::DestroyIcon(previous);
  if (m_icon && m_icon != icon && m_icon != previous) ::DestroyIcon(m_icon);
  m_icon = icon;
  KxString text;
  LoadViewString(text, m_alertId & 0xFFFF);
  ::SetDlgItemTextA(m_hWnd, kTextId, text.GetStr());
  ::CheckDlgButton(m_hWnd, kBackupId, m_backup ? BST_CHECKED : BST_UNCHECKED);
  ::MessageBeep(MB_ICONQUESTION);
  CenterWindow(nullptr);
  return 1;
}

int PKWStoryPageBackupDlg::OnCancel() {
  EndDialog(kCancel);
  return 0;
}

int PKWStoryPageBackupDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  switch (LOWORD(wParam)) {
    case kOk:
      // The box has to be read while the dialog's controls still exist, so before EndDialog.
      // Cancel skips this, and m_backup keeps the value it was constructed with.
      m_backup = ::IsDlgButtonChecked(hwnd, kBackupId) == BST_CHECKED ? 1 : 0;
      EndDialog(kOk);
      return 1;
    case kCancel:
      EndDialog(kCancel);
      return 1;
    default:
      return 0;
  }
}

}  // namespace PKTOOL
