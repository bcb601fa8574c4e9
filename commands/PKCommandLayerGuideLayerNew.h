// A guide layer from the stored guide-layer defaults.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerGuideLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerGuideLayerNew;
  PKCommandLayerGuideLayerNew();
};

}  // namespace PKTOOL
