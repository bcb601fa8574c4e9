#include "KxWDialogSteps.h"
#include "KxWExceptionBoundary.h"
#include "win32/user.h"

namespace {
INT_PTR Dispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* object = (KxWDialogSteps*)lParam;
    return object ? object->OnDialogInit(dialog, wParam, lParam) : 0;
  }
  auto* object = (KxWDialogSteps*)GetWindowLongPtrA(dialog, DWLP_USER);
  if (message == WM_NCDESTROY) {
    if (object) object->OnDialogFinal(dialog);
    return 0;
  }
  if (message == WM_COMMAND) {
    if (object) object->OnDialogCommand(dialog, LOWORD(wParam), (HWND)lParam, HIWORD(wParam));
    if (IsWindow(dialog)) SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    return 1;
  }
  if (!object) return 0;
  LRESULT result = 0;
  if (!object->ProcessDialogMessage(dialog, message, wParam, lParam, &result)) return 0;
  switch (message) {
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_COMPAREITEM:
    case WM_INITDIALOG:
      return result;
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return result;
  if (IsWindow(dialog)) SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
  return 1;
}
}  // namespace

INT_PTR KxWDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return Dispatch(dialog, message, wParam, lParam);
  } catch (...) {
    // Exceptions must not unwind through the window system's frames.
    KxWAlertCurrentException(dialog);
    return 0;
  }
}
