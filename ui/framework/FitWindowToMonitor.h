// Shifts a window (or the given screen rectangle, then the window to it) into
// the work area of its nearest monitor without changing its size: a left edge
// left of the area moves right to meet it, else a right edge beyond it moves
// left; the same vertically. A window larger than the area keeps sticking out
// on the far side.
#pragma once

#include "win32/base.h"

void FitWindowToMonitor(HWND window, const RECT* rect);
// The rectangle shifted the same way into the work area of its nearest monitor.
RECT FitRectToMonitor(const RECT& rect);
