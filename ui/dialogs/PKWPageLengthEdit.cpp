/*
 * Compares the field's text before and after WM_SETTEXT and sends the parent EN_CHANGE when the
 * two differ.
 */
#include "PKWPageLengthEdit.h"

#include <string>

#include "KxControl.h"
#include "KxString.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
std::string TextOf(HWND hwnd) {
  KxString text;
  KxControl(hwnd).GetText(text);
  return text.GetStr();
}
}  // namespace

int PKWPageLengthEdit::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT* result, DWORD mapId) {
  if (mapId || message != WM_SETTEXT) return PKWLengthEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  const std::string before = TextOf(hwnd);
  // If the base leaves the message alone, the default procedure sets the text here, so that the
  // comparison below already sees the new text.
  if (!PKWLengthEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId))
    *result = DefWindowProc(hwnd, message, wParam, lParam);
  if (TextOf(hwnd) != before)
    ::SendMessageA(::GetParent(hwnd), WM_COMMAND, MAKELONG(::GetDlgCtrlID(hwnd), EN_CHANGE), (LPARAM)hwnd);
  return 1;
}

}  // namespace PKTOOL
