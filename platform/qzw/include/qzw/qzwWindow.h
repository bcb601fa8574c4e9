// Window services of the utility library: thin wrappers over the window system
// for repainting, the pointer, menu resources and the monitors of the desktop.
#pragma once

#include "win32/base.h"

// Marks the rectangle (client coordinates) of the window for repainting, with
// the background erased; a null rectangle means the whole client area.
// Zero for a null or dead window.
BOOL qzInvalidateRect(HWND window, const RECT* rect);
// Takes the rectangle (null: the whole client area) out of the window's
// update region. Zero for a null or dead window.
BOOL qzValidateRect(HWND window, const RECT* rect);
// The window's client rectangle into *rect; an empty rectangle for a null or
// dead window.
void qzPortRect(HWND window, RECT* rect);
// The pointer position in screen coordinates. The window is the caller's
// (callers convert to its client coordinates themselves); it may be null.
// Zero, with *point set to (0, 0), when the position cannot be read.
BOOL qzGetCursorPos(HWND window, POINT* point);
// Loads the menu resource id of the module into *menu; *menu is set in every
// case (null when the module has no such menu). Non-zero when a menu was made.
BOOL qzLoadMenu(HMODULE module, UINT id, HMENU* menu);

// One monitor: its whole rectangle and its work area (without task bars),
// both in virtual-screen coordinates.
struct QZWMONITORINFO {
  RECT monitor;
  RECT work;
};
// The number of monitors (at least 1 on a working desktop).
int qzwGetMonitorCount();
// The rectangles of monitor index (0 is the primary monitor). Zero, with
// *info cleared, for an index out of range.
BOOL qzwGetMonitorInfo(int index, QZWMONITORINFO* info);
