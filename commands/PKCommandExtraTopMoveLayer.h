// Action step: moves the current layer to the top of its kind.
#pragma once

#include "PKCommandExtraLayerOrder.h"

namespace PKTOOL {

class PKCommandExtraTopMoveLayer : public PKCommandExtraLayerOrder {
public:
  static constexpr int32_t kNumber = kNumExtraTopMoveLayer;
  PKCommandExtraTopMoveLayer() : PKCommandExtraLayerOrder(kNumber, kToTop) {}
};

}  // namespace PKTOOL
