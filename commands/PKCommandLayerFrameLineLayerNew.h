// A frame-ruler layer from the stored frame-ruler defaults.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerFrameLineLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerFrameLineLayerNew;
  PKCommandLayerFrameLineLayerNew();
};

}  // namespace PKTOOL
