// Deletes the selected pages, offering to keep backups (Story > Delete Pages).
#pragma once

#include "PKCommandHost.h"
#include "PKCommandStoryOperation.h"

namespace PKTOOL {

class PKCommandStoryDeletePage : public PKCommandStoryOperation {
public:
  static constexpr int32_t kNumber = kNumStoryPageDelete;
  PKCommandStoryDeletePage()
      : PKCommandStoryOperation(kNumber, PKCommandHost::kStoryDeletePages, PKCommandHost::kRefreshAll, 1) {}
};

}  // namespace PKTOOL
