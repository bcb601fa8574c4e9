// The templates of PKToneListShared.h.
#pragma once

#include "KxWExceptionBoundary.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

template <class Follow>
int pkFollowPrimaryButton(HWND hwnd, POINT* release, Follow&& follow) {
  const bool swapped = ::GetSystemMetrics(SM_SWAPBUTTON) != 0;
  const UINT up = swapped ? WM_RBUTTONUP : WM_LBUTTONUP;
  ::SetCapture(hwnd);
  MSG msg;
  int released = 0;
  while (::IsWindow(hwnd) && ::GetCapture() == hwnd) {
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == up) {
      follow(msg.pt);
      if (msg.message == up) {
        if (release) *release = msg.pt;
        released = 1;
        break;
      }
      continue;
    }
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_KEYDOWN ||
        msg.message == WM_KEYUP || msg.message == WM_CHAR)
      continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  return released;
}

template <class Work>
int pkToneGuard(Work&& work) {
  try {
    work();
    return 1;
  } catch (...) {
    KxWAlertCurrentException(kxwGetMainWnd());
    return 0;
  }
}

}  // namespace PKTOOL
