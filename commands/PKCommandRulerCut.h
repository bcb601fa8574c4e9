// Cut rulers (ruler menu): the selected rulers of the current layer's ruler
// layers leave them for the ruler clipboard, as one undo step. Answers 1 when
// something was cut.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandRulerCut : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerCut;
  PKCommandRulerCut();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
