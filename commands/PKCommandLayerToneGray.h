// Tone display: as grey.
#pragma once

#include "PKCommandLayerToneDisplay.h"

namespace PKTOOL {

class PKCommandLayerToneGray : public PKCommandLayerToneDisplay {
public:
  static constexpr int32_t kNumber = kNumLayerToneGray;
  PKCommandLayerToneGray() : PKCommandLayerToneDisplay(kNumber, 0, 2) {}
};

}  // namespace PKTOOL
