/*
 * Creates, locks, clears and reads packed DIBs: one global memory block with header, colour table
 * and bottom-up pixel rows. qzwDibLock checks the header against the block's size and returns a
 * separately allocated view whose pointers lead into the block. The view must go back through
 * qzwDibUnlock, which ends the lock and deletes it. qzwEraseDIB and qzwImageResourceOpenDIBEx lock
 * and unlock by themselves, while qzwGetDibPixel reads through a view the caller already holds.
 */
#include "qzw/qzwDib.h"

#include <cstring>
#include <new>

#include "qzw/qzLastError.h"
#include "win32/kernel.h"

namespace {

constexpr int kBadArgument = 87;
constexpr int kNoMemory = 8;

void fail(int* err, int code) {
  if (err) *err = code;
  qzSetLastError(code);
}

// Gives 2, 16 or 256 entries for 1, 4 or 8 bits, and none for the true-colour depths.
int paletteSize(int bpp) { return bpp <= 8 ? 1 << bpp : 0; }

// The entries of the colour table: biClrUsed, or the full table when it is 0.
DWORD tableCount(const QZWDIBLOCK* l) {
  return l->header->biClrUsed ? l->header->biClrUsed : (DWORD)paletteSize(l->bitCount);
}

// Header + table + pixels; 0 when the size does not fit in 32 bits.
uint64_t dibBytes(int w, int h, int bpp) {
  // Summed in 64 bits because the largest accepted size, 65536 x 65536 at 32 bits, needs over 2^34
  // bytes.
  return sizeof(BITMAPINFOHEADER) + 4ull * paletteSize(bpp) + (uint64_t)qzwDIB_WIDTH_BIT((uint32_t)w * bpp) / 8 * h;
}

// Checks that the locked block holds a DIB whose pixels fit in it.
bool valid(const uint8_t* p, SIZE_T size) {
  if (!p || size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, sizeof h);
  // The side limit keeps width times depth within 32 bits (65536 * 32 is 2^21). A negative height,
  // which marks a top-down DIB, is refused because the pixel code counts rows from the bottom.
  if (h.biSize != sizeof h || h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > 65536 || h.biHeight > 65536)
    return false;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  // More entries than the depth can index are refused; for 24 and 32 bits that means any nonzero
  // count.
  if (h.biClrUsed > (DWORD)paletteSize(bpp)) return false;
  uint64_t need = sizeof h + 4ull * (h.biClrUsed ? h.biClrUsed : paletteSize(bpp)) +
                  (uint64_t)qzwDIB_WIDTH_BIT((uint32_t)h.biWidth * bpp) / 8 * h.biHeight;
  return need <= size;
}

}  // namespace

HGLOBAL qzwCreateDIB(int width, int height, int bitCount, int flags, int* err) {
  if (width <= 0 || height <= 0 || width > 65536 || height > 65536 ||
      (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)) {
    fail(err, kBadArgument);
    return nullptr;
  }
  uint64_t bytes = dibBytes(width, height, bitCount);
  // dibBytes returns the full 64-bit total; this test keeps it within 32 bits before the
  // allocation.
  if (bytes > 0xFFFFFFFFull) {
    fail(err, kNoMemory);
    return nullptr;
  }
  // GHND clears the block, so a new DIB is black until it is drawn on or erased.
  HGLOBAL g = GlobalAlloc(GHND, (SIZE_T)bytes);
  uint8_t* p = g ? static_cast<uint8_t*>(GlobalLock(g)) : nullptr;
  if (!p) {
    if (g) GlobalFree(g);
    fail(err, kNoMemory);
    return nullptr;
  }
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = (WORD)bitCount;
  h.biCompression = BI_RGB;
  h.biSizeImage = qzwDIB_WIDTH_BIT((uint32_t)width * bitCount) / 8 * (uint32_t)height;
  h.biClrUsed = (DWORD)paletteSize(bitCount);
  std::memcpy(p, &h, sizeof h);
  RGBQUAD* table = reinterpret_cast<RGBQUAD*>(p + sizeof h);
  int n = paletteSize(bitCount);
  for (int i = 0; i < n; ++i) {
    // A grey ramp from black to white: at 4 bits, entry 1 is 255 / 15 = 17 and entry 15 is 255; at
    // 8 bits each entry equals its index.
    BYTE g8 = (BYTE)(n == 2 ? i * 255 : i * 255 / (n - 1));
    table[i] = RGBQUAD{g8, g8, g8, 0};
  }
  GlobalUnlock(g);
  if (err) *err = 0;
  return g;
}

void qzwFreeDIB(HGLOBAL dib) {
  if (dib) GlobalFree(dib);
}

BOOL qzwEraseDIB(HGLOBAL dib) {
  QZWDIBLOCK* l = qzwDibLock(dib);
  if (!l) return FALSE;
  if (l->bitCount <= 8) {
    // The palette entry nearest to white for indexed depths (the last one of the ramps).
    int n = (int)tableCount(l);
    const RGBQUAD* t = l->info->bmiColors;
    // Starting below any possible sum lets entry 0 win even when it is black; among equally bright
    // entries the first is kept.
    int best = 0, bestSum = -1;
    for (int i = 0; i < n; ++i) {
      int sum = t[i].rgbRed + t[i].rgbGreen + t[i].rgbBlue;
      if (sum > bestSum) bestSum = sum, best = i;
    }
    // The index is repeated to fill a whole byte, so one memset covers the rows: at 4 bits, index
    // 3 becomes 0x33 and 15 becomes 0xFF.
    uint8_t fill = l->bitCount == 1 ? (best ? 0xFF : 0) : l->bitCount == 4 ? (uint8_t)(best * 0x11) : (uint8_t)best;
    std::memset(l->bits, fill, (size_t)l->rowBytes * l->height);
  } else {
    std::memset(l->bits, 0xFF, (size_t)l->rowBytes * l->height);
  }
  qzwDibUnlock(l);
  return TRUE;
}

// Returns null with the last error set if the block holds no valid DIB or the view cannot be
// allocated; a null handle returns null without touching the last error. Each failure after a
// successful GlobalLock undoes that lock.
QZWDIBLOCK* qzwDibLock(HGLOBAL dib) {
  if (!dib) return nullptr;
  SIZE_T size = GlobalSize(dib);
  uint8_t* p = static_cast<uint8_t*>(GlobalLock(dib));
  if (!valid(p, size)) {
    if (p) GlobalUnlock(dib);
    qzSetLastError(kBadArgument);
    return nullptr;
  }
  auto* l = new (std::nothrow) QZWDIBLOCK;
  if (!l) {
    GlobalUnlock(dib);
    qzSetLastError(kNoMemory);
    return nullptr;
  }
  l->dib = dib;
  l->header = reinterpret_cast<BITMAPINFOHEADER*>(p);
  l->info = reinterpret_cast<BITMAPINFO*>(p);
  l->width = l->header->biWidth;
  l->height = l->header->biHeight;
  l->bitCount = l->header->biBitCount;
  DWORD colours = tableCount(l);
  // Pixels follow the table actually stored: an 8-bit DIB with biClrUsed 16 has them at 40 + 64 =
  // 104, not after 256 entries.
  l->bits = p + sizeof(BITMAPINFOHEADER) + 4 * colours;
  l->rowBytes = (int32_t)(qzwDIB_WIDTH_BIT((uint32_t)l->width * l->bitCount) / 8);
  return l;
}

void qzwDibUnlock(QZWDIBLOCK* lock) {
  if (!lock) return;
  GlobalUnlock(lock->dib);
  delete lock;
}

// Here y counts from the top, so in a DIB of height 10, y = 0 reads stored row 9. Points outside
// the picture give CLR_INVALID.
COLORREF qzwGetDibPixel(const QZWDIBLOCK* l, int x, int y) {
  if (!l || x < 0 || y < 0 || x >= l->width || y >= l->height) return CLR_INVALID;
  const uint8_t* row = l->bits + (size_t)(l->height - 1 - y) * l->rowBytes;
  switch (l->bitCount) {
    case 24:
    case 32: {
      const uint8_t* p = row + (size_t)x * (l->bitCount / 8);
      // Pixels are stored blue, green, red.
      return RGB(p[2], p[1], p[0]);
    }
    default: {
      // The leftmost pixel sits in the highest bits: at 4 bits an even x takes the upper half of
      // the byte, and at 1 bit x = 10 is bit 5 of byte 1.
      int index = l->bitCount == 8 ? row[x]
                  : l->bitCount == 4 ? (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15
                                     : (row[x >> 3] >> (7 - (x & 7))) & 1;
      // A DIB may hold fewer colours than its depth can index.
      if ((DWORD)index >= tableCount(l)) return CLR_INVALID;
      const RGBQUAD& q = l->info->bmiColors[index];
      return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
  }
}

// Copies the resource into a new DIB block that the caller frees with qzwFreeDIB; the intermediate
// bitmap is deleted on every path.
HGLOBAL qzwImageResourceOpenDIBEx(UINT id, HMODULE module, int* err) {
  HBITMAP bm = pkCreateDIBFromResource(module, id);
  DIBSECTION ds;
  // GetObjectA fills a whole DIBSECTION only for a DIB section; another kind of bitmap gives a
  // smaller size and no usable pixel pointer.
  if (!bm || GetObjectA(bm, sizeof ds, &ds) != (int)sizeof ds) {
    if (bm) DeleteObject(bm);
    fail(err, ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  int w = ds.dsBm.bmWidth, h = ds.dsBm.bmHeight, bpp = ds.dsBm.bmBitsPixel;
  HGLOBAL dib = qzwCreateDIB(w, h, bpp, 0, err);
  QZWDIBLOCK* l = dib ? qzwDibLock(dib) : nullptr;
  if (!l) {
    DeleteObject(bm);
    // Covers both failures, since qzwFreeDIB ignores null when the DIB was never created.
    qzwFreeDIB(dib);
    return nullptr;
  }
  // Copy the colour table and the rows (the DIB section is top-down, the block bottom-up).
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  // The table can be read only through a context that has the bitmap selected. It replaces the
  // grey ramp from qzwCreateDIB.
  if (bpp <= 8) GetDIBColorTable(mem, 0, 1u << bpp, l->info->bmiColors);
  SelectObject(mem, old);
  DeleteDC(mem);
  const uint8_t* src = static_cast<const uint8_t*>(ds.dsBm.bmBits);
  // With h = 3, source row 0 goes to stored row 2. Each side steps by its own row length.
  for (int y = 0; y < h; ++y)
    std::memcpy(l->bits + (size_t)(h - 1 - y) * l->rowBytes, src + (size_t)y * ds.dsBm.bmWidthBytes, (size_t)l->rowBytes);
  qzwDibUnlock(l);
  DeleteObject(bm);
  return dib;
}
