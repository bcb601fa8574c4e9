// Copy rulers (ruler menu): copies of the selected rulers of the current
// layer's ruler layers replace the ruler clipboard. Answers 1, also when
// nothing was selected (the clipboard is then empty).
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandRulerCopy : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerCopy;
  PKCommandRulerCopy();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
