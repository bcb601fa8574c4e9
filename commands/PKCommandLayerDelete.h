// Layer delete (layer menu, layer palette): removes the selected layers, with
// the rulers they hold, after the page's check and question; one undo step
// that brings them all back. A page in exclusion mode leaves it when every
// selection layer goes.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerDelete : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerDelete;
  PKCommandLayerDelete();
  int HasDialog() override { return 1; }
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
