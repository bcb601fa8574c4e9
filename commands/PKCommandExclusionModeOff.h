// Switches the page's exclusion (masking) mode off (selection menu); the page records the
// undo items. Enabled only while a page window is on top.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandExclusionModeOff : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectExclusionOff;
  PKCommandExclusionModeOff();
  int IsEnabled() override;
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
