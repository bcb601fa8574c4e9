/*
 * FitRectToMonitor works out one shift per axis; FitWindowToMonitor applies it to a window, in
 * parent coordinates for a child.
 */
#include "FitWindowToMonitor.h"

#include "win32/user.h"

RECT FitRectToMonitor(const RECT& rect) {
  RECT r = rect;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfoA(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return r;
  const RECT& work = mi.rcWork;
  int dx = 0, dy = 0;
  if (r.left < work.left) dx = work.left - r.left;
  else if (r.right > work.right) dx = work.right - r.right;
  if (r.top < work.top) dy = work.top - r.top;
  else if (r.bottom > work.bottom) dy = work.bottom - r.bottom;
  // With a work area from 0 to 1920, a rectangle from 1800 to 2000 gets dx = -80 and ends at 1720
  // to 1920.
  OffsetRect(&r, dx, dy);
  return r;
}

void FitWindowToMonitor(HWND window, const RECT* rect) {
  if (!window || !IsWindow(window)) return;
  RECT r;
  if (rect) r = *rect;
  else GetWindowRect(window, &r);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // Without monitor data the window is not moved at all, even when the caller gave a rectangle.
  if (!GetMonitorInfoA(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return;
  r = FitRectToMonitor(r);
  // Child windows are placed in their parent's client coordinates.
  if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) && GetParent(window)) {
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(window), &p);
    r = {p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
  }
  SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}
