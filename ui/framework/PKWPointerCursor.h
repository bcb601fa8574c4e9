// Shows the pointer over a control while it is hovered or dragged: the
// standard arrow, or a cursor resource of a module.
#pragma once

#include "win32/base.h"

// resourceId 0 shows the arrow; any other the module's cursor of that number.
void pkwShowPointerCursor(HWND window, HMODULE module, int resourceId);
