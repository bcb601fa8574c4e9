// Kernels that add a 1-bit layer's area into the 8-bit reverse-area mask of a page image:
// every covered mask byte rises by the layer's increment (wrapping modulo 256), so the mask
// counts the reverse layers over a pixel. Reduced steps count a cell as covered when
// (255 x set pixels) >> log2(n x n) is not 0. The colour word is accepted and not used.
#pragma once

#include <win32/base.h>

#include <cstdint>

namespace PKTOOL {

void Blend1BitToMask8Magnify(const RECT& rc, uint8_t* mask, const uint8_t* src, int maskStride,
                             int srcStride, uint32_t colour, int f, int firstX, int increment);
void Blend1BitToMask8Same(const RECT& rc, uint8_t* mask, const uint8_t* src, int maskStride,
                          int srcStride, uint32_t colour, int increment);
void Blend1BitToMask8Half(const RECT& rc, uint8_t* mask, const uint8_t* src, int maskStride,
                          int srcStride, uint32_t colour, int increment);
void Blend1BitToMask8Quarter(const RECT& rc, uint8_t* mask, const uint8_t* src, int maskStride,
                             int srcStride, uint32_t colour, int increment);
void Blend1BitToMask8Eighth(const RECT& rc, uint8_t* mask, const uint8_t* src, int maskStride,
                            int srcStride, uint32_t colour, int increment);
void Blend1BitToMask8Sixteenth(const RECT& rc, uint8_t* mask, const uint8_t* src,
                               int maskStride, int srcStride, uint32_t colour, int increment);
void Blend1BitToMask8ThirtySecond(const RECT& rc, uint8_t* mask, const uint8_t* src,
                                  int maskStride, int srcStride, uint32_t colour, int increment);

}  // namespace PKTOOL
