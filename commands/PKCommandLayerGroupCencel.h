// Ungrouping (layer menu): the current group layer is dissolved and its
// members go back into the layer stack in its place, after the questions
// about what the group would lose. One undo step that brings the group back.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerGroupCencel : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerGroupCancel;
  PKCommandLayerGroupCencel();
  int HasDialog() override { return 1; }
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
