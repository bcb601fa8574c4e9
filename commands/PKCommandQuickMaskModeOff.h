// Switches the page's quick mask off (selection menu); the page records the
// undo items. Enabled only while a page window is on top.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandQuickMaskModeOff : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectQuickMaskOff;
  PKCommandQuickMaskModeOff();
  int IsEnabled() override;
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
