// Shows the story in its normal view (Story > Normal View).
#pragma once

#include "PKCommandStoryViewMode.h"

namespace PKTOOL {

class PKCommandStoryNormalView : public PKCommandStoryViewMode {
public:
  static constexpr int32_t kNumber = 1006;
  PKCommandStoryNormalView() : PKCommandStoryViewMode(kNumber, 0) {}
};

}  // namespace PKTOOL
