/*
 * Holds the pixel block and DIB header of a bitmap, and copies rectangles of it into another
 * bitmap or to a device context. Create, CreateUncleared and Attach all empty the bitmap first,
 * check the size through SizeFor and finish in Describe, which sets fields and header together.
 * m_block is set just for memory the bitmap owns, while m_pixels tells whether there is anything
 * to read. Stretching to a bitmap clips first and then runs one row kernel, except that masks of
 * different sizes are sampled bit by bit.
 */
#include "PKBitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "KxGdi.h"
#include "KxHandle.h"
#include "KxException.h"
#include "PKRowKernels.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzMemory.h"
#include "win32/gdi.h"

namespace PKTOOL {

namespace {

bool IsKnownDepth(int depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Row bytes and block size in 64 bits; false for sizes the block (32-bit sizes) or the
// kernels' int row offsets cannot hold.
bool SizeFor(int width, int height, int depth, int& rowBytes, uint32_t& total) {
  // The depth is checked even for an empty size: Create(0, 0, 0) throws, while Create(0, 0, 8)
  // just leaves the bitmap empty.
  if (width < 0 || height < 0 || !IsKnownDepth(depth)) return false;
  // Rounds the row up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
  // 8 words, so 32 bytes.
  const int64_t row = (int64_t(width) * depth + 31) / 32 * 4;
  const int64_t all = row * int64_t(height);
  if (row > std::numeric_limits<int32_t>::max() || all > int64_t(std::numeric_limits<uint32_t>::max())) return false;
  rowBytes = int(row);
  total = uint32_t(all);
  return true;
}

}  // namespace

PKBitmap::PKBitmap() : m_rop(SRCCOPY) {
  // The colour table starts as all black and is not filled here; callers set it through
  // GetColorTable.
  std::memset(&m_info, 0, sizeof m_info);
  m_info.header.biSize = sizeof(BITMAPINFOHEADER);
  m_info.header.biPlanes = 1;
}

PKBitmap::~PKBitmap() { ReleaseBlock(); }

void PKBitmap::ReleaseBlock() {
  if (!m_block) return;
  // Gives back the lock that Allocate took and that was held for as long as m_pixels pointed into
  // the block.
  if (m_block->GetLockCount() > 0) m_block->Unlock();
  delete m_block;
  m_block = nullptr;
}

void PKBitmap::Describe(uint8_t* pixels, int width, int height, int depth, int rowBytes) {
  m_pixels = pixels;
  m_width = width;
  m_height = height;
  m_depth = depth;
  m_rowBytes = rowBytes;
  BITMAPINFOHEADER& h = m_info.header;
  // Clears the fields not set below. The colour table lies outside the header and keeps its
  // entries.
  h = BITMAPINFOHEADER{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = -height;  // rows run top-down
  h.biPlanes = 1;
  h.biBitCount = WORD(depth);
  h.biCompression = BI_RGB;
  h.biClrUsed = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 256 : 0;
}

void PKBitmap::Create(int width, int height, int depth) { Allocate(width, height, depth, 0); }

void PKBitmap::CreateUncleared(int width, int height, int depth) {
  Allocate(width, height, depth, QZ_ALLOC_UNCLEARED);
}

void PKBitmap::Allocate(int width, int height, int depth, uint32_t flags) {
  // Runs before the size check, so a rejected size also drops the old picture, and pointers taken
  // from GetPixels earlier are no longer valid.
  Free();
  int rowBytes = 0;
  uint32_t total = 0;
  if (!SizeFor(width, height, depth, rowBytes, total)) kxThrowError(KXERR_INVALID_PARAMETER);
  if (total == 0) return;
  KxHandle* block = new (std::nothrow) KxHandle();
  if (!block) kxThrowError(KXERR_OUT_OF_MEMORY);
  uint8_t* pixels = nullptr;
  try {
    block->Alloc(total, flags);
    pixels = static_cast<uint8_t*>(block->Lock());
  } catch (...) {
    // m_block is not set yet, so the destructor would not find this block.
    delete block;
    throw;
  }
  m_block = block;
  Describe(pixels, width, height, depth, rowBytes);
}

void PKBitmap::Attach(uint8_t* pixels, int width, int height, int depth) {
  Free();
  int rowBytes = 0;
  uint32_t total = 0;
  if (!SizeFor(width, height, depth, rowBytes, total)) kxThrowError(KXERR_INVALID_PARAMETER);
  if (!pixels || total == 0) return;
  // m_block stays null, which keeps ReleaseBlock away from the buffer. The caller must keep it
  // alive and lay it out top row first, with rows padded to 32 bits.
  Describe(pixels, width, height, depth, rowBytes);
}

// The raster operation and the colour table survive, so they need not be set again for the next
// picture.
void PKBitmap::Free() {
  ReleaseBlock();
  m_pixels = nullptr;
  m_width = m_height = m_depth = m_rowBytes = 0;
  m_info.header.biWidth = 0;
  m_info.header.biHeight = 0;
}

uint32_t PKBitmap::GetPixel(int x, int y) const {
  if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  const uint8_t* row = m_pixels + ptrdiff_t(y) * m_rowBytes;
  switch (m_depth) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
    case 8: return 0xFF000000u | row[x] * 0x010101u;
    case 16: {
      const uint8_t* p = row + ptrdiff_t(x) * 2;
      // Coverage becomes alpha and the multiplication repeats the grey: bytes 0x80, 0x40 give
      // 0x80404040.
      return uint32_t(p[0]) << 24 | p[1] * 0x010101u;
    }
    case 24: {
      const uint8_t* p = row + ptrdiff_t(x) * 3;
      return 0xFF000000u | p[2] | (p[1] << 8) | (p[0] << 16);
    }
    case 32: {
      const uint8_t* p = row + ptrdiff_t(x) * 4;
      return p[2] | (p[1] << 8) | (p[0] << 16) | (uint32_t(p[3]) << 24);
    }
    default: return 0;
  }
}

// Clipping keeps the arithmetic of the unclipped request: the source rectangle is cut in
// proportion to what the destination loses, and the enlarging kernels get the unclipped sizes
// and a phase so that the repeated-pixel pattern never shifts. Products are taken in 64 bits.
int PKBitmap::StretchTo(PKBitmap* dst, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) const {
  if (!dst || !m_pixels || !dst->m_pixels) return 0;
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return 0;
  // The source rectangle must lie inside this bitmap: the kernels read all of it at most.
  if (sx < 0 || sy < 0 || int64_t(sx) + sw > m_width || int64_t(sy) + sh > m_height) return 0;
  // Clipping changes the working sizes below, but the enlarging kernel still needs the original
  // ratio.
  const int fullW = dw, fullH = dh, fullSw = sw, fullSh = sh;
  int64_t w = dw, h = dh;
  int64_t phaseX = dw, phaseY = dh;
  int64_t x = dx, y = dy;
  if (x < 0) {
    w = x + dw;
    if (w < 1) return 0;
    // With dx = -3, dw = 10 and sw = 4, lost is 12: one whole source pixel is cut, and the
    // remainder 2 gives a phase of 8. As w is at least 1, the cut stays below sw.
    const int64_t lost = -x * int64_t(sw);
    phaseX = dw - lost % dw;
    const int64_t cut = lost / dw;
    sx += int(cut);
    sw -= int(cut);
    x = 0;
  }
  if (y < 0) {
    h = y + dh;
    if (h < 1) return 0;
    const int64_t lost = -y * int64_t(sh);
    phaseY = dh - lost % dh;
    const int64_t cut = lost / dh;
    sy += int(cut);
    sh -= int(cut);
    y = 0;
  }
  if (x + w > dst->m_width) {
    const int64_t nw = dst->m_width - x;
    if (nw < 1) return 0;
    // Uses the sizes left after the left cut. Going on from 7 columns fed by 3 source pixels, room
    // for 5 gives 3 * 5 / 7 = 2.
    sw = int(int64_t(sw) * nw / w);
    w = nw;
  }
  if (y + h > dst->m_height) {
    const int64_t nh = dst->m_height - y;
    if (nh < 1) return 0;
    sh = int(int64_t(sh) * nh / h);
    h = nh;
  }
  if (w < 1 || h < 1 || sw < 1 || sh < 1) return 0;

  const PKRowKernelSet* k = PKFindRowKernels(m_depth, dst->m_depth);
  if (!k) return 1;
  uint8_t* d = dst->m_pixels;
  const int dRow = dst->m_rowBytes;
  // The clipped sizes choose the kernel. A request that shrinks one axis and enlarges the other
  // can match no branch, which leaves dst unchanged.
  if (w == sw && h == sh) {
    k->same(d, int(x), int(y), int(w), int(h), dRow, m_pixels, sx, sy, m_rowBytes);
  } else if (sw >= w && sh >= h) {
    k->reduce(d, int(x), int(y), int(w), int(h), dRow, m_pixels, sx, sy, m_rowBytes, sw, sh);
  } else if (w >= sw && h >= sh) {
    // Clipping can hide a reduction: 10 columns drawn as 9, with one visible, arrive as 1 to 1,
    // and an enlarged height then leads here.
    if (fullSw > fullW || fullSh > fullH) return 1;
    // The enlarging kernel steps through the unclipped ratio from the first visible pixel.
    k->enlarge(d, int(x), int(y), int(w), int(h), dRow, m_pixels, sx, sy, m_rowBytes, fullW, fullH,
               int(phaseX), int(phaseY), fullSw, fullSh);
  }
  return 1;
}

// 16.16 fixed-point sampling of 1-bit masks; destination bits are only ever set. Source
// positions are checked against this bitmap and the source rectangle, so rounding of the
// scale never reads outside them.
int PKBitmap::StretchMaskTo(PKBitmap* dst, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                            int sh) const {
  // Requests sent on must keep their source rectangle inside this bitmap; the sampling below
  // accepts one that overhangs and skips the outside part.
  if (!dst || m_depth != 1 || dst->m_depth != 1 || (dw == sw && dh == sh))
    return StretchTo(dst, dx, dy, dw, dh, sx, sy, sw, sh);
  if (!m_pixels || !dst->m_pixels || dw < 1 || dh < 1 || sw < 1 || sh < 1) return 0;
  const double scaleX = double(dw) / sw, scaleY = double(dh) / sh;
  double startX = sx, startY = sy;
  // dx is negative, so this moves the start forward: at scale 2, dx = -4 skips two source pixels.
  if (dx < 0) startX -= dx / scaleX;
  if (dy < 0) startY -= dy / scaleY;
  const int64_t left = std::max<int64_t>(dx, 0), top = std::max<int64_t>(dy, 0);
  const int64_t right = std::min<int64_t>(int64_t(dx) + dw, dst->m_width);
  const int64_t bottom = std::min<int64_t>(int64_t(dy) + dh, dst->m_height);
  if (right < left || bottom < top) return 0;
  if (right == left || bottom == top) return 1;
  // Truncated, so samples drift slightly back: at scale 3 the step is 21845, and the fourth column
  // lands on 65535, still source pixel 0.
  const int64_t stepX = int64_t(65536.0 / scaleX), stepY = int64_t(65536.0 / scaleY);
  const int64_t srcRight = std::min<int64_t>(int64_t(sx) + sw, m_width);
  const int64_t srcBottom = std::min<int64_t>(int64_t(sy) + sh, m_height);
  const int64_t srcLeft = std::max(sx, 0), srcTop = std::max(sy, 0);
  int64_t fy = int64_t(startY * 65536.0);
  for (int64_t y = top; y < bottom; ++y, fy += stepY) {
    // The shift rounds down, so a position of -0.5 becomes row -1 and is skipped instead of
    // passing for row 0.
    const int64_t py = fy >> 16;
    if (py < srcTop || py >= srcBottom) continue;
    const uint8_t* s = m_pixels + ptrdiff_t(py) * m_rowBytes;
    uint8_t* d = dst->m_pixels + ptrdiff_t(y) * dst->m_rowBytes;
    int64_t fx = int64_t(startX * 65536.0);
    for (int64_t x = left; x < right; ++x, fx += stepX) {
      const int64_t px = fx >> 16;
      if (px < srcLeft || px >= srcRight) continue;
      // Source pixel 10 is bit 5 of byte 1. The OR keeps what earlier masks have set.
      if ((s[px >> 3] >> (7 - (px & 7))) & 1) d[x >> 3] |= uint8_t(0x80u >> (x & 7));
    }
  }
  return 1;
}

int PKBitmap::StretchToDC(KxGdi& gdi, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) const {
  // The result is that of StretchDIBits, a count of scan lines, not the 0 or 1 of StretchTo.
  return StretchDIBits(static_cast<HDC>(gdi), dx, dy, dw, dh, sx, sy, sw, sh, m_pixels,
                       reinterpret_cast<const BITMAPINFO*>(&m_info), DIB_RGB_COLORS, m_rop);
}

int PKBitmap::StretchToDC(KxGdi& gdi, int dx, int dy, int dw, int dh) const {
  // For the whole bitmap, height - bottom is 0, hence sy = 0.
  return StretchToDC(gdi, dx, dy, dw, dh, 0, 0, m_width, m_height);
}

}  // namespace PKTOOL
