// Panel resize (layer menu): hands the current panel layer's rectangle to
// the free transform tool, with which the user makes the panel larger or
// smaller. During playback the step waits until the user has ended the
// transform. Records nothing.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerFrameResize : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerFrameResize;
  PKCommandLayerFrameResize();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
