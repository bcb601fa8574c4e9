/*
 * Keeps hover repainting and the tool tip in step with the pointer as it enters and leaves.
 */
#include "kxwHover.h"

#include "KxWToolTipCtrl.h"
#include "win32/user.h"

void kxwHoverMove(HWND hwnd, int32_t& inside, KxWToolTipCtrl& tip, UINT message, WPARAM wParam, LPARAM lParam) {
  if (::IsWindowEnabled(hwnd)) {
    // A leave request is used up by one WM_MOUSELEAVE, so every move renews it.
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&tme);
    if (!inside) ::InvalidateRect(hwnd, nullptr, TRUE);
  }
  tip.RelayEvent(hwnd, message, wParam, lParam);
  inside = 1;
}

void kxwHoverLeave(HWND hwnd, int32_t& inside, KxWToolTipCtrl& tip) {
  inside = 0;
  // WM_MOUSELEAVE carries no coordinates, so the pointer is queried.
  POINT p;
  ::GetCursorPos(&p);
  ::ScreenToClient(hwnd, &p);
  tip.RelayEvent(hwnd, WM_MOUSEMOVE, 0, MAKELONG(p.x, p.y));
  if (::IsWindowEnabled(hwnd)) ::InvalidateRect(hwnd, nullptr, TRUE);
}
