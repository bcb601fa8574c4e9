// Saves the top document window under a name chosen in the save dialog
// (File > Save As), with the failure rules of File > Save.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileSaveAs : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileSaveAs;
  PKCommandFileSaveAs();

  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
