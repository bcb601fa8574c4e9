// Pixel storage of bitmaps: allocation, pixel access by depth, colour mapping.
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "GdiInternal.h"

namespace pk::gdi {

namespace {

// Pixels of a large surface are all written soon after it is made (cleared,
// decoded or drawn). A fresh page costs a fault on first touch, which is dear
// under a hypervisor; madvise makes the pages present in one call. Failure (an
// older kernel) leaves the faults to happen as before.
void makePresent(void* memory, size_t size) {
  constexpr size_t kWorthIt = 256 * 1024;
#ifdef MADV_POPULATE_WRITE
  constexpr int populateWrite = MADV_POPULATE_WRITE;
#else
  constexpr int populateWrite = 23;
#endif
  if (size < kWorthIt) return;
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  // The start is rounded up and the end down to whole pages, so that the call covers only pages
  // that lie entirely inside the allocation. With 4096-byte pages, memory at 0x1010 and a size of
  // 0x50000 give the range 0x2000 to 0x51000.
  const uintptr_t start = ((uintptr_t)memory + page - 1) & ~(page - 1);
  const uintptr_t end = ((uintptr_t)memory + size) & ~(page - 1);
  if (end > start) madvise((void*)start, end - start, populateWrite);
}

}  // namespace

// Rows are padded to a multiple of 32 bits, and the product is formed in 64 bits so that a wide
// row cannot overflow before the division. Ten pixels at 24 bpp are 240 bits, which round up to 8
// words or 32 bytes.
int rowBytes(int width, int bpp) { return (int)((((int64_t)width * bpp + 31) / 32) * 4); }

// Every check and the allocation itself come before the first member is written, so a false return
// leaves the surface as it was. On success `bits` must follow `storage`, and the palette is reset
// to the default of the new depth.
bool Surface::allocate(int w, int h, int depth, bool bottomUpRows, bool zeroed) {
  if (w <= 0 || h <= 0) return false;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  int64_t rb = (((int64_t)w * depth + 31) / 32) * 4;
  // The first test keeps the row size within the int `stride`, and also keeps `rb * h` within 64
  // bits for the second test.
  if (rb > INT_MAX || rb * h > (int64_t)1 << 32) return false;  // 4 GiB per surface at most
  const size_t size = (size_t)(rb * h);
  std::unique_ptr<uint8_t[]> mem(new (std::nothrow) uint8_t[size]);
  if (!mem) return false;
  makePresent(mem.get(), size);
  // Without `zeroed` the contents are indeterminate, so the caller has to write each pixel before
  // it is read.
  if (zeroed) std::memset(mem.get(), 0, size);
  width = w;
  height = h;
  bpp = depth;
  stride = (int)rb;
  bottomUp = bottomUpRows;
  storage = std::move(mem);
  bits = storage.get();
  palette.clear();
  // Indexed depths get a full table of 2^depth black entries, so a raw value masked to the depth
  // has an entry. Deeper formats keep the palette empty.
  if (depth <= 8) palette.assign((size_t)1 << depth, RGBQUAD{0, 0, 0, 0});
  if (depth == 1) palette[1] = RGBQUAD{255, 255, 255, 0};
  return true;
}


// Neither coordinate is checked here; the caller must clip first. The result is a palette index up
// to 8 bpp and a packed colour above that, with the top byte of a 32-bit pixel passed through.
uint32_t Surface::getRaw(int x, int y) const {
  const uint8_t* r = row(y);
  switch (bpp) {
    case 32: {
      uint32_t v;
      std::memcpy(&v, r + (size_t)x * 4, 4);
      return v;
    }
    case 24: {
      const uint8_t* p = r + (size_t)x * 3;
      return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
    }
    case 16: {
      const uint8_t* p = r + (size_t)x * 2;
      // Only the 15 colour bits count; putRaw clears the same top bit when writing.
      return ((uint32_t)p[0] | ((uint32_t)p[1] << 8)) & 0x7FFF;
    }
    case 8: return r[x];
    // The left pixel of a pair sits in the high nibble: x = 5 reads the low nibble of byte 2.
    case 4: return (r[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return 0;
}

// Below 8 bpp the byte is read, changed and written back so that neighbouring pixels survive.
// Surplus high bits of `v` are dropped, except at 32 bpp, where all four bytes are stored.
void Surface::putRaw(int x, int y, uint32_t v) {
  uint8_t* r = row(y);
  switch (bpp) {
    case 32: std::memcpy(r + (size_t)x * 4, &v, 4); return;
    case 24: {
      uint8_t* p = r + (size_t)x * 3;
      p[0] = (uint8_t)v;
      p[1] = (uint8_t)(v >> 8);
      p[2] = (uint8_t)(v >> 16);
      return;
    }
    case 16: {
      uint8_t* p = r + (size_t)x * 2;
      v &= 0x7FFF;
      p[0] = (uint8_t)v;
      p[1] = (uint8_t)(v >> 8);
      return;
    }
    case 8: r[x] = (uint8_t)v; return;
    case 4: {
      uint8_t& b = r[x >> 1];
      if (x & 1)
        b = (uint8_t)((b & 0xF0) | (v & 15));
      else
        b = (uint8_t)((b & 0x0F) | ((v & 15) << 4));
      return;
    }
    case 1: {
      uint8_t& b = r[x >> 3];
      uint8_t m = (uint8_t)(0x80 >> (x & 7));
      b = (v & 1) ? (uint8_t)(b | m) : (uint8_t)(b & ~m);
      return;
    }
  }
}

// A COLORREF has red in its low byte while raw pixels have blue there, so the channels swap ends:
// RGB(255, 128, 0) becomes 0xFF8000 at 24 and 32 bpp, and 0x7E00 at 16 bpp.
uint32_t Surface::toRaw(COLORREF c) const {
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  switch (bpp) {
    case 32:
    case 24: return (r << 16) | (g << 8) | b;
    case 16: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    default: break;
  }
  // Indexed: the nearest palette entry (squared distance; first one wins a tie).
  // A monochrome device bitmap maps exactly like GDI: white is 1, everything else 0
  // unless it is nearer to white.
  uint32_t best = 0;
  // With the default 1 bpp palette, grey 127 is 48387 from black and 49152 from white and gives 0;
  // grey 128 reverses the two distances and gives 1.
  long bestD = LONG_MAX;
  for (size_t i = 0; i < palette.size(); ++i) {
    long dr = (long)palette[i].rgbRed - r, dg = (long)palette[i].rgbGreen - g, db = (long)palette[i].rgbBlue - b;
    long d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = (uint32_t)i;
      if (d == 0) break;
    }
  }
  return best;
}

COLORREF Surface::toColor(uint32_t v) const {
  switch (bpp) {
    case 32:
    case 24: return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    case 16: {
      uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      // Repeating the top bits in the low ones stretches 0..31 over the full 0..255: 31 becomes
      // 255 and 16 becomes 132. toRaw shifts these bits out again, so the round trip is exact.
      return RGB((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
    }
    default: break;
  }
  if (v >= palette.size()) return 0;
  const RGBQUAD& q = palette[v];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// A null `out` is a size query. A section answers with a DIBSECTION if `size` has room for one and
// otherwise falls back to the plain BITMAP.
int BitmapObject::describe(int size, void* out) const {
  const Surface& s = *surface;
  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = s.width;
  bm.bmHeight = s.height;
  // A non-section bitmap reports rows padded to 16 bits, although the storage pads to 32: 10
  // pixels at 1 bpp report 2 bytes while the stride is 4. Its bits pointer is withheld below, so
  // the reported width never serves to walk the storage.
  bm.bmWidthBytes = isSection ? s.stride : ((s.width * s.bpp + 15) / 16) * 2;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = (WORD)s.bpp;
  bm.bmBits = isSection ? s.bits : nullptr;
  if (isSection && size >= (int)sizeof(DIBSECTION)) {
    if (!out) return sizeof(DIBSECTION);
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = s.width;
    // The sign of the height carries the row order: positive for bottom-up, negative for top-down.
    ds.dsBmih.biHeight = s.bottomUp ? s.height : -s.height;
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = (WORD)s.bpp;
    ds.dsBmih.biCompression = BI_RGB;
    ds.dsBmih.biSizeImage = (DWORD)s.byteSize();
    ds.dsBmih.biClrUsed = s.bpp <= 8 ? (DWORD)s.palette.size() : 0;
    std::memcpy(out, &ds, sizeof ds);
    return sizeof(DIBSECTION);
  }
  if (!out) return sizeof(BITMAP);
  if (size < (int)sizeof(BITMAP)) return 0;
  std::memcpy(out, &bm, sizeof bm);
  return sizeof(BITMAP);
}

}  // namespace pk::gdi
