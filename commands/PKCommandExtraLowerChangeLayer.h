// Action step: swaps the current layer with the one below it.
#pragma once

#include "PKCommandExtraLayerOrder.h"

namespace PKTOOL {

class PKCommandExtraLowerChangeLayer : public PKCommandExtraLayerOrder {
public:
  static constexpr int32_t kNumber = kNumExtraLowerChangeLayer;
  PKCommandExtraLowerChangeLayer() : PKCommandExtraLayerOrder(kNumber, kSwapDown) {}
};

}  // namespace PKTOOL
