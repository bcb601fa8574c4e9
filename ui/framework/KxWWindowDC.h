// A window's device context, released when the holder goes out of scope.
#pragma once

#include "win32/base.h"

struct KxWWindowDC {
  HWND hwnd = nullptr;
  HDC hdc = nullptr;
  ~KxWWindowDC();
};

// Releases the holder's context for its window and clears it; 0 without one.
int ReleaseWindowDC(KxWWindowDC& holder);
