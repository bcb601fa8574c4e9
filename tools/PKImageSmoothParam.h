// The parameter record of the image smoothing tool: the effect brush
// of its base, then its own keys, all required.
#pragma once

#include "PKFilterFieldParam.h"
#include "PKToolKinds.h"

namespace PKTOOL {

class PKImageSmoothParam : public PKFilterFieldParam<PKImageSmoothParam> {
public:
  PKImageSmoothParam() : PKFilterFieldParam(kToolKindImageSmooth) {}
  static std::span<const PKParamField<PKImageSmoothParam>> Fields();

  int32_t smoothLevel = 5;  // "SmoothLevel"
};

}  // namespace PKTOOL
