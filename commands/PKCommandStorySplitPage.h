// Splits the selected spread into two single pages (Story > Split Page).
#pragma once

#include "PKCommandHost.h"
#include "PKCommandStoryOperation.h"

namespace PKTOOL {

class PKCommandStorySplitPage : public PKCommandStoryOperation {
public:
  static constexpr int32_t kNumber = kNumStorySplit;
  PKCommandStorySplitPage()
      : PKCommandStoryOperation(kNumber, PKCommandHost::kStorySplitPage, PKCommandHost::kRefreshAll, 1) {}
};

}  // namespace PKTOOL
