// Select all (selection menu): the whole page, or the opened panel, becomes the
// selection; nothing when the whole page is selected already.
// One selection undo step; answers 1 only when the selection changed.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSelectAll : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectAll;
  PKCommandSelectAll();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
