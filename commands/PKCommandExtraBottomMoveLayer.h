// Action step: moves the current layer to the bottom of its kind.
#pragma once

#include "PKCommandExtraLayerOrder.h"

namespace PKTOOL {

class PKCommandExtraBottomMoveLayer : public PKCommandExtraLayerOrder {
public:
  static constexpr int32_t kNumber = kNumExtraBottomMoveLayer;
  PKCommandExtraBottomMoveLayer() : PKCommandExtraLayerOrder(kNumber, kToBottom) {}
};

}  // namespace PKTOOL
