// New vanishing-point ruler (ruler menu): one three-point perspective ruler
// around the page or opened panel, in the current ruler layer.
// The new ruler is the one selected and the view's active special ruler of
// its kind; one undo step. Answers 0 without a visible, unlocked target.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandRulerCreateVanish : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerCreateVanish;
  PKCommandRulerCreateVanish();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
