/*
 * Ties each settings key to its member, with a default equal to the initialiser in the header.
 */
#include "PKSpeedParam.h"

namespace PKTOOL {

std::span<const PKParamField<PKSpeedParam>> PKSpeedParam::Fields() {
  // Static storage keeps the returned span valid after the call.
  static constexpr PKParamField<PKSpeedParam> kFields[] = {
      {"SpeedUseDirection", &PKSpeedParam::useDirection, 0},
      {"SpeedDirection", &PKSpeedParam::direction, 0.0},
      {"SpeedUseLength", &PKSpeedParam::useLength, 0},
      {"SpeedLength", &PKSpeedParam::length, 10.0},
      {"SpeedLengthDisorder", &PKSpeedParam::lengthDisorder, 80.0},
      {"SpeedSpace", &PKSpeedParam::spacing, 0.8},
      {"SpeedSpaceDisorder", &PKSpeedParam::spacingDisorder, 50.0},
  };
  return kFields;
}

}  // namespace PKTOOL
