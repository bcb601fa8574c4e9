// Pictures of the utility library: bitmap resources held as device bitmaps.
#pragma once

#include "win32/gdi.h"

// The module's bitmap resource `id` as a device bitmap; its size into *width
// and *height when they are given. Null when missing.
HBITMAP qzLoadPictResource(HMODULE module, UINT id, int* width, int* height);
// (0, 0, width, height) of the picture; FALSE (and an empty rectangle) for a bad handle.
BOOL qzGetPictRect(HBITMAP picture, RECT* rect);
void qzDeleteHPICT(HBITMAP picture);

// The system's version code: 100 (a current NT-family system) here. The
// argument is unused.
int qzwGetOSVersionEx(int reserved);
