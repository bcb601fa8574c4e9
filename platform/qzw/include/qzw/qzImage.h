// Single-block images of the utility library: a header and the pixels of a
// 1, 8, 24 or 32-bit image in one movable block (qzAlloc), so the handle is
// freed with qzFree like any other movable block.
//
// Pixel rows run top-down; a row is the width's bits rounded up to whole
// 32-bit words. Pixel bytes: depth 1 one bit per pixel (bit 7 leftmost,
// 1 = black); depth 8 ink density (0 white, 255 black); depth 24 red, green,
// blue; depth 32 alpha, red, green, blue. New pixels are 0.
#pragma once

#include <cstdint>

#include "qzw/qzMemory.h"
#include "win32/base.h"

// Colour with one signed 32-bit value per channel (0..255 in use).
struct tagQZRGBCOLOR {
  int32_t A;
  int32_t R;
  int32_t G;
  int32_t B;
};

// The block's first bytes. width, height and depth sit at offsets 4, 8 and 12.
struct QZIMAGEHEADER {
  uint32_t headerSize;  // bytes before the first pixel
  int32_t width;
  int32_t height;
  int32_t depth;
  int32_t rowBytes;
  int32_t kind;  // 0 for every image made here
  int32_t reserved[2];
};

// Filled by qzImageLock, handed back to qzImageUnlock.
struct QZIMAGELOCK {
  QZHANDLE image;
  QZIMAGEHEADER* header;
  uint8_t* bits;  // first byte of the top row
  int32_t reserved[2];
  int32_t kind;
  int32_t rowBytes;
};

// Null with *err set on failure (87: size or depth out of range, or a block
// beyond 4 GiB; 8: out of memory).
QZHANDLE qzImageCreate(int width, int height, int depth, int* err);
// Non-zero on success; zero (record cleared) for a null or foreign handle.
int qzImageLock(QZHANDLE image, QZIMAGELOCK* lock);
void qzImageUnlock(QZIMAGELOCK* lock);
// 0 for a null handle.
int qzImageGetWidthDirect(QZHANDLE image);
int qzImageGetHeightDirect(QZHANDLE image);
int qzImageGetBitCountDirect(QZHANDLE image);
// Draws the source area (srcX, srcY, srcWidth, srcHeight) of the image
// stretched into (x, y, width, height) of the device context with the raster
// operation rop (0 means SRCCOPY). A source width or height of 0 or less means
// the whole image. Returns the scan lines drawn (0 on failure).
int qzImageDraw(HDC dc, int x, int y, int width, int height, QZHANDLE image, int srcX, int srcY,
                int srcWidth, int srcHeight, int rop);
