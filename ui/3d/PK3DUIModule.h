// The 3D layer interface library's own resources (dialog templates, pointer
// cursors) and the guard its windows run their paint and mouse handlers in.
#pragma once

#include <cstdint>
#include <functional>

#include "win32/base.h"

struct PkDialogTemplate;

namespace PKTOOL {

HMODULE pk3DUIModule();
// The template of that number, parsed once and kept; null when the library has none.
const PkDialogTemplate* Load3DUITemplate(uint32_t id);
// Shows the library's pointer cursor of that number (0: the arrow) over the
// window, as the current cursor and as the window class's cursor.
void pk3DUIShowCursor(HWND window, int cursorId);
// Runs a handler with the utility library's last error cleared; a failure is
// shown as an alert owned by owner (the exception's own alert, running out of
// memory as error 8, else the last error when one is set).
void pk3DUIGuard(HWND owner, const std::function<void()>& handler);

}  // namespace PKTOOL
