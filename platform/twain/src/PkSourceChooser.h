// The source manager's chooser: a modal dialog listing the sources by name,
// one of them chosen at the start.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win32/windows.h"

// The index the user chose (Select, Enter or a double-click in the list), or
// -1 when the dialog was cancelled (Cancel, Escape, the close box) or could
// not be made. owner is disabled while the dialog runs.
int PkChooseSource(HWND owner, const std::vector<std::string>& names, size_t initial);
