// Selection to layer (selection menu): a new selection layer holding the
// selection, with its ruler, in one undo step.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSelectToLayer : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectToLayer;
  PKCommandSelectToLayer();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
