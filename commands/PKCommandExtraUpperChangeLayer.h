// Action step: swaps the current layer with the one above it.
#pragma once

#include "PKCommandExtraLayerOrder.h"

namespace PKTOOL {

class PKCommandExtraUpperChangeLayer : public PKCommandExtraLayerOrder {
public:
  static constexpr int32_t kNumber = kNumExtraUpperChangeLayer;
  PKCommandExtraUpperChangeLayer() : PKCommandExtraLayerOrder(kNumber, kSwapUp) {}
};

}  // namespace PKTOOL
