// Layer lock (layer menu): locks every selected layer, or unlocks them when
// the current layer is locked; one undo step of layer-property items. A panel
// layer that another window has open keeps its lock, and the user is told.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerLock : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerLock;
  PKCommandLayerLock();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
