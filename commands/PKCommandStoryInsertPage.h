// Inserts new pages after the selected ones, up to 99 at a time (Story > Insert Pages).
#pragma once

#include "PKCommandHost.h"
#include "PKCommandStoryOperation.h"

namespace PKTOOL {

class PKCommandStoryInsertPage : public PKCommandStoryOperation {
public:
  static constexpr int32_t kNumber = kNumStoryPageInset;
  PKCommandStoryInsertPage()
      : PKCommandStoryOperation(kNumber, PKCommandHost::kStoryInsertPages, PKCommandHost::kRefreshAll, 1) {}
};

}  // namespace PKTOOL
