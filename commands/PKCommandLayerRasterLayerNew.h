// A drawing layer from the stored drawing-layer defaults, at the page resolution nearest to the stored one.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerRasterLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerRasterLayerNew;
  PKCommandLayerRasterLayerNew();
};

}  // namespace PKTOOL
