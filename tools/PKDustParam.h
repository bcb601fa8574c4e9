// The parameter record of the dust removal tool: the effect brush
// of its base, then its own keys, all required.
#pragma once

#include "PKFilterFieldParam.h"
#include "PKToolKinds.h"

namespace PKTOOL {

class PKDustParam : public PKFilterFieldParam<PKDustParam> {
public:
  PKDustParam() : PKFilterFieldParam(kToolKindDust) {}
  static std::span<const PKParamField<PKDustParam>> Fields();

  KxLength dustSize;  // "DustSize...", 0.2 mm
  int32_t dustMode = 1;  // "DustMode"
};

}  // namespace PKTOOL
