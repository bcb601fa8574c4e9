// A drawing layer whose 8-bit image is shown reduced to tone.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerGrayToneLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerGrayToneLayerNew;
  PKCommandLayerGrayToneLayerNew();
};

}  // namespace PKTOOL
