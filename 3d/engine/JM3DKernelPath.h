// File names inside the program are text of the ANSI code page, as the file
// dialogs and the stored settings give them; the kernel takes UTF-8. Every
// place where the engine hands a file name to the system goes through this.
#pragma once

#include <string>
#include <string_view>

#include "win32/codepage.h"

inline std::string JM3DKernelPath(std::string_view ansi) { return pkAnsiToUtf8(ansi); }
