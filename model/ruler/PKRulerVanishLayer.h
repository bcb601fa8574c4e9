// Perspective, radial and parallel ruler layers (kLayerRulerVanish, kLayerRulerRadial,
// kLayerRulerParallel).
#pragma once

#include "PKRulerLayer.h"

namespace PKTOOL {

class PKRulerVanishLayer : public PKRulerLayer {
public:
  PKRulerVanishLayer();
  ~PKRulerVanishLayer() override;
};

}  // namespace PKTOOL
