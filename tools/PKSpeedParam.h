// The parameter record of the speed lines tool: the effect brush
// of its base, then its own keys, all required.
#pragma once

#include "PKFilterFieldParam.h"
#include "PKToolKinds.h"

namespace PKTOOL {

class PKSpeedParam : public PKFilterFieldParam<PKSpeedParam> {
public:
  PKSpeedParam() : PKFilterFieldParam(kToolKindSpeed) {}
  static std::span<const PKParamField<PKSpeedParam>> Fields();

  int32_t useDirection = 0;  // "SpeedUseDirection"
  double direction = 0.0;  // "SpeedDirection"
  int32_t useLength = 0;  // "SpeedUseLength"
  double length = 10.0;  // "SpeedLength"
  double lengthDisorder = 80.0;  // "SpeedLengthDisorder"
  double spacing = 0.8;  // "SpeedSpace"
  double spacingDisorder = 50.0;  // "SpeedSpaceDisorder"
};

}  // namespace PKTOOL
