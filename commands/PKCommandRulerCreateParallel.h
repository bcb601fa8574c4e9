// New parallel ruler (ruler menu): one horizontal parallel ruler in the
// current ruler layer.
// The new ruler is the one selected and the view's active special ruler of
// its kind; one undo step. Answers 0 without a visible, unlocked target.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandRulerCreateParallel : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerCreateParallel;
  PKCommandRulerCreateParallel();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
