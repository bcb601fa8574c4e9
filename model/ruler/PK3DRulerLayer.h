// 3D ruler layer (kLayer3DRuler).
#pragma once

#include "PKRulerLayer.h"

namespace PKTOOL {

class PK3DRulerLayer : public PKRulerLayer {
public:
  PK3DRulerLayer();
  ~PK3DRulerLayer() override;
};

}  // namespace PKTOOL
