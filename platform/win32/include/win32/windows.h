// Umbrella header of the Windows stand-in: everything the program's code may call
// under the Windows names. Each area lives in its own header; include the narrow
// one where only that area is needed.
#pragma once

#include "win32/base.h"
#include "win32/codepage.h"
#include "win32/resources.h"

#if __has_include("win32/kernel.h")
#include "win32/kernel.h"
#endif
#if __has_include("win32/shell.h")
#include "win32/shell.h"
#endif
#if __has_include("win32/gdi.h")
#include "win32/gdi.h"
#endif
#if __has_include("win32/font.h")
#include "win32/font.h"
#endif
#if __has_include("win32/user.h")
#include "win32/user.h"
#endif
