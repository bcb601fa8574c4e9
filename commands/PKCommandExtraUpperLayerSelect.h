// Action step: the layer above the current one becomes current.
#pragma once

#include "PKCommandExtraLayerSelect.h"

namespace PKTOOL {

class PKCommandExtraUpperLayerSelect : public PKCommandExtraLayerSelect {
public:
  static constexpr int32_t kNumber = kNumExtraUpperLayerSelect;
  PKCommandExtraUpperLayerSelect() : PKCommandExtraLayerSelect(kNumber, 1) {}
};

}  // namespace PKTOOL
