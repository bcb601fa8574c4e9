// PNG dumps of surfaces (libpng): 8-bit RGB, or RGBA with the 32-bit alpha byte.
//
// libpng is loaded when a picture is first saved, not by every start of the
// program; it is opened by the soname of the library the build found
// (PK_PNG_SONAME). Without it a save answers FALSE, as for any failure of the
// library, and leaves no file; the reason is said once on stderr.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "GdiInternal.h"
#include "PkLibraryOnFirstUse.h"

using namespace pk::gdi;

namespace {

// Every libpng function the dumps call, each once (png_jmpbuf is a macro over
// png_set_longjmp_fn).
#define PK_PNG_FUNCTIONS(X)                                                                                   \
  X(png_create_write_struct) X(png_create_info_struct) X(png_destroy_write_struct) X(png_set_longjmp_fn)     \
  X(png_init_io) X(png_set_IHDR) X(png_write_info) X(png_write_row) X(png_write_end)

// Pointers named like the functions they reach: lib.png_write_row() calls png_write_row.
struct PngLibrary {
#define PK_PNG_POINTER(name) decltype(&::name) name = nullptr;
  PK_PNG_FUNCTIONS(PK_PNG_POINTER)
#undef PK_PNG_POINTER
};

// Loaded on the first call and kept for the process; null when the library or
// one of its functions is missing.
const PngLibrary* pngLibrary() {
  static const PngLibrary* const loaded = []() -> const PngLibrary* {
    // The plain names find the default versions of the versioned symbols (PNG16_0).
    const PkLibraryOnFirstUse library(PK_PNG_SONAME, "PNG", "pictures cannot be saved");
    if (!library.Opened()) return nullptr;
    static PngLibrary lib;
#define PK_PNG_RESOLVE(name) &&library.Take(#name, lib.name)
    const bool complete = true PK_PNG_FUNCTIONS(PK_PNG_RESOLVE);
#undef PK_PNG_RESOLVE
    return complete ? &lib : nullptr;
  }();
  return loaded;
}

}  // namespace

static BOOL writePng(const Surface& s, const char* path, bool alpha) {
  if (!path || !s.bits || s.width <= 0 || s.height <= 0) return FALSE;
  const PngLibrary* loaded = pngLibrary();
  if (!loaded) return FALSE;
  const PngLibrary& lib = *loaded;
  FILE* f = std::fopen(path, "wb");
  if (!f) return FALSE;
  png_structp png = lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? lib.png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    lib.png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    std::remove(path);
    return FALSE;
  }
  int channels = alpha ? 4 : 3;
  std::vector<png_byte> row((size_t)s.width * channels);
  // What png_jmpbuf(png) expands to, through the loaded library.
  if (setjmp(*lib.png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
    lib.png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path);
    return FALSE;
  }
  lib.png_init_io(png, f);
  lib.png_set_IHDR(png, info, (png_uint_32)s.width, (png_uint_32)s.height, 8,
                   alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  lib.png_write_info(png, info);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      uint32_t raw = s.getRaw(x, y);
      COLORREF c = s.toColor(raw);
      png_byte* p = &row[(size_t)x * channels];
      p[0] = (png_byte)GetRValue(c);
      p[1] = (png_byte)GetGValue(c);
      p[2] = (png_byte)GetBValue(c);
      if (alpha) p[3] = s.bpp == 32 ? (png_byte)(raw >> 24) : 255;
    }
    lib.png_write_row(png, row.data());
  }
  lib.png_write_end(png, nullptr);
  lib.png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 ? TRUE : FALSE;
}

BOOL pkSaveBitmapPng(HBITMAP bitmap, const char* path, BOOL withAlpha) {
  BitmapObject* bm = findBitmap(bitmap);
  if (!bm) return FALSE;
  return writePng(*bm->surface, path, withAlpha != FALSE);
}

BOOL pkSaveDCPng(HDC hdc, const char* path, BOOL withAlpha) {
  DC* dc = findDC(hdc);
  if (!dc || !dc->surface) return FALSE;
  return writePng(*dc->surface, path, withAlpha != FALSE);
}
