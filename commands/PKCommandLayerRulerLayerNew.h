// A ruler layer from the stored ruler-layer defaults.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerRulerLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = 525;
  PKCommandLayerRulerLayerNew();
};

}  // namespace PKTOOL
