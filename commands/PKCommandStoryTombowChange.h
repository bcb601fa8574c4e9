// Edits the story's crop-mark guide in its dialog (Story > Crop-Mark Guide).
#pragma once

#include "PKCommandHost.h"
#include "PKCommandStoryOperation.h"

namespace PKTOOL {

class PKCommandStoryTombowChange : public PKCommandStoryOperation {
public:
  static constexpr int32_t kNumber = kNumStoryChangeTombow;
  PKCommandStoryTombowChange()
      : PKCommandStoryOperation(kNumber, PKCommandHost::kStoryEditCropMarks, PKCommandHost::kRefreshNone, 0) {}
};

}  // namespace PKTOOL
