/*
 * Runs the four-button copy question: OnInitDialog puts the caller's message into the text
 * control, and ProcessWindowMessage passes a click on an answer button to OnButton, which stores
 * the id and ends the dialog with it.
 */
#include "PKWPromptFileCopyDlg.h"

#include "PKDialogsModule.h"
#include "win32/gdi_user.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

PKWPromptFileCopyDlg::PKWPromptFileCopyDlg() = default;

PKWPromptFileCopyDlg::~PKWPromptFileCopyDlg() {
  if (m_icon) ::DestroyIcon(m_icon);
}

const PkDialogTemplate* PKWPromptFileCopyDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

int PKWPromptFileCopyDlg::OnInitDialog() {
  if (m_icon) ::DestroyIcon(m_icon);
  // The window system's statics show no icons yet; the dialog keeps the
  // information icon it would show there.
  m_icon = ::LoadIconA(nullptr, IDI_INFORMATION);
  ::SetDlgItemTextA(m_hWnd, kTextId, m_strMessage.GetStr());
  CenterWindow(nullptr);
  return 1;
}

void PKWPromptFileCopyDlg::OnButton(int id) {
  m_nAnswer = id;
  EndDialog(id);
}

int PKWPromptFileCopyDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*, DWORD mapId) {
  if (mapId || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  const int id = LOWORD(wParam);
  // The test relies on the four answer ids being consecutive, 1609 to 1612; an id outside them is
  // left unhandled.
  if (id < kYes || id > kNoToAll) return 0;
  OnButton(id);
  return 1;
}

}  // namespace PKTOOL
