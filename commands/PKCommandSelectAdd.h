// Add selection layers (selection menu): the visible selection layers are added
// to the selection; the page records the undo step.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSelectAdd : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectAddSelect;
  PKCommandSelectAdd();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
