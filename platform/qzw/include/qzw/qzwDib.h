// Device-independent bitmaps of the utility library: a packed DIB (header,
// colour table, pixels with bottom-up rows, blue-green-red byte order) in one
// movable global memory block, released with qzwFreeDIB or GlobalFree.
#pragma once

#include <cstdint>

#include "win32/gdi.h"

// A row of `bits` bits rounded up to whole 32-bit words, in bits: divided by 8
// it is a DIB row's length in bytes.
inline uint32_t qzwDIB_WIDTH_BIT(uint32_t bits) { return (bits + 31u) / 32u * 32u; }

// A DIB of 1, 4, 8, 24 or 32 bits, zero-filled (1 bit: black and white table;
// 4 and 8 bits: grey ramp from black). flags: unused, 0. Null with *err set
// (87 bad size or depth, 8 out of memory) on failure.
HGLOBAL qzwCreateDIB(int width, int height, int bitCount, int flags, int* err);
void qzwFreeDIB(HGLOBAL dib);
// Fills the pixels with white (every bit set for 1-bit DIBs). FALSE for a bad handle.
BOOL qzwEraseDIB(HGLOBAL dib);

// What qzwDibLock answers while the block is locked.
struct QZWDIBLOCK {
  HGLOBAL dib;
  BITMAPINFOHEADER* header;  // at the start of the block
  BITMAPINFO* info;  // the same address, for GDI calls
  uint8_t* bits;  // first byte of the bottom row
  int32_t rowBytes;
  int32_t width, height, bitCount;
};
// Null for a bad handle or a block that is not a DIB this library made.
QZWDIBLOCK* qzwDibLock(HGLOBAL dib);
void qzwDibUnlock(QZWDIBLOCK* lock);
// The colour of pixel (x, y), y counted from the top row, as a colour reference
// (red in bits 0-7); CLR_INVALID outside the bitmap or for an index past the
// colour table.
COLORREF qzwGetDibPixel(const QZWDIBLOCK* lock, int x, int y);

// A packed DIB of the module's bitmap resource `id` (its own depth and colour
// table) in a new global block, or null with *err set.
HGLOBAL qzwImageResourceOpenDIBEx(UINT id, HMODULE module, int* err);
