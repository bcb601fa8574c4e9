// What the shared window procedures need of a window object bound to a platform
// window: the window's user data points at this interface from the attach step
// until the final message.
#pragma once

#include "KxWMessageMap.h"

class KxWBoundWindow : public KxWMessageMap {
 public:
  virtual void BindHandle(HWND hwnd) = 0;  // attach (non-zero) or detach (0)
  virtual void OnAttach() {}
  virtual void OnFinalMessage(HWND hwnd) {}
  virtual LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  ~KxWBoundWindow() = default;
};
