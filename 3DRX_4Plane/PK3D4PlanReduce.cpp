/*
 * Fills part of a reduced page image from the full-size one. Each public function pairs a factor
 * with its kernel set and hands both to ReduceBlock, which scales the rectangle up, asks the full
 * image for the blocks in that area and runs one kernel per block. Both images are reached through
 * their cursors, so a cursor must be moved to a block before its address and row length are read.
 * Unsupported depths, missing images and an area without blocks end the work quietly, with the
 * reduced image left as it was.
 */
#include "PK3D4PlanReduce.h"

#include "BlendGray16.h"
#include "BlendRgb32.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Calls the kernel of one factor for the pair of depths; false when there is none.
#define PK_REDUCE_KERNELS(Step)                                                                    \
  bool Reduce##Step(int dstDepth, int srcDepth, const RECT& rc, uint8_t* d, const uint8_t* s, int ds, \
                    int ss) {                                                                      \
    const bool grey = dstDepth == 16;                                                              \
    switch (srcDepth) {                                                                            \
      case 1:                                                                                      \
        grey ? Blend1BitToGray16##Step(rc, d, s, ds, ss, kBlack) : Blend1BitToRgb32##Step(rc, d, s, ds, ss, kBlack); \
        return true;                                                                               \
      case 2:                                                                                      \
        grey ? Blend2BitToGray16##Step(rc, d, s, ds, ss, kBlack, kWhite)                           \
             : Blend2BitToRgb32##Step(rc, d, s, ds, ss, kBlack, kWhite);                           \
        return true;                                                                               \
      case 8:                                                                                      \
        grey ? Blend8BitToGray16##Step(rc, d, s, ds, ss, kBlack) : Blend8BitToRgb32##Step(rc, d, s, ds, ss, kBlack); \
        return true;                                                                               \
      case 24:                                                                                     \
        grey ? Blend24BitToGray16##Step(rc, d, s, ds, ss, kBlack) : Blend24BitToRgb32##Step(rc, d, s, ds, ss, kBlack); \
        return true;                                                                               \
      case 32:                                                                                     \
        grey ? Blend32BitToGray16##Step(rc, d, s, ds, ss, kBlack, 0)                               \
             : Blend32BitToRgb32##Step(rc, d, s, ds, ss, kBlack, 0);                               \
        return true;                                                                               \
      default:                                                                                     \
        return false;                                                                              \
    }                                                                                              \
  }
// Each line defines one function with the signature of ReduceFn. A destination depth other than 16
// takes the 32-bit kernels, so the caller has to check the depth first, as ReduceBlock does.
PK_REDUCE_KERNELS(Half)
PK_REDUCE_KERNELS(Quarter)
PK_REDUCE_KERNELS(Eighth)
PK_REDUCE_KERNELS(Sixteenth)
PK_REDUCE_KERNELS(ThirtySecond)
#undef PK_REDUCE_KERNELS

using ReduceFn = bool (*)(int, int, const RECT&, uint8_t*, const uint8_t*, int, int);

// Address of pixel (x, y) in the block under the image's cursor; null without one.
uint8_t* PixelAt(KxVOffscreen* image, int x, int y) {
  KxRect block;
  uint8_t* base = nullptr;
  if (!image->GetCurrentBlock(block, base) || !base) return nullptr;
  // The column offset is counted in bits and shifted to bytes: 24 columns into a 1-bit block are 3
  // bytes, into a 32-bit block 96. Below 8 bits per pixel, x has to fall on a byte boundary within
  // the block, since the remainder is dropped.
  return base + ptrdiff_t(y - block.top) * image->GetBlockRowBytes() +
         ((ptrdiff_t(x - block.left) * image->GetBitCount()) >> 3);
}

void ReduceBlock(const RECT& rect, KxVOffscreen* full, KxVOffscreen* reduced, int f, ReduceFn fn) {
  if (!full || !reduced) return;
  const int dstDepth = reduced->GetBitCount(), srcDepth = full->GetBitCount();
  if (dstDepth != 16 && dstDepth != 32) return;
  if (srcDepth != 1 && srcDepth != 2 && srcDepth != 8 && srcDepth != 24 && srcDepth != 32) return;
  // With f = 4, a reduced rectangle from 64 to 128 covers 256 to 512 of the full image.
  const KxRect source(rect.left * f, rect.top * f, rect.right * f, rect.bottom * f);
  KxTArray<RECT> blocks;
  if (!full->GetBlockArea(source, blocks, 1) || blocks.GetSize() == 0) return;
  // Both locks are taken after the early returns and held until the function ends, so the
  // addresses from PixelAt are used under them.
  KxVOffscreenAutoLock fullLock(full, 0);
  KxVOffscreenAutoLock reducedLock(reduced, 1);
  for (int i = 0; i < blocks.GetSize(); ++i) {
    const RECT& b = blocks[i];
    full->MoveCursor(b.left, b.top);
    const uint8_t* s = PixelAt(full, b.left, b.top);
    if (!s) continue;
    // Back to reduced pixels: a block at 256 with f = 4 is written at 64. The division is exact
    // only for block corners that are multiples of f.
    const int dx = b.left / f, dy = b.top / f;
    reduced->MoveCursor(dx, dy);
    uint8_t* d = PixelAt(reduced, dx, dy);
    if (!d) continue;
    // The rectangle stays in full-size pixels; the row lengths are those of the blocks both
    // cursors stand on now.
    fn(dstDepth, srcDepth, b, d, s, reduced->GetBlockRowBytes(), full->GetBlockRowBytes());
  }
}

}  // namespace

// The number and the kernel must stand for the same factor, because ReduceBlock places the blocks
// by the number while the kernel does the shrinking.
void ReduceBlockHalf(const RECT& r, KxVOffscreen* full, KxVOffscreen* reduced) { ReduceBlock(r, full, reduced, 2, ReduceHalf); }
void ReduceBlockQuarter(const RECT& r, KxVOffscreen* full, KxVOffscreen* reduced) { ReduceBlock(r, full, reduced, 4, ReduceQuarter); }
void ReduceBlockEighth(const RECT& r, KxVOffscreen* full, KxVOffscreen* reduced) { ReduceBlock(r, full, reduced, 8, ReduceEighth); }
void ReduceBlockSixteenth(const RECT& r, KxVOffscreen* full, KxVOffscreen* reduced) { ReduceBlock(r, full, reduced, 16, ReduceSixteenth); }
void ReduceBlockThirtySecond(const RECT& r, KxVOffscreen* full, KxVOffscreen* reduced) {
  ReduceBlock(r, full, reduced, 32, ReduceThirtySecond);
}

}  // namespace PKTOOL
