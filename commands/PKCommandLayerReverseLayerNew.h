// A reverse layer from the stored reverse-layer defaults.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerReverseLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerReverseLayerNew;
  PKCommandLayerReverseLayerNew();
};

}  // namespace PKTOOL
