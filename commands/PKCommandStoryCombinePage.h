// Joins the selected single page and its partner into one spread (Story > Combine Pages).
#pragma once

#include "PKCommandHost.h"
#include "PKCommandStoryOperation.h"

namespace PKTOOL {

class PKCommandStoryCombinePage : public PKCommandStoryOperation {
public:
  static constexpr int32_t kNumber = kNumStoryCombine;
  PKCommandStoryCombinePage()
      : PKCommandStoryOperation(kNumber, PKCommandHost::kStoryCombinePages, PKCommandHost::kRefreshAll, 1) {}
};

}  // namespace PKTOOL
