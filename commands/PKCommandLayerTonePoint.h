// Tone display: as dots.
#pragma once

#include "PKCommandLayerToneDisplay.h"

namespace PKTOOL {

class PKCommandLayerTonePoint : public PKCommandLayerToneDisplay {
public:
  static constexpr int32_t kNumber = kNumLayerTonePoint;
  PKCommandLayerTonePoint() : PKCommandLayerToneDisplay(kNumber, 0, 3) {}
};

}  // namespace PKTOOL
