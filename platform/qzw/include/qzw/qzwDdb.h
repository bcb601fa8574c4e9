// Device-dependent bitmaps of the utility library and drawing onto a device
// context. Every drawing call takes (window, context, bitmap): it draws into
// the context when one is given, else into the bitmap (through a memory
// context), else into the window's context. Rectangles are right/bottom exclusive.
#pragma once

#include "win32/gdi.h"

// A bitmap compatible with the window's context (the screen's for a null
// window): monochrome for bitCount 1, else 32-bit colour. flags: unused, 0.
// Null with *err set (87 bad size, 8 out of memory).
HBITMAP qzwCreateDDB(HWND window, int flags, int width, int height, int bitCount, int* err);
// The module's bitmap resource `id` as a device bitmap; null with *err set.
HBITMAP qzwOpenResourceDDB(HWND owner, int flags, UINT id, int reserved, HMODULE module, int* err);
// Copies the source bitmap's (sx, sy) corner onto (x, y, width, height) with the
// raster operation (0 means SRCCOPY).
BOOL qzwCopyDDB(HWND window, HDC dc, HBITMAP target, int x, int y, int width, int height, HBITMAP source, int sx,
                int sy, DWORD rop);
// Fills [left, right) x [top, bottom) with the colour (low 24 bits).
BOOL qzwDrawFillDDB(HWND window, HDC dc, HBITMAP target, int left, int top, int right, int bottom, COLORREF colour);
// Frames [left, right) x [top, bottom) with a border `width` pixels thick inside it.
BOOL qzwDrawBoxDDB(HWND window, HDC dc, HBITMAP target, int left, int top, int right, int bottom, int width,
                   COLORREF colour);
// Inverts the rectangle's pixels.
BOOL qzInvertRect(HDC dc, const RECT* rect);
