// A number kept for a perspective-ruler layer; it makes nothing.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerVanishLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerVanishLayerNew;
  PKCommandLayerVanishLayerNew();
};

}  // namespace PKTOOL
