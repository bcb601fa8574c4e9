/*
 * Adapts two pixel layouts to the shared paint-behind helpers.
 */
#include "PKBlendUnder32.h"

#include "kxPaintBehind.h"

namespace PKTOOL {

uint32_t BlendUnder32(uint32_t d, uint32_t s) { return kxPaintBehind(d, d >> 24, s); }

void BlendUnder16(uint8_t* d, const uint8_t* s) {
  // Both coverages are copied first, because d[0] is overwritten below.
  const int da = d[0], sa = s[0];
  d[1] = uint8_t(kxBehindChannel(d[1], 255 - s[1], kxBehindStrength(da, sa)));
  d[0] = uint8_t(kxBehindCoverage(da, sa));
}

}  // namespace PKTOOL
