// Edits the story's settings in their dialog (Story > Story Settings).
#pragma once

#include "PKCommandHost.h"
#include "PKCommandStoryOperation.h"

namespace PKTOOL {

class PKCommandStorySettings : public PKCommandStoryOperation {
public:
  static constexpr int32_t kNumber = kNumStorySetting;
  PKCommandStorySettings()
      : PKCommandStoryOperation(kNumber, PKCommandHost::kStoryEditSettings, PKCommandHost::kRefreshTitle, 0) {}
};

}  // namespace PKTOOL
