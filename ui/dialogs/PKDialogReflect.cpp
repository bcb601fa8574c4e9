/*
 * Finds the child a notification came from and reflects the message only if that child is a
 * framework control.
 */
#include "PKDialogReflect.h"

#include "KxWControl.h"
#include "KxWWindowProcThunk.h"
#include "win32/user.h"

namespace PKTOOL {

int pkReflectToFrameworkControl(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HWND child = nullptr;
  switch (message) {
    case WM_COMMAND:
    // Both messages carry the child's handle in lParam; menu and accelerator commands have null
    // there and end up answering 0.
    case WM_CTLCOLORBTN: child = (HWND)lParam; break;
    case WM_NOTIFY: child = lParam ? ((NMHDR*)lParam)->hwndFrom : nullptr; break;
    case WM_DRAWITEM: child = lParam ? ((DRAWITEMSTRUCT*)lParam)->hwndItem : nullptr; break;
    default: return 0;
  }
  if (!child || ::GetParent(child) != parent) return 0;
  // The window procedure tells the controls apart: one that does not run KxWControlProc is left to
  // the caller.
  if ((WNDPROC)::GetWindowLongPtrA(child, GWLP_WNDPROC) != (WNDPROC)&KxWControlProc) return 0;
  return ReflectToChildControl(parent, child, message, wParam, lParam, result);
}

}  // namespace PKTOOL
