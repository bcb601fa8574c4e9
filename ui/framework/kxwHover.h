// Hover feedback shared by the flat controls that look different while the pointer is
// over them and show a tool tip (flat buttons, links). `inside` is the control's own flag.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxWToolTipCtrl;

// WM_MOUSEMOVE: an enabled control asks for WM_MOUSELEAVE and repaints when the pointer
// comes in; the move goes to the tip; then the flag is set (the tip's text callback still
// sees whether the pointer was inside before this move).
void kxwHoverMove(HWND hwnd, int32_t& inside, KxWToolTipCtrl& tip, UINT message, WPARAM wParam, LPARAM lParam);
// WM_MOUSELEAVE: clears the flag, tells the tip where the pointer is now (so it hides), and
// an enabled control repaints.
void kxwHoverLeave(HWND hwnd, int32_t& inside, KxWToolTipCtrl& tip);
