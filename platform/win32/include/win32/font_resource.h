// Font files lent to this process: a private font (FR_PRIVATE) becomes one of
// the faces that text output and font enumeration find, for as long as the
// process runs or until it is removed. No system or user font folder is
// written; the file stays where it is.
#pragma once

#include "win32/base.h"

#define FR_PRIVATE 0x10
#define FR_NOT_ENUM 0x20

// The number of faces added from the file (0 when it could not be read).
int AddFontResourceExA(LPCSTR file, DWORD flags, void* reserved);
// TRUE when the file had been added and is lent no longer.
BOOL RemoveFontResourceExA(LPCSTR file, DWORD flags, void* reserved);
