// Action step: moves the current layer to the bottom of its kind.
#pragma once

#include "PKCommandExtraLayerOrder.h"

namespace PKTOOL {

class PKCommandExtraBottomMoveLayer : public PKCommandExtraLayerOrder {
public:
  static constexpr int32_t kNumber = 1108;
  PKCommandExtraBottomMoveLayer() : PKCommandExtraLayerOrder(kNumber, kToBottom) {}
};

}  // namespace PKTOOL
