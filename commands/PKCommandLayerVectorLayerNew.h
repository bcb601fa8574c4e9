// A vector layer from the stored vector-layer defaults.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerVectorLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerVectorLayerNew;
  PKCommandLayerVectorLayerNew();
};

}  // namespace PKTOOL
