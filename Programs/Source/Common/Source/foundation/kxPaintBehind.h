#pragma once
// The paint-behind rule: a colour laid behind a pixel fills only the room the pixel's
// coverage leaves. Every library that paints behind or composites front to back uses
// these pieces, so the results agree to the bit.
//
// With the destination's coverage (alpha) dstAlpha and the source's srcAlpha, both 0..255:
//   strength k = ((255 - dstAlpha) x (srcAlpha + 1)) >> 8
//   each channel falls by (ink x k) >> 8, never below 0, where ink = 255 - source channel
//   the coverage becomes 255 - ((255 - srcAlpha) x (255 - dstAlpha)) >> 8
// Right shifts by 8 stand in for division by 255, so results can differ by one from exact
// blending. The destination is only ever darkened: the source acts as if laid over white
// where the destination is clear.
#include <cstdint>

constexpr int kxBehindStrength(int dstAlpha, int srcAlpha) { return ((255 - dstAlpha) * (srcAlpha + 1)) >> 8; }

constexpr int kxBehindChannel(int channel, int ink, int strength) {
  const int x = channel - ((ink * strength) >> 8);
  return x < 0 ? 0 : x;
}

constexpr int kxBehindCoverage(int dstAlpha, int srcAlpha) {
  return 255 - (((255 - srcAlpha) * (255 - dstAlpha)) >> 8);
}

// The rule on colour words 0xAABBGGRR: `src` painted behind `dst`. dstAlpha is passed apart
// from dst because 24-bit images, which have no alpha, use 255 - grey in its place.
constexpr uint32_t kxPaintBehind(uint32_t dst, unsigned dstAlpha, uint32_t src) {
  const int srcAlpha = static_cast<int>(src >> 24);
  const int k = kxBehindStrength(static_cast<int>(dstAlpha), srcAlpha);
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((dst >> shift) & 0xFF);
    const int s = static_cast<int>((src >> shift) & 0xFF);
    out |= static_cast<uint32_t>(kxBehindChannel(d, 255 - s, k)) << shift;
  }
  return out | (static_cast<uint32_t>(kxBehindCoverage(static_cast<int>(dstAlpha), srcAlpha)) << 24);
}
