// A drawing layer carrying frame rulers, named as a drawing layer.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerFrameLineLayerNew2 : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerFrameLineLayerNew2;
  PKCommandLayerFrameLineLayerNew2();
};

}  // namespace PKTOOL
