#include "PKSelectionColorWords.h"

namespace PKTOOL {

uint32_t pkDensityByte(int32_t percent) {
  // Exact in integers: x 2.55 in floating point falls just short of 255 at
  // 100 % (254.99...), which would leave a full density one step short of black.
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  const int v = percent * 255 / 100;
  return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

uint32_t pkGreyFillColor(int32_t percent) {
  const uint32_t g = 255u - pkDensityByte(percent);
  return 0xFF000000u + g * 0x010101u;
}

uint32_t pkGreySelectColor(int32_t percent) { return pkDensityByte(percent) << 24; }

}  // namespace PKTOOL
