/*
 * Builds images as one block with the pixels right behind the header, and reads them back for
 * drawing. Locking, the size queries and drawing reach the block through headerOf, which turns
 * away handles whose block does not start with this header. qzImageDraw clips the source area,
 * converts the remaining pixels into a 32-bit copy with readBgra and leaves the scaling to
 * StretchDIBits.
 */
#include "qzw/qzImage.h"

#include <cstring>
#include <vector>

#include "qzw/qzLastError.h"
#include "win32/gdi.h"

namespace {

constexpr uint32_t kHeaderSize = sizeof(QZIMAGEHEADER);
constexpr int kInvalidParameter = 87;
constexpr int kOutOfMemory = 8;

void fail(int code, int* err) {
  if (err) *err = code;
  qzSetLastError(code);
}

// The size is tested first because a block under 32 bytes cannot hold the header that is read
// next. The lock taken here is the one qzImageUnlock later releases.
QZIMAGEHEADER* headerOf(QZHANDLE image) {
  if (!image || qzGetHandleSize(image) < kHeaderSize) return nullptr;
  auto* h = static_cast<QZIMAGEHEADER*>(qzLock(image));
  if (!h || h->headerSize != kHeaderSize) return nullptr;
  return h;
}

// Colour word (red in bits 0-7) of pixel x of a row, for drawing.
uint32_t readBgra(const uint8_t* row, int x, int depth) {
  switch (depth) {
    case 1:
      // x >> 3 picks the byte and x & 7 the bit from the left: pixel 10 is byte 1, mask 0x20.
      return (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFF000000u : 0xFFFFFFFFu;
    case 8: {
      // Ink density becomes brightness: 255 turns into 0, which is black in all three channels.
      uint32_t v = 255u - row[x];
      return 0xFF000000u | v << 16 | v << 8 | v;
    }
    case 24: {
      const uint8_t* p = row + x * 3;  // red, green, blue
      return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    default: {
      const uint8_t* p = row + x * 4;  // alpha, red, green, blue
      return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
  }
}

}  // namespace

QZHANDLE qzImageCreate(int width, int height, int depth, int* err) {
  if (width <= 0 || height <= 0 || (depth != 1 && depth != 8 && depth != 24 && depth != 32)) {
    fail(kInvalidParameter, err);
    return nullptr;
  }
  // Bits are rounded up to whole words, then turned into bytes: width 10 at depth 24 is 240 bits,
  // 8 words, 32 bytes. The 64-bit operands keep the product from wrapping.
  uint64_t rowBytes = (uint64_t(width) * uint64_t(depth) + 31u) / 32u * 4u;
  uint64_t total = kHeaderSize + rowBytes * uint64_t(height);
  // The row length is stored as int32_t and qzAlloc takes a 32-bit size, so larger values must be
  // refused before the casts below.
  if (rowBytes > 0x7FFFFFFFu || total > 0xFFFFFFFFu) {
    fail(kInvalidParameter, err);
    return nullptr;
  }
  int allocErr = 0;
  // Flags 0 ask for cleared memory, so the pixels and the reserved fields need no pass of their
  // own.
  QZHANDLE image = qzAlloc(static_cast<uint32_t>(total), 0, &allocErr);
  if (!image) {
    fail(allocErr ? allocErr : kOutOfMemory, err);
    return nullptr;
  }
  auto* h = static_cast<QZIMAGEHEADER*>(qzLock(image));
  h->headerSize = kHeaderSize;
  h->width = width;
  h->height = height;
  h->depth = depth;
  h->rowBytes = static_cast<int32_t>(rowBytes);
  h->kind = 0;
  qzUnlock(image);
  if (err) *err = 0;
  return image;
}

int qzImageLock(QZHANDLE image, QZIMAGELOCK* lock) {
  if (!lock) return 0;
  // Cleared before the handle is checked, so a record from a failed lock has a null image and
  // qzImageUnlock ignores it.
  std::memset(lock, 0, sizeof(*lock));
  QZIMAGEHEADER* h = headerOf(image);
  if (!h) {
    qzSetLastError(kInvalidParameter);
    return 0;
  }
  lock->image = image;
  lock->header = h;
  lock->bits = reinterpret_cast<uint8_t*>(h) + h->headerSize;
  lock->kind = h->kind;
  lock->rowBytes = h->rowBytes;
  return 1;
}

void qzImageUnlock(QZIMAGELOCK* lock) {
  if (!lock || !lock->image) return;
  qzUnlock(lock->image);
  // Clearing the record makes a second unlock with it do nothing.
  std::memset(lock, 0, sizeof(*lock));
}

int qzImageGetWidthDirect(QZHANDLE image) {
  QZIMAGEHEADER* h = headerOf(image);
  return h ? h->width : 0;
}

int qzImageGetHeightDirect(QZHANDLE image) {
  QZIMAGEHEADER* h = headerOf(image);
  return h ? h->height : 0;
}

int qzImageGetBitCountDirect(QZHANDLE image) {
  QZIMAGEHEADER* h = headerOf(image);
  return h ? h->depth : 0;
}

int qzImageDraw(HDC dc, int x, int y, int width, int height, QZHANDLE image, int srcX, int srcY,
                int srcWidth, int srcHeight, int rop) {
  QZIMAGEHEADER* h = headerOf(image);
  if (!h || !dc) return 0;
  // One size of 0 or less selects the whole image, and the other three source values are then
  // ignored as well.
  if (srcWidth <= 0 || srcHeight <= 0) {
    srcX = 0;
    srcY = 0;
    srcWidth = h->width;
    srcHeight = h->height;
  }
  // Only the part of the source area inside the image is read.
  int left = srcX < 0 ? 0 : srcX, top = srcY < 0 ? 0 : srcY;
  int right = srcX + srcWidth > h->width ? h->width : srcX + srcWidth;
  int bottom = srcY + srcHeight > h->height ? h->height : srcY + srcHeight;
  if (left >= right || top >= bottom) return 0;
  int w = right - left, hgt = bottom - top;
  // The image is handed to GDI as a top-down 32-bit DIB (blue, green, red, x).
  std::vector<uint32_t> pixels(size_t(w) * size_t(hgt));
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(h) + h->headerSize;
  for (int j = 0; j < hgt; ++j) {
    const uint8_t* row = bits + size_t(top + j) * size_t(h->rowBytes);
    for (int i = 0; i < w; ++i) pixels[size_t(j) * w + i] = readBgra(row, left + i, h->depth);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height tells GDI that the first row is the top one.
  info.bmiHeader.biHeight = -hgt;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // The destination is scaled by the share of the source area that was kept.
  double sx = double(width) / srcWidth, sy = double(height) / srcHeight;
  // The offset keeps the clipped part where it would lie in the full area: srcX -10, srcWidth 40
  // and width 80 give sx 2, so for an image at least 30 wide, dx is x + 20 and dw is 60.
  int dx = x + int((left - srcX) * sx), dy = y + int((top - srcY) * sy);
  int dw = int(w * sx), dh = int(hgt * sy);
  return StretchDIBits(dc, dx, dy, dw, dh, 0, 0, w, hgt, pixels.data(), &info, DIB_RGB_COLORS,
                       rop ? static_cast<DWORD>(rop) : SRCCOPY);
}
