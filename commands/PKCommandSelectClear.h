// Deselect (selection menu): the page's selection becomes empty.
// One selection undo step; answers 1 only when the selection changed.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSelectClear : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectDeselect;
  PKCommandSelectClear();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
