// Action step: the layer below the current one becomes current.
#pragma once

#include "PKCommandExtraLayerSelect.h"

namespace PKTOOL {

class PKCommandExtraLowerLayerSelect : public PKCommandExtraLayerSelect {
public:
  static constexpr int32_t kNumber = kNumExtraLowerLayerSelect;
  PKCommandExtraLowerLayerSelect() : PKCommandExtraLayerSelect(kNumber, 0) {}
};

}  // namespace PKTOOL
