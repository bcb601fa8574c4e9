// Continuous scanning into a story (File > Read > Continuous scan): the
// application's automatic scan runs on the top document window when that is
// a story window, else on a new story window made through its dialog.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileAutoScan : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileReadAutoScan;
  PKCommandFileAutoScan();

  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
