// Grouping (layer menu): a contiguous run of selected drawing layers (with
// the rulers they hold) goes into one new compressed or panel group layer,
// with its parameters from the group-layer dialog or a recorded step. One
// undo step that dissolves the group again.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerGrouping : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerGrouping;
  PKCommandLayerGrouping();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;
};

}  // namespace PKTOOL
