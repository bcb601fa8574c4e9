// Shows the story in its normal view (Story > Normal View).
#pragma once

#include "PKCommandStoryViewMode.h"

namespace PKTOOL {

class PKCommandStoryNormalView : public PKCommandStoryViewMode {
public:
  static constexpr int32_t kNumber = kNumStoryViewNormal;
  PKCommandStoryNormalView() : PKCommandStoryViewMode(kNumber, 0) {}
};

}  // namespace PKTOOL
