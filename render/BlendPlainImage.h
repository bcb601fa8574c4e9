// Same-size copies of layer pixels into images without coverage (1-bit, 2-bit and 8-bit
// destinations). The rectangle is in source pixels; for 1-bit and 2-bit destinations the
// destination x of source column x is x + dstOffset, so its bit is 128 >> ((x + offset) & 7)
// (a 2-bit pair: 192 >> (((x + offset) & 3) x 2)). Layers are drawn front to back: in the
// 2-bit merge the first layer that reaches a pixel decides it.
#pragma once

#include <win32/base.h>

#include <cstdint>

namespace PKTOOL {

// A set source bit sets the destination bit.
void Blend1BitToBit1Same(const RECT& rc, int dstOffset, uint8_t* dst, const uint8_t* src,
                         int dstStride, int srcStride);
// A non-zero 2-bit pixel sets the bit when its low bit is set and clears it otherwise.
void Blend2BitToBit1Same(const RECT& rc, int dstOffset, uint8_t* dst, const uint8_t* src,
                         int dstStride, int srcStride);
// A value below 127 sets the bit.
void Blend8BitToBit1Same(const RECT& rc, int dstOffset, uint8_t* dst, const uint8_t* src,
                         int dstStride, int srcStride);
// A non-zero 2-bit pixel over an undrawn pixel (high bit clear) writes 3 (low bit set) or 2.
void Blend2BitToBit2Same(const RECT& rc, int dstOffset, uint8_t* dst, const uint8_t* src,
                         int dstStride, int srcStride);
// A set bit writes 0.
void Blend1BitToByte8Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride,
                          int srcStride);
// A non-zero 2-bit pixel writes 255 (low bit set) or 0.
void Blend2BitToByte8Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride,
                          int srcStride);
// dst = (dst + src) modulo 256.
void Blend8BitToByte8Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride,
                          int srcStride);

}  // namespace PKTOOL
