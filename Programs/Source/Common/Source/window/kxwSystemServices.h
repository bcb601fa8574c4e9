// System services looked up by name at run time (so the program still starts
// where they are missing), and the block of a simulated file drop.
#pragma once

#include "win32/base.h"

struct MEMORYSTATUSEX;

// Zeroes the 64-byte record, sets its length and fills it from the extended
// memory status, or from the older call (32-bit values zero-extended).
void kxwGlobalMemoryStatus(MEMORYSTATUSEX* status);

// A drop-file block (the DROPFILES layout, 8-bit paths) for the target window
// at the screen point: 21 bytes, an empty list. 0 when it cannot be allocated.
HGLOBAL kxwDragCreateFiles(HWND target, POINT screenPoint);
// Appends a path; the block may move and is written back. 1 on success, 0 when
// the block is 0 or cannot grow (it is then left as it was).
int kxwDragAppendFile(HGLOBAL* block, const char* path);

// 1 when a loaded common-controls module has version 6 or later (remembered
// once true).
int kxwIsUseCommCtlVersion60();
// The shell's folder path, looked up once; 0x80004005 when it is unavailable.
HRESULT kxwSHGetFolderPath(HWND hwnd, int folder, HANDLE token, DWORD flags, char* path);
// Copies the source rectangle stretched to the destination, leaving out the
// source pixels of the colour.
void kxwTransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth,
                       int sheight, COLORREF transparent);

// Visual styles: unavailable in this build unless a theme library is loaded;
// the fallbacks are 0 for open and 1 for the others. The library exports
// these five under their own plain names, so modules loaded by name find them.
extern "C" {
int kxwIsEnableThemeAPI();
HANDLE kxwOpenThemeData(HWND hwnd, const wchar_t* classList);
HRESULT kxwCloseThemeData(HANDLE theme);
HRESULT kxwDrawThemeBackground(HANDLE theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT kxwGetThemeColor(HANDLE theme, int part, int state, int property, COLORREF* color);
}
