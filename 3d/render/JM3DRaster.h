#pragma once
// The small software rasteriser of the 3D file preview: one process-wide image with a depth
// buffer, used from the user-interface thread only. The image is a device-independent
// bitmap of 8, 16 (5-5-5), 24 or 32 bits, rows top first, each row padded to four bytes.
// Colours are words 0xAABBGGRR; an 8-bit image keeps the red byte as its grey level.
#include <cstdint>

#include "win32/gdi_types.h"

// Makes the state on first use (8 bits, clear colour black, no image); later calls keep it.
void RasterInitialize();
// Sets the bit depth: 8, 16, 24 or 32 answer true (an image of another depth is made anew
// at its size and cleared); other values are refused with false and change nothing.
bool RasterSetDepth(int depth);
void RasterSetClearColour(uint32_t colour);
// Allocates the image and the depth buffer for width x height pixels and clears both.
// False (and no image) for a size of 0 or less, above 16384, or when memory runs out.
bool RasterSetImageSize(int width, int height);
// Fills the image with the clear colour and the depth buffer with "nothing drawn".
void RasterClear();
// Fills the triangle of three corners (x, y in pixels, depth) with the colour where it lies
// nearer than what is drawn (depth test: less than); the depth is interpolated over the
// triangle. Nothing without an image.
void RasterFillTriangle(const float a[3], const float b[3], const float c[3], uint32_t colour);
// The same with a colour at each corner, each channel interpolated over the triangle.
void RasterFillShadedTriangle(const float a[3], const float b[3], const float c[3], const uint32_t colours[3]);
// The image's bitmap header (a negative height: rows top first) and its rows; false
// without an image.
bool RasterGetImage(const BITMAPINFOHEADER** header, const uint8_t** rows);
// Frees the image and the depth buffer (the depth and clear colour stay).
void RasterRelease();
