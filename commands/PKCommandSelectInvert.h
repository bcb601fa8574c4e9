// Invert selection (selection menu): selected and unselected pixels swap.
// One selection undo step; answers 1 only when the selection changed.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSelectInvert : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectInvert;
  PKCommandSelectInvert();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
