// The two blends that the tiled images' fills and copies share.
//
// Both work on the library's value ranges: 8-bit ink densities 0 (no ink) to
// 255 (full ink), and colour words 0xAABBGGRR with alpha 255 opaque. All
// arithmetic is integer with right shifts by 8 standing in for division by 255,
// so results can differ by one from exact blending; callers and files rely on
// these exact values.
#pragma once

#include <cstdint>

// Density union of two inks laid on one another: the ink that lets through
// what both let through, 255 - ((255 - a) x (255 - b)) >> 8. Commutative;
// with either side 255 the result is 255. Note that a union with 0 is not
// the identity (128 with 0 gives 129), which is why callers keep a zero side
// as a special case where the format asks for it.
inline uint8_t kxDensityUnion(unsigned a, unsigned b) {
  return static_cast<uint8_t>(255 - (((255 - a) * (255 - b)) >> 8));
}

// Paints the colour `src` behind the pixel `dst` (both colour words). The
// destination's alpha `dstAlpha` says how much of the source still shows
// through: the strength k = ((255 - dstAlpha) x (srcAlpha + 1)) >> 8, each of
// red, green and blue falls by ((255 - source channel) x k) >> 8 (never below
// 0), and the alpha becomes the union of both coverages. The destination is
// only ever darkened, so the source acts as if laid over white where the
// destination is clear. dstAlpha is passed apart from dst because 24-bit
// images, which have no alpha, use 255 - luminance in its place.
inline uint32_t kxPaintBehind(uint32_t dst, unsigned dstAlpha, uint32_t src) {
  const unsigned srcAlpha = src >> 24;
  const unsigned k = ((255 - dstAlpha) * (srcAlpha + 1)) >> 8;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((dst >> shift) & 0xFF);
    const int s = static_cast<int>((src >> shift) & 0xFF);
    int x = d - static_cast<int>(((255 - s) * k) >> 8);
    if (x < 0) x = 0;
    out |= static_cast<uint32_t>(x) << shift;
  }
  const unsigned alpha = 255 - (((255 - srcAlpha) * (255 - dstAlpha)) >> 8);
  return out | (static_cast<uint32_t>(alpha) << 24);
}
