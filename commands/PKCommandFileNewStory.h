// Makes a new story in a new story window through the new-story dialog
// (File > New > Story).
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileNewStory : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileNewStory;
  PKCommandFileNewStory();

  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
