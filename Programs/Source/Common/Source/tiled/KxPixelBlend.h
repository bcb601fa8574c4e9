// The two blends that the tiled images' fills and copies share.
//
// Both work on the library's value ranges: 8-bit ink densities 0 (no ink) to
// 255 (full ink), and colour words 0xAABBGGRR with alpha 255 opaque. All
// arithmetic is integer with right shifts by 8 standing in for division by 255,
// so results can differ by one from exact blending; callers and files rely on
// these exact values.
#pragma once

#include <cstdint>

#include "kxPaintBehind.h"  // kxPaintBehind, the other blend the fills and copies share

// Density union of two inks laid on one another: the ink that lets through
// what both let through, 255 - ((255 - a) x (255 - b)) >> 8. Commutative;
// with either side 255 the result is 255. Note that a union with 0 is not
// the identity (128 with 0 gives 129), which is why callers keep a zero side
// as a special case where the format asks for it.
inline uint8_t kxDensityUnion(unsigned a, unsigned b) {
  return static_cast<uint8_t>(255 - (((255 - a) * (255 - b)) >> 8));
}
