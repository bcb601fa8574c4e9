#include "PKBlendUnder32.h"

namespace PKTOOL {

namespace {

// v = the part of the source that shows: its alpha + 1 times the destination's uncovered part,
// in 1/256. A channel loses ((255 - source channel) x v) >> 8 of its whiteness.
inline uint32_t Darken(uint32_t d, uint32_t s, uint32_t v) {
  const uint32_t loss = ((255 - s) * v) >> 8;
  return d > loss ? d - loss : 0;
}

inline uint32_t Cover(uint32_t dAlpha, uint32_t sAlpha) { return 255 - (((255 - sAlpha) * (255 - dAlpha)) >> 8); }

}  // namespace

uint32_t BlendUnder32(uint32_t d, uint32_t s) {
  const uint32_t da = d >> 24, sa = s >> 24;
  const uint32_t v = ((sa + 1) * (255 - da)) >> 8;
  uint32_t out = Cover(da, sa) << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= Darken((d >> shift) & 0xFF, (s >> shift) & 0xFF, v) << shift;
  return out;
}

void BlendUnder16(uint8_t* d, const uint8_t* s) {
  const uint32_t da = d[0], sa = s[0];
  const uint32_t v = ((sa + 1) * (255 - da)) >> 8;
  d[1] = uint8_t(Darken(d[1], s[1], v));
  d[0] = uint8_t(Cover(da, sa));
}

}  // namespace PKTOOL
