// The page's balloon frame and tail control.
// Its behaviour belongs to its own subsystem; until then it takes no input.
#pragma once

#include "PKBitmapControl.h"

namespace PKTOOL {

class PKTextFrameControl : public PKBitmapControl {
public:
  explicit PKTextFrameControl(PKPageDocument* owner) : PKBitmapControl(owner) {}
};

}  // namespace PKTOOL
