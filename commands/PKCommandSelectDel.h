// Remove selection layers (selection menu): the area of the visible selection
// layers leaves the selection; the page records the undo step.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSelectDel : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectDelSelect;
  PKCommandSelectDel();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
