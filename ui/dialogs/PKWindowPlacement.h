// Where a page window stood when it was last closed, kept while the program
// runs and never written to a file.
#pragma once

#include <cstdint>

#include "win32/user.h"

namespace PKTOOL {

struct PKWindowPlacement {
  // Screen pixels; all -1 until a window was kept.
  int32_t left = -1, top = -1, width = -1, height = -1;

  // Keeps the window's screen rectangle; a left or top edge off the screen becomes 0.
  void Keep(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    left = r.left < 0 ? 0 : r.left;
    top = r.top < 0 ? 0 : r.top;
    width = r.right - r.left;
    height = r.bottom - r.top;
  }
};

}  // namespace PKTOOL
