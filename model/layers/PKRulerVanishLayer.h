// Perspective, radial and parallel ruler layers (0x4000001, 0x8000001,
// 0x10000001).
#pragma once

#include "PKRulerLayer.h"

namespace PKTOOL {

class PKRulerVanishLayer : public PKRulerLayer {
public:
  PKRulerVanishLayer();
  ~PKRulerVanishLayer() override;
};

}  // namespace PKTOOL
