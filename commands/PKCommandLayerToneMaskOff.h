// Tone display: the paste area hidden.
#pragma once

#include "PKCommandLayerToneDisplay.h"

namespace PKTOOL {

class PKCommandLayerToneMaskOff : public PKCommandLayerToneDisplay {
public:
  static constexpr int32_t kNumber = kNumLayerToneMaskOff;
  PKCommandLayerToneMaskOff() : PKCommandLayerToneDisplay(kNumber, 1, 0) {}
};

}  // namespace PKTOOL
