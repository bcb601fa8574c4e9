// Ruler menu, "create perspective ruler": a new vanishing-point ruler in the
// current ruler layer, as one undo step (the page does the work).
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
