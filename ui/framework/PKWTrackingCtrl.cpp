/*
 * Routes the erase message and the left-button messages of map 0 to the virtual handlers through
 * RunMapEntry; other messages and maps answer 0 and stay unhandled here.
 */
#include "PKWTrackingCtrl.h"

#include "win32/user.h"

int PKWTrackingCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId != 0) return 0;
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return RunMapEntry(result, [&] { return OnEraseBkgnd(reinterpret_cast<HDC>(wParam)); });
    case WM_LBUTTONDOWN:
      return RunMapEntry(result, [&] { OnLButtonDown(x, y); });
    case WM_MOUSEMOVE:
      return RunMapEntry(result, [&] { OnMouseMove(x, y); });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [&] { OnLButtonUp(x, y); });
    default:
      return 0;
  }
}
