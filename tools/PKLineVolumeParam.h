// The parameter record of the vector line volume (0 add, 1 subtract, 2 multiply, 3 divide, 4 constant width) tool: the effect brush
// of its base, then its own keys, all required.
#pragma once

#include "PKFilterFieldParam.h"
#include "PKToolKinds.h"

namespace PKTOOL {

class PKLineVolumeParam : public PKFilterFieldParam<PKLineVolumeParam> {
public:
  PKLineVolumeParam() : PKFilterFieldParam(kToolKindLineVolume) {}
  static std::span<const PKParamField<PKLineVolumeParam>> Fields();

  int32_t volumeMode = 0;  // "VectorVolumeMode"
  KxLength addWidth;  // "VectorAdd...", 0.1 mm
  KxLength subtractWidth;  // "VectorSubtract...", 0.1 mm
  double multiplier = 1.2;  // "VectorMultiplyParam"
  double divisor = 0.8;  // "VectorDivideParam"
  KxLength constantWidth;  // "VectorConstant...", 0.5 mm
  int32_t wholeLine = 0;  // "VectorWholeLine"
};

}  // namespace PKTOOL
