// Layer colour display (layer menu): switches every selected layer that can
// show colour between grey-level and colour display, in the direction the
// current layer gives; one undo step of layer-property items.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerColorize : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerColorize;
  PKCommandLayerColorize();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
