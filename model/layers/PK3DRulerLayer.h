// 3D ruler layer (0x20000001).
#pragma once

#include "PKRulerLayer.h"

namespace PKTOOL {

class PK3DRulerLayer : public PKRulerLayer {
public:
  PK3DRulerLayer();
  ~PK3DRulerLayer() override;
};

}  // namespace PKTOOL
