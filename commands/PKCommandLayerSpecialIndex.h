// Layer special index: a registered number kept for the layer naming; it does
// nothing.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerSpecialIndex : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerSpecialIndex;
  PKCommandLayerSpecialIndex() { SetupFromTable(kNumber); }
  int Execute(PKCommandContext*) override { return 1; }
};

}  // namespace PKTOOL
