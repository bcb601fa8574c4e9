/*
 * Keeps the list box and the numbers array in step: a picked command is appended to both, and the
 * delete button removes the same position from both.
 */
#include "PKWActionInsertMenuDlg.h"

#include "PKCommandsModule.h"
#include "win32/user.h"

namespace PKTOOL {

const PkDialogTemplate* PKWActionInsertMenuDlg::GetTemplate() {
  return LoadCommandsTemplate(kTemplateId);
}

int PKWActionInsertMenuDlg::OnInitDialog() {
  // Entries picked before the window existed are shown too.
  numbers.RemoveAll();
  return PKWModelessDlg::OnInitDialog();
}

void PKWActionInsertMenuDlg::AddCommand(int32_t number, const char* text) {
  HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, kListId) : nullptr;
  // Without a window or list the number is dropped too, so the array gains no entry that has no
  // row.
  if (!list) return;
  numbers.Add(number);
  ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

void PKWActionInsertMenuDlg::DeleteSelected() {
  HWND list = ::GetDlgItem(m_hWnd, kListId);
  if (!list) return;
  // From the last entry back, so the earlier positions stay valid.
  for (int i = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
    // LB_GETSEL gives a positive value for a selected row, 0 for an unselected one and a negative
    // one on error. With rows 1 and 3 of four selected, 3 goes first and 1 is still the right
    // index.
    if (::SendMessageA(list, LB_GETSEL, i, 0) <= 0) continue;
    ::SendMessageA(list, LB_DELETESTRING, i, 0);
    if (i < numbers.GetCount()) numbers.RemoveAt(i);
  }
}

int PKWActionInsertMenuDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT* result, DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && LOWORD(wParam) == kDeleteId)
    return RunMapEntry(result, [this] { DeleteSelected(); });
  return PKWModelessDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
