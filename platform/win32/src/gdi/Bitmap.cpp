// Bitmaps: device bitmaps, DIB sections, DIB conversions (GetDIBits/SetDIBits)
// and packed DIBs. Device bitmaps are stored top-down; 1-bit device bitmaps are
// monochrome and take text/background colours in blits with colour surfaces.
#include <algorithm>
#include <climits>
#include <cstring>

#include "DibFormat.h"
#include "GdiInternal.h"

namespace pk::gdi {

bool parseDib(const BITMAPINFO* info, DibFormat& f) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  if (h.biPlanes != 1) return false;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression == BI_BITFIELDS) {
    // Only the layouts this layer stores: 8-8-8 for 32 bits and 5-5-5 for 16 bits.
    const DWORD* m = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
    bool ok = (bpp == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF) ||
              (bpp == 16 && m[0] == 0x7C00 && m[1] == 0x3E0 && m[2] == 0x1F);
    if (!ok) return false;
    f.masks = 3;
  } else if (h.biCompression != BI_RGB) {
    return false;
  } else {
    f.masks = 0;
  }
  f.width = h.biWidth;
  f.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  f.bottomUp = h.biHeight > 0;
  f.bpp = bpp;
  int64_t stride = (((int64_t)f.width * bpp + 31) / 32) * 4;
  if (stride > INT32_MAX || stride * f.height > ((int64_t)1 << 32)) return false;
  f.stride = (int)stride;
  f.colors = 0;
  if (bpp <= 8) {
    DWORD used = h.biClrUsed ? h.biClrUsed : (1u << bpp);
    if (used > (1u << bpp)) return false;
    f.colors = (int)used;
  }
  f.table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + h.biSize + f.masks * 4);
  f.headerBytes = h.biSize + f.masks * 4 + (size_t)f.colors * 4;
  return true;
}

Surface viewOf(const DibFormat& f, const void* bits) {
  Surface s;
  s.width = f.width;
  s.height = f.height;
  s.bpp = f.bpp;
  s.stride = f.stride;
  s.bottomUp = f.bottomUp;
  s.bits = const_cast<uint8_t*>(static_cast<const uint8_t*>(bits));
  if (f.bpp <= 8) {
    s.palette.assign((size_t)1 << f.bpp, RGBQUAD{0, 0, 0, 0});
    for (int i = 0; i < f.colors; ++i) s.palette[(size_t)i] = f.table[i];
  }
  return s;
}

std::shared_ptr<Surface> surfaceFromPackedDib(const void* packed) {
  DibFormat f;
  if (!parseDib(static_cast<const BITMAPINFO*>(packed), f)) return nullptr;
  auto s = std::make_shared<Surface>();
  if (!s->allocate(f.width, f.height, f.bpp, f.bottomUp)) return nullptr;
  std::memcpy(s->bits, static_cast<const uint8_t*>(packed) + f.headerBytes, s->byteSize());
  for (int i = 0; i < f.colors && f.bpp <= 8; ++i) s->palette[(size_t)i] = f.table[i];
  return s;
}

uint32_t convertRaw(const Surface& from, uint32_t raw, const Surface& to) {
  if (from.bpp == to.bpp && from.bpp > 8) return raw;
  if (from.bpp == 32 && to.bpp == 24) return raw & 0xFFFFFF;
  if (from.bpp == 24 && to.bpp == 32) return raw;
  return to.toRaw(from.toColor(raw));
}

void copyRow(const Surface& src, int sy, Surface& dst, int dy, int width) {
  width = std::min({width, src.width, dst.width});
  if (src.bpp == dst.bpp && (src.bpp > 8 || src.palette.size() == dst.palette.size())) {
    bool samePalette = src.bpp > 8 ||
                       std::memcmp(src.palette.data(), dst.palette.data(), src.palette.size() * sizeof(RGBQUAD)) == 0;
    if (samePalette) {
      size_t bytes = ((size_t)width * src.bpp + 7) / 8;
      if ((width * src.bpp) % 8 == 0) {
        std::memcpy(dst.row(dy), src.row(sy), bytes);
        return;
      }
      for (int x = 0; x < width; ++x) dst.putRaw(x, dy, src.getRaw(x, sy));
      return;
    }
  }
  for (int x = 0; x < width; ++x) dst.putRaw(x, dy, convertRaw(src, src.getRaw(x, sy), dst));
}

// Default colour tables for indexed output of GetDIBits from another depth.
void defaultPalette(int bpp, std::vector<RGBQUAD>& pal) {
  pal.assign((size_t)1 << bpp, RGBQUAD{0, 0, 0, 0});
  if (bpp == 1) {
    pal[1] = RGBQUAD{255, 255, 255, 0};
  } else if (bpp == 4) {
    static const BYTE vga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                    {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i) pal[(size_t)i] = RGBQUAD{vga[i][2], vga[i][1], vga[i][0], 0};
  } else {
    // 6 x 6 x 6 colour cube, then a grey ramp.
    for (int i = 0; i < 216; ++i)
      pal[(size_t)i] = RGBQUAD{(BYTE)((i % 6) * 51), (BYTE)((i / 6 % 6) * 51), (BYTE)((i / 36) * 51), 0};
    for (int i = 216; i < 256; ++i) {
      BYTE g = (BYTE)((i - 216) * 255 / 39);
      pal[(size_t)i] = RGBQUAD{g, g, g, 0};
    }
  }
}

std::shared_ptr<Surface> compatibleSurface(HDC hdc, int w, int h) {
  int bpp = 32;
  bool mono = false;
  const Surface* like = nullptr;  // an indexed surface whose colour table the new one takes
  if (DC* dc = findDC(hdc)) {
    if (dc->memory && dc->surface) {
      bpp = dc->surface->bpp;
      mono = dc->surface->monoDevice;
      if (bpp <= 8 && !mono) like = dc->surface.get();
    }
  }
  auto s = std::make_shared<Surface>();
  if (w == 0 || h == 0) {
    w = h = 1;
    bpp = 1;
    mono = true;
    like = nullptr;
  }
  if (!s->allocate(w, h, bpp, false)) return nullptr;
  s->monoDevice = mono;
  if (like) s->palette = like->palette;
  return s;
}

}  // namespace pk::gdi

using namespace pk::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  if (width < 0 || height < 0 || planes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) width = height = 1, bpp = 1;
  int depth = bpp <= 1 ? 1 : bpp <= 4 ? 4 : bpp <= 8 ? 8 : bpp <= 16 ? 16 : bpp <= 24 ? 24 : 32;
  auto s = std::make_shared<Surface>();
  if (!s->allocate(width, height, depth, false)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  s->monoDevice = depth == 1;
  if (depth == 4 || depth == 8) defaultPalette(depth, s->palette);
  if (bits) {
    // Device bitmap rows are padded to 16 bits.
    size_t src = (((size_t)width * depth + 15) / 16) * 2;
    for (int y = 0; y < height; ++y)
      std::memcpy(s->row(y), static_cast<const uint8_t*>(bits) + src * y, std::min<size_t>(src, s->stride));
  }
  return addBitmap(std::move(s), false);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  return bm ? CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits) : nullptr;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (!findDC(hdc) || width < 0 || height < 0) return nullptr;
  auto s = compatibleSurface(hdc, width, height);
  if (!s) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return addBitmap(std::move(s), false);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  if (bits) *bits = nullptr;
  DibFormat f;
  if (section || usage != DIB_RGB_COLORS || !parseDib(info, f)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto s = std::make_shared<Surface>();
  if (!s->allocate(f.width, f.height, f.bpp, f.bottomUp)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  for (int i = 0; i < f.colors; ++i) s->palette[(size_t)i] = f.table[i];
  uint8_t* p = s->bits;
  HBITMAP h = addBitmap(std::move(s), true);
  if (h && bits) *bits = p;
  return h;
}

namespace pk::gdi {

HBITMAP createSectionOver(int w, int h, std::shared_ptr<void> memory) {
  if (!memory || w <= 0 || h <= 0 || (int64_t)w * 4 > INT_MAX) return nullptr;
  auto s = std::make_shared<Surface>();
  s->width = w;
  s->height = h;
  s->bpp = 32;
  s->stride = w * 4;
  s->bottomUp = false;
  s->bits = static_cast<uint8_t*>(memory.get());
  s->external = std::move(memory);
  return addBitmap(std::move(s), true);
}

}  // namespace pk::gdi

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  BitmapObject* bm = findBitmap(bitmap);
  DibFormat f;
  if (!bm || !bits || usage != DIB_RGB_COLORS || !parseDib(info, f)) return 0;
  Surface& dst = *bm->surface;
  // Scan line k is row k from the bottom of a bottom-up DIB (from the top of a
  // top-down one); `bits` starts with scan line `start`.
  Surface src = viewOf(f, bits);
  src.height = (int)std::min<UINT>(lines, (UINT)f.height);
  src.bottomUp = false;  // walk the caller's memory in scan order
  int done = 0;
  for (int j = 0; j < src.height; ++j) {
    int64_t scan = (int64_t)start + j;
    if (scan >= f.height) break;
    int row = f.bottomUp ? dst.height - 1 - (int)scan : (int)scan;
    if (row < 0 || row >= dst.height) continue;
    copyRow(src, j, dst, row, std::min(f.width, dst.width));
    ++done;
  }
  return done;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  BitmapObject* bm = findBitmap(bitmap);
  if (!bm || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  const Surface& src = *bm->surface;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits) {
    // Describe the bitmap; the colour table too when a depth is asked for.
    if (h.biBitCount == 0) {
      h.biWidth = src.width;
      h.biHeight = src.height;
      h.biPlanes = 1;
      h.biBitCount = (WORD)src.bpp;
      h.biCompression = BI_RGB;
      h.biSizeImage = (DWORD)rowBytes(src.width, src.bpp) * (DWORD)src.height;
      h.biClrUsed = 0;
      return 1;
    }
    DibFormat f;
    if (!parseDib(info, f)) return 0;
    h.biSizeImage = (DWORD)f.stride * (DWORD)f.height;
    return 1;
  }
  if (h.biBitCount <= 8 && h.biBitCount > 0) h.biClrUsed = 0;
  DibFormat f;
  if (!parseDib(info, f)) return 0;
  Surface dst = viewOf(f, bits);
  if (f.bpp <= 8) {
    if (src.bpp == f.bpp && !src.monoDevice)
      dst.palette = src.palette;
    else
      defaultPalette(f.bpp, dst.palette);
    std::memcpy(info->bmiColors, dst.palette.data(), dst.palette.size() * sizeof(RGBQUAD));
  }
  dst.height = (int)std::min<UINT>(lines, (UINT)f.height);
  dst.bottomUp = false;
  int done = 0;
  for (int j = 0; j < dst.height; ++j) {
    int64_t scan = (int64_t)start + j;
    if (scan >= src.height) break;
    int row = f.bottomUp ? src.height - 1 - (int)scan : (int)scan;
    copyRow(src, row, dst, j, std::min(f.width, src.width));
    ++done;
  }
  return done;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header || header->biWidth < 0) return nullptr;
  int w = header->biWidth, h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  auto s = findDC(hdc) ? compatibleSurface(hdc, w, h) : nullptr;
  if (!s) {
    // No DC: a colour bitmap as the screen would make.
    s = std::make_shared<Surface>();
    if (w == 0 || h == 0 || !s->allocate(w, h, 32, false)) return nullptr;
  }
  HBITMAP bm = addBitmap(std::move(s), false);
  if (bm && (init & CBM_INIT) && bits && info) {
    DibFormat f;
    if (!parseDib(info, f) || SetDIBits(hdc, bm, 0, (UINT)f.height, bits, info, usage) == 0) {
      DeleteObject(bm);
      return nullptr;
    }
  }
  return bm;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  BitmapObject* bm = findBitmap(bitmap);
  if (!bm || size < 0) return 0;
  const Surface& s = *bm->surface;
  size_t row = (((size_t)s.width * s.bpp + 15) / 16) * 2;
  if (!bits) return (LONG)(row * s.height);
  LONG done = 0;
  for (int y = 0; y < s.height && done + (LONG)row <= size; ++y) {
    std::memcpy(static_cast<uint8_t*>(bits) + done, s.row(y), row);
    done += (LONG)row;
  }
  return done;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  BitmapObject* bm = findBitmap(bitmap);
  if (!bm || !bits) return 0;
  Surface& s = *bm->surface;
  size_t row = (((size_t)s.width * s.bpp + 15) / 16) * 2;
  LONG done = 0;
  for (int y = 0; y < s.height && (size_t)done + row <= size; ++y) {
    std::memcpy(s.row(y), static_cast<const uint8_t*>(bits) + done, row);
    done += (LONG)row;
  }
  return done;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  DC* dc = findDC(hdc);
  if (!dc || !dc->surface || !colors || dc->surface->bpp > 8) return 0;
  const auto& pal = dc->surface->palette;
  UINT n = 0;
  for (; n < count && start + n < pal.size(); ++n) colors[n] = pal[start + n];
  return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  DC* dc = findDC(hdc);
  if (!dc || !dc->surface || !colors || dc->surface->bpp > 8) return 0;
  auto& pal = dc->surface->palette;
  UINT n = 0;
  for (; n < count && start + n < pal.size(); ++n) pal[start + n] = colors[n];
  return n;
}
