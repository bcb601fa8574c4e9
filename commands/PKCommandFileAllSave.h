// Saves every document window whose document is modified or was never
// saved, in the application's window order (File > Save All). The first
// save that does not happen (a cancelled dialog, a read-only target) ends
// the command with 0, and nothing is recorded.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileAllSave : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileSaveAll;
  PKCommandFileAllSave();

  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
