// The page's effect-line filter control: edits the effect-line filter's centre and range on the canvas.
// Its behaviour belongs to its own subsystem; until then it takes no input.
#pragma once

#include "PKBitmapControl.h"

namespace PKTOOL {

class PKFilterControl : public PKBitmapControl {
public:
  explicit PKFilterControl(PKPageDocument* owner) : PKBitmapControl(owner) {}
};

}  // namespace PKTOOL
