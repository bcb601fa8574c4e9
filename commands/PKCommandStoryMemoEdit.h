// Edits the story's memo in its dialog (Story > Memo).
#pragma once

#include "PKCommandHost.h"
#include "PKCommandStoryOperation.h"

namespace PKTOOL {

class PKCommandStoryMemoEdit : public PKCommandStoryOperation {
public:
  static constexpr int32_t kNumber = kNumStoryMemo;
  PKCommandStoryMemoEdit()
      : PKCommandStoryOperation(kNumber, PKCommandHost::kStoryEditMemo, PKCommandHost::kRefreshStatus, 0) {}
};

}  // namespace PKTOOL
