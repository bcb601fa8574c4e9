// Opens the first selected page of the story in a page window (Story > Open
// Page). Opening it records no open step of its own: while it runs the
// application knows that a story is opening one of its pages.
#pragma once

#include "PKCommandStoryOperation.h"

namespace PKTOOL {

class PKCommandStoryOpenPage : public PKCommandStoryOperation {
public:
  static constexpr int32_t kNumber = kNumStoryPageOpen;
  PKCommandStoryOpenPage();

  // 1 whatever the open answered.
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
