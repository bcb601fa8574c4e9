/*
 * Ties each stored key of the line width settings to its member and a default value, in one table
 * for the shared parameter code.
 */
#include "PKLineVolumeParam.h"

namespace PKTOOL {

std::span<const PKParamField<PKLineVolumeParam>> PKLineVolumeParam::Fields() {
  // Static storage keeps the returned span valid after the call.
  static constexpr PKParamField<PKLineVolumeParam> kFields[] = {
      {"VectorVolumeMode", &PKLineVolumeParam::volumeMode, 0},
      {"VectorAdd", &PKLineVolumeParam::addWidth, 0.1},
      {"VectorSubtract", &PKLineVolumeParam::subtractWidth, 0.1},
      {"VectorMultiplyParam", &PKLineVolumeParam::multiplier, 1.2},
      {"VectorDivideParam", &PKLineVolumeParam::divisor, 0.8},
      {"VectorConstant", &PKLineVolumeParam::constantWidth, 0.5},
      {"VectorWholeLine", &PKLineVolumeParam::wholeLine, 0},
  };
  return kFields;
}

}  // namespace PKTOOL
