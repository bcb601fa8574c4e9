// Tone display: automatic.
#pragma once

#include "PKCommandLayerToneDisplay.h"

namespace PKTOOL {

class PKCommandLayerToneAuto : public PKCommandLayerToneDisplay {
public:
  static constexpr int32_t kNumber = kNumLayerToneAuto;
  PKCommandLayerToneAuto() : PKCommandLayerToneDisplay(kNumber, 0, 1) {}
};

}  // namespace PKTOOL
