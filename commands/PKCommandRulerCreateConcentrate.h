// New concentration ruler (ruler menu): one radial ruler at the middle of the
// page or opened panel, in the current ruler layer.
// The new ruler is the one selected and the view's active special ruler of
// its kind; one undo step. Answers 0 without a visible, unlocked target.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandRulerCreateConcentrate : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerCreateConcentrate;
  PKCommandRulerCreateConcentrate();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
