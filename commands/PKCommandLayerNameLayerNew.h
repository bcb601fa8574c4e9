// A sketch drawing layer (output attribute sketch) from the drawing-layer defaults.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerNameLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerNameLayerNew;
  PKCommandLayerNameLayerNew();
};

}  // namespace PKTOOL
