// Cut (edit menu): the selected area of every selected layer goes to the
// layer clipboard and is erased from the raster kinds, as one undo step.
// Answers 1 when something was put into the clipboard.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandEditCut : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditCut;
  PKCommandEditCut();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
