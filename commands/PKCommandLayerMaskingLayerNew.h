// A mask layer from the stored mask-layer defaults.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerMaskingLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerMaskingLayerNew;
  PKCommandLayerMaskingLayerNew();
};

}  // namespace PKTOOL
