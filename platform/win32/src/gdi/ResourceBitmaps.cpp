// Bitmaps, icons and cursors from a module's compiled resources.
//
// Bitmap record (little-endian): "PKBM", u16 version 1, u16 bits per pixel
// (1, 8 or 32), i32 width, i32 height, u16 palette count, the palette as u32
// 0xAARRGGBB, then the rows top first, each padded to 4 bytes. Icon and cursor
// records: "PKCI", u16 version 1, u16 hot x, u16 hot y, then a 32-bit bitmap
// record whose alpha is the transparency. Records are checked against their
// size before use; a bad record loads nothing.
#include <cstring>

#include "GdiInternal.h"
#include "win32/resources.h"

namespace pk::gdi {
namespace {

struct Reader {
  const uint8_t* p;
  size_t left;
  bool take(void* out, size_t n) {
    if (n > left) return false;
    std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
  bool u16(uint16_t& v) {
    uint8_t b[2];
    if (!take(b, 2)) return false;
    v = (uint16_t)(b[0] | (b[1] << 8));
    return true;
  }
  bool u32(uint32_t& v) {
    uint8_t b[4];
    if (!take(b, 4)) return false;
    v = (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
    return true;
  }
};

// Decodes a bitmap record into a surface of its depth (palette kept); the
// 32-bit pixels keep their alpha byte.
std::shared_ptr<Surface> decodeBitmap(Reader& r) {
  char magic[4];
  uint16_t version, bpp, count;
  uint32_t w, h;
  if (!r.take(magic, 4) || std::memcmp(magic, "PKBM", 4) != 0) return nullptr;
  if (!r.u16(version) || version != 1 || !r.u16(bpp) || !r.u32(w) || !r.u32(h) || !r.u16(count)) return nullptr;
  if ((bpp != 1 && bpp != 8 && bpp != 32) || w == 0 || h == 0 || w > 16384 || h > 16384) return nullptr;
  if (bpp != 32 && count > (1u << bpp)) return nullptr;
  std::vector<uint32_t> pal(count);
  for (auto& c : pal)
    if (!r.u32(c)) return nullptr;
  size_t rowLen = (((size_t)w * bpp + 31) / 32) * 4;
  if (rowLen * h > r.left) return nullptr;
  auto s = std::make_shared<Surface>();
  // Every byte of every row (padding included) comes from the record.
  if (!s->allocate((int)w, (int)h, bpp, false, false)) return nullptr;
  for (uint32_t y = 0; y < h; ++y) r.take(s->row((int)y), rowLen);
  for (size_t i = 0; i < pal.size(); ++i)
    s->palette[i] = RGBQUAD{(BYTE)pal[i], (BYTE)(pal[i] >> 8), (BYTE)(pal[i] >> 16), 0};
  return s;
}

const PkResourceEntry* findEntry(HMODULE module, WORD type, UINT id) {
  const PkResourceEntry* e = pkFindResource(module, type, id);
  if (!e) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return e;
}

}  // namespace
}  // namespace pk::gdi

using namespace pk::gdi;

HBITMAP pkCreateDIBFromResource(HMODULE module, UINT id) {
  const PkResourceEntry* e = findEntry(module, PK_RT_BITMAP, id);
  if (!e) return nullptr;
  Reader r{static_cast<const uint8_t*>(e->data), e->size};
  auto s = decodeBitmap(r);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  s->bottomUp = false;
  return addBitmap(std::move(s), true);
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const PkResourceEntry* e = findEntry(module, PK_RT_BITMAP, (UINT)(uintptr_t)name);
  if (!e) return nullptr;
  Reader r{static_cast<const uint8_t*>(e->data), e->size};
  std::shared_ptr<Surface> s = decodeBitmap(r);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (s->bpp == 32) {
    // A 32-bit record is its own device bitmap once its alpha bytes are cleared.
    for (int y = 0; y < s->height; ++y) {
      auto* px = reinterpret_cast<uint32_t*>(s->row(y));
      for (int x = 0; x < s->width; ++x) px[x] &= 0xFFFFFFu;
    }
    return addBitmap(std::move(s), false);
  }
  // A device bitmap: monochrome for 1-bit resources, else 32-bit colour.
  auto d = std::make_shared<Surface>();
  bool mono = s->bpp == 1;
  if (!d->allocate(s->width, s->height, mono ? 1 : 32, false)) return nullptr;
  d->monoDevice = mono;
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) d->putRaw(x, y, d->toRaw(s->toColor(s->getRaw(x, y))));
  return addBitmap(std::move(d), false);
}

HICON pkCreateIconFromResource(HMODULE module, UINT id, BOOL cursor) {
  const PkResourceEntry* e = findEntry(module, cursor ? PK_RT_CURSOR : PK_RT_ICON, id);
  if (!e) return nullptr;
  Reader r{static_cast<const uint8_t*>(e->data), e->size};
  char magic[4];
  uint16_t version, hx, hy;
  if (!r.take(magic, 4) || std::memcmp(magic, "PKCI", 4) != 0 || !r.u16(version) || version != 1 || !r.u16(hx) ||
      !r.u16(hy))
    return nullptr;
  auto s = decodeBitmap(r);
  if (!s || s->bpp != 32) return nullptr;
  // Alpha below half is transparent: mask 1 and image black; else mask 0 and the colour.
  HBITMAP mask = CreateBitmap(s->width, s->height, 1, 1, nullptr);
  HBITMAP colour = CreateBitmap(s->width, s->height, 1, 32, nullptr);
  BitmapObject* m = findBitmap(mask);
  BitmapObject* c = findBitmap(colour);
  HICON icon = nullptr;
  if (m && c) {
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) {
        uint32_t v = s->getRaw(x, y);
        bool clear = (v >> 24) < 128;
        m->surface->putRaw(x, y, clear ? 1 : 0);
        c->surface->putRaw(x, y, clear ? 0 : (v & 0xFFFFFF));
      }
    ICONINFO ii{cursor ? FALSE : TRUE, hx, hy, mask, colour};
    icon = CreateIconIndirect(&ii);
  }
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}
