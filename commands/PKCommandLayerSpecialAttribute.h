// Layer special attribute: a registered number kept for the layer naming; it
// does nothing.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerSpecialAttribute : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerSpecialAttribute;
  PKCommandLayerSpecialAttribute() { SetupFromTable(kNumber); }
  int Execute(PKCommandContext*) override { return 1; }
};

}  // namespace PKTOOL
