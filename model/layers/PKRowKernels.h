// The row kernels of the display bitmap: copy, reduce or enlarge a rectangle of one pixel
// buffer into another while converting the pixel format (formats as in PKBitmap.h). Every
// kernel is declared from PKRowKernelList.def.
//
// Arguments: the destination pixels (first byte of row 0), the position (x, y) and size
// (w, h) of the rectangle written there, the destination row bytes; the source pixels, the
// position of the rectangle read there and the source row bytes. Reducing kernels also take
// the source size (sw >= w, sh >= h): destination pixel j samples source pixel
// floor-ish(j sw / w) by whole steps and a remainder accumulator. Enlarging kernels take the
// unclipped destination size (fullW, fullH), the phases (the accumulators of the first pixel
// and row, in (0, fullW] and (0, fullH]) and the unclipped source size (sw <= fullW,
// sh <= fullH). The kernels check no bounds: the caller keeps every pixel they touch inside
// both buffers.
#pragma once

#include <cstdint>

namespace PKTOOL {

using PKRowSameKernel = void (*)(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes, const uint8_t* src,
                                 int sx, int sy, int srcRowBytes);
using PKRowReduceKernel = void (*)(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes,
                                   const uint8_t* src, int sx, int sy, int srcRowBytes, int sw, int sh);
using PKRowEnlargeKernel = void (*)(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes,
                                    const uint8_t* src, int sx, int sy, int srcRowBytes, int fullW, int fullH,
                                    int phaseX, int phaseY, int sw, int sh);

#define PK_ROW_KERNEL(S, D)                                                                                  \
  void PKRowSame##S##To##D(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes, const uint8_t* src,     \
                           int sx, int sy, int srcRowBytes);                                                 \
  void PKRowReduce##S##To##D(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes, const uint8_t* src,   \
                             int sx, int sy, int srcRowBytes, int sw, int sh);                               \
  void PKRowEnlarge##S##To##D(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes, const uint8_t* src,  \
                              int sx, int sy, int srcRowBytes, int fullW, int fullH, int phaseX, int phaseY, \
                              int sw, int sh);
#include "PKRowKernelList.def"

// The three kernels of a depth pair.
struct PKRowKernelSet {
  int srcDepth;
  int dstDepth;
  PKRowSameKernel same;
  PKRowReduceKernel reduce;
  PKRowEnlargeKernel enlarge;
};

// The kernels of (source depth, destination depth); null for a pair without kernels.
const PKRowKernelSet* PKFindRowKernels(int srcDepth, int dstDepth);

}  // namespace PKTOOL
