// Action-only step that moves the selection of the topmost story window to
// the next page entry (from the last entry to the first), so that an action
// can walk through the pages of a story. Needs exactly one selected entry and
// a story that is not locked (read only).
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandExtraNextPageSelect : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumExtraNextPageSelect;
  PKCommandExtraNextPageSelect();
  int IsEnabled() override;
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
