// Frame-line ruler layer (0x400001).
#pragma once

#include "PKRulerLayer.h"

namespace PKTOOL {

class PKFrameLineLayer : public PKRulerLayer {
public:
  PKFrameLineLayer();
  ~PKFrameLineLayer() override;
};

}  // namespace PKTOOL
