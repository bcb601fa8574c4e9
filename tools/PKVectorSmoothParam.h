// The parameter record of the vector line smoothing tool: the effect brush
// of its base, then its own keys, all required.
#pragma once

#include "PKFilterFieldParam.h"
#include "PKToolKinds.h"

namespace PKTOOL {

class PKVectorSmoothParam : public PKFilterFieldParam<PKVectorSmoothParam> {
public:
  PKVectorSmoothParam() : PKFilterFieldParam(kToolKindLineSmooth) {}
  static std::span<const PKParamField<PKVectorSmoothParam>> Fields();

  int32_t useConnect = 1;  // "VectorUseConnect"
  int32_t connectPower = 4;  // "VectorConnectPower"
  int32_t useSmooth = 1;  // "VectorUseSmooth"
  int32_t smoothPower = 4;  // "VectorSmoothPower"
  int32_t useDust = 0;  // "VectorUseDust"
  KxLength dustSize;  // "VectorDust...", 2.0 mm
  int32_t wholeLine = 0;  // "VectorWholeLine"
};

}  // namespace PKTOOL
