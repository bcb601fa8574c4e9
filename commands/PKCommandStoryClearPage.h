// Empties the selected pages, offering to keep backups (Story > Clear Pages).
#pragma once

#include "PKCommandHost.h"
#include "PKCommandStoryOperation.h"

namespace PKTOOL {

class PKCommandStoryClearPage : public PKCommandStoryOperation {
public:
  static constexpr int32_t kNumber = kNumStoryPageClear;
  PKCommandStoryClearPage()
      : PKCommandStoryOperation(kNumber, PKCommandHost::kStoryClearPages, PKCommandHost::kRefreshPageList, 1) {}
};

}  // namespace PKTOOL
