// A ruler layer from the stored ruler-layer defaults.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerRulerLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerRulerLayerNew;
  PKCommandLayerRulerLayerNew();
};

}  // namespace PKTOOL
