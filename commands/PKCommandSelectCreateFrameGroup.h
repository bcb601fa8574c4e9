// Selection to panel layer (selection menu): the selected part of the current
// raster layer moves into a new panel layer over the selection's bounds (at
// least 10 mm each way), placed above the layer; one undo step.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSelectCreateFrameGroup : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectToFrame;
  PKCommandSelectCreateFrameGroup();
  // 0, changing nothing, while a panel is open in the view, when not exactly
  // one layer is selected or the current layer is hidden. 1 otherwise, also
  // when the selection gave no panel.
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
