// The layer move step that the layer move tool records: played back, it
// moves the selected layers of the active page to the recorded position or
// by the recorded amount, as one undo step.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandToolLayerMove : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumToolLayerMove;
  PKCommandToolLayerMove();

  void CreateSettingsRecord() override;
  int IsEnabled() override;
  int HasDialog() override { return 0; }
  // 0 without a record.
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
