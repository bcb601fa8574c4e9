// Paints a control without flicker: draws its whole client area into a device
// bitmap of the client size, then copies that to the device context at (0, 0).
#pragma once

#include <functional>

#include "win32/base.h"

class KxGdi;

// 0 with an empty client area (nothing painted), else 1.
int pkwPaintOffscreen(HWND window, HDC target, const std::function<void(KxGdi*, const RECT&)>& draw);
