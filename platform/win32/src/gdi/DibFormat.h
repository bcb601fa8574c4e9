// Reading of BITMAPINFO headers handed in by callers and conversions between
// pixel formats, shared by the bitmap and blit code.
#pragma once

#include "GdiInternal.h"

namespace pk::gdi {

// A validated description of a DIB: only BI_RGB (and the BI_BITFIELDS masks of
// the stored layouts) of 1/4/8/16/24/32 bits, positive width, non-zero height,
// at most 4 GiB of pixels, a colour table no longer than the depth allows.
struct DibFormat {
  int width = 0, height = 0, bpp = 0, stride = 0;
  bool bottomUp = true;
  int colors = 0;
  int masks = 0;
  const RGBQUAD* table = nullptr;
  size_t headerBytes = 0;  // header, masks and colour table: where a packed DIB's pixels start
};
bool parseDib(const BITMAPINFO* info, DibFormat& out);
// A surface that reads and writes the caller's memory (nothing owned).
Surface viewOf(const DibFormat& f, const void* bits);
// Raw value of `from` converted for `to` (24/32 share raw values; else via colour).
uint32_t convertRaw(const Surface& from, uint32_t raw, const Surface& to);
// Copies `width` pixels of row sy of src into row dy of dst, converting.
void copyRow(const Surface& src, int sy, Surface& dst, int dy, int width);
void defaultPalette(int bpp, std::vector<RGBQUAD>& pal);
// A bitmap surface compatible with the DC (the selected bitmap's format and colour table for a
// memory DC, so a fresh memory DC gives monochrome; 32 bits otherwise).
std::shared_ptr<Surface> compatibleSurface(HDC hdc, int w, int h);

}  // namespace pk::gdi
