#include "KxWWindowProcThunk.h"

#include "KxWBoundWindow.h"
#include "KxWExceptionBoundary.h"
#include "win32/user.h"

LRESULT KxWBoundWindow::DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

namespace {
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  KxWBoundWindow* object = nullptr;
  if (message == WM_NCCREATE) {
    auto* cs = (CREATESTRUCTA*)lParam;
    object = cs ? (KxWBoundWindow*)cs->lpCreateParams : nullptr;
    if (object) {
      object->BindHandle(hwnd);
      object->OnAttach();
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)object);
    }
  } else if (message == WM_NCDESTROY) {
    object = (KxWBoundWindow*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    if (!object) return DefWindowProcA(hwnd, message, wParam, lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    object->BindHandle(nullptr);
    // The object may delete itself here; nothing touches it afterwards.
    object->OnFinalMessage(hwnd);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  } else {
    object = (KxWBoundWindow*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
  }
  if (!object) return DefWindowProcA(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (object->ProcessWindowMessage(hwnd, message, wParam, lParam, &result, 0)) return result;
  return object->DefWindowProc(hwnd, message, wParam, lParam);
}
}  // namespace

LRESULT KxWWindowProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return Dispatch(hwnd, message, wParam, lParam);
  } catch (...) {
    // Exceptions must not unwind through the window system's frames.
    KxWAlertCurrentException(hwnd);
    return 0;
  }
}

namespace {
HWND ChildById(HWND parent, int id) { return GetDlgItem(parent, id); }
}  // namespace

int ReflectToChildControl(HWND parent, HWND onlyChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HWND child = nullptr;
  switch (message) {
    case WM_COMMAND: child = (HWND)lParam; break;
    case WM_NOTIFY: child = lParam ? ((NMHDR*)lParam)->hwndFrom : nullptr; break;
    case WM_PARENTNOTIFY:
      if (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY) child = (HWND)lParam;
      else child = ChildById(parent, HIWORD(wParam));
      break;
    case WM_DRAWITEM:
      if (wParam && lParam) child = ((DRAWITEMSTRUCT*)lParam)->hwndItem;
      break;
    case WM_MEASUREITEM:
      if (wParam && lParam) child = ChildById(parent, (int)((MEASUREITEMSTRUCT*)lParam)->CtlID);
      break;
    case WM_DELETEITEM:
      if (wParam && lParam) child = ChildById(parent, (int)((DELETEITEMSTRUCT*)lParam)->CtlID);
      break;
    case WM_COMPAREITEM:
      if (wParam && lParam) child = ChildById(parent, (int)((COMPAREITEMSTRUCT*)lParam)->CtlID);
      break;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case 0x2400:
      child = (HWND)lParam;
      break;
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) child = (HWND)lParam;
  }
  if (!child || (onlyChild && onlyChild != child)) {
    if (result) *result = 0;
    return 0;
  }
  LRESULT r = SendMessageA(child, message + 0x2000, wParam, lParam);
  if (result) *result = r;
  return 1;
}

int KxWDefaultReflectionHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  bool reflected = (message >= 0x202B && message <= 0x202F) || message == 0x2039 || message == 0x204E ||
                   message == 0x2111 || message == 0x2114 || message == 0x2115 ||
                   (message >= 0x2132 && message <= 0x2138) || message == 0x2210 || message == 0x4400;
  if (!reflected) return 0;
  *result = DefWindowProcA(hwnd, message - 0x2000, wParam, lParam);
  return 1;
}
