// Copy (edit menu): the selected area of every selected layer goes to the
// layer clipboard; the page is not changed and no undo step is made.
// Answers 1 when something was put into the clipboard.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandEditCopy : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditCopy;
  PKCommandEditCopy();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
