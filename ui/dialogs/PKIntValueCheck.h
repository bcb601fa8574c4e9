// The integer check of the page-count fields: the text of an edit or combo box
// must be a whole number within a range; otherwise the user is told the range
// (owned by the given window) and the field gets the focus.
#pragma once

#include "win32/base.h"

namespace PKTOOL {

// 1 and the value when the field holds an integer from minimum to maximum.
int pkIntValueCheck(HWND owner, HWND field, int maximum, int minimum, int* value);

}  // namespace PKTOOL
