// Hands a dialog's child notifications back to the framework's own controls
// (flat buttons draw and open their sliders on them), leaving the plain
// window-system controls alone.
#pragma once

#include "win32/base.h"

namespace PKTOOL {

// 1 when the message came from a framework control and was reflected to it.
int pkReflectToFrameworkControl(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace PKTOOL
