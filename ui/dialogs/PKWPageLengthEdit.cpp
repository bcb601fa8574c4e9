#include "PKWPageLengthEdit.h"

#include <string>

#include "win32/user.h"

namespace PKTOOL {

namespace {
std::string TextOf(HWND hwnd) {
  const int length = ::GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowTextA(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}
}  // namespace

int PKWPageLengthEdit::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT* result, DWORD mapId) {
  if (mapId || message != WM_SETTEXT) return PKWLengthEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  const std::string before = TextOf(hwnd);
  if (!PKWLengthEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId))
    *result = DefWindowProc(hwnd, message, wParam, lParam);
  if (TextOf(hwnd) != before)
    ::SendMessageA(::GetParent(hwnd), WM_COMMAND, MAKELONG(::GetDlgCtrlID(hwnd), EN_CHANGE), (LPARAM)hwnd);
  return 1;
}

}  // namespace PKTOOL
