// PNG dumps of surfaces (libpng): 8-bit RGB, or RGBA with the 32-bit alpha byte.
//
// A save that fails answers FALSE and leaves no file.
#include <png.h>

#include <cstdio>
#include <vector>

#include "GdiInternal.h"

using namespace pk::gdi;

// Converts one row at a time into a single reused buffer, so memory grows with the width, not the
// whole picture.
static BOOL writePng(const Surface& s, const char* path, bool alpha) {
  // Tested before the open because "wb" empties an existing file; a refused call leaves that file
  // as it was.
  if (!path || !s.bits || s.width <= 0 || s.height <= 0) return FALSE;
  FILE* f = std::fopen(path, "wb");
  if (!f) return FALSE;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    std::remove(path);
    return FALSE;
  }
  int channels = alpha ? 4 : 3;
  // Built before setjmp, so a jump back skips no constructor and the return still frees the
  // buffer.
  std::vector<png_byte> row((size_t)s.width * channels);
  // With no error handler given above, a libpng error in the calls below jumps back here; they
  // must stay after this line.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path);
    return FALSE;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, (png_uint_32)s.width, (png_uint_32)s.height, 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      uint32_t raw = s.getRaw(x, y);
      COLORREF c = s.toColor(raw);
      // Pixel x = 2 with 4 channels starts at byte 8.
      png_byte* p = &row[(size_t)x * channels];
      p[0] = (png_byte)GetRValue(c);
      p[1] = (png_byte)GetGValue(c);
      p[2] = (png_byte)GetBValue(c);
      // Raw 0x80112233 gives alpha 0x80; other depths are written opaque.
      if (alpha) p[3] = s.bpp == 32 ? (png_byte)(raw >> 24) : 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 ? TRUE : FALSE;
}

BOOL pkSaveBitmapPng(HBITMAP bitmap, const char* path, BOOL withAlpha) {
  BitmapObject* bm = findBitmap(bitmap);
  if (!bm) return FALSE;
  return writePng(*bm->surface, path, withAlpha != FALSE);
}

BOOL pkSaveDCPng(HDC hdc, const char* path, BOOL withAlpha) {
  DC* dc = findDC(hdc);
  // A DC without a surface is refused here, before the dereference.
  if (!dc || !dc->surface) return FALSE;
  return writePng(*dc->surface, path, withAlpha != FALSE);
}
