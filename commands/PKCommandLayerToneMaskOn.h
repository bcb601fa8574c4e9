// Tone display: the paste area shown.
#pragma once

#include "PKCommandLayerToneDisplay.h"

namespace PKTOOL {

class PKCommandLayerToneMaskOn : public PKCommandLayerToneDisplay {
public:
  static constexpr int32_t kNumber = kNumLayerToneMaskOn;
  PKCommandLayerToneMaskOn() : PKCommandLayerToneDisplay(kNumber, 1, 1) {}
};

}  // namespace PKTOOL
