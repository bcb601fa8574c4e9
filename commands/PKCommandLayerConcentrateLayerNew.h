// A number kept for a concentration-ruler layer; it makes nothing.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerConcentrateLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerConcentrateLayerNew;
  PKCommandLayerConcentrateLayerNew();
};

}  // namespace PKTOOL
