// Shows the story as it is to be submitted, with the extra pages of the
// printed book (Story > Submission View).
#pragma once

#include "PKCommandStoryViewMode.h"

namespace PKTOOL {

class PKCommandStoryNoncomView : public PKCommandStoryViewMode {
public:
  static constexpr int32_t kNumber = kNumStoryViewForme;
  PKCommandStoryNoncomView() : PKCommandStoryViewMode(kNumber, 1) {}
};

}  // namespace PKTOOL
