// Switches the page's quick mask on (selection menu); the page records the
// undo items. Enabled only while a page window is on top.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandQuickMaskModeOn : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectQuickMaskOn;
  PKCommandQuickMaskModeOn();
  int IsEnabled() override;
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
