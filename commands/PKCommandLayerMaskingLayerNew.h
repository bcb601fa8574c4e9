// A mask layer from the stored mask-layer defaults.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerMaskingLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = 523;
  PKCommandLayerMaskingLayerNew();
};

}  // namespace PKTOOL
