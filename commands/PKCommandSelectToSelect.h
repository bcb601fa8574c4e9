// Selection layers to selection (selection menu): the visible selection layers
// replace the selection; the page records the undo step.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSelectToSelect : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectToSelect;
  PKCommandSelectToSelect();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
