// Open panel layer (layer menu): opens the current panel layer in a page
// window of its own, or brings forward the window that already edits it.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerFrameOpen : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerFrameOpen;
  PKCommandLayerFrameOpen();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
