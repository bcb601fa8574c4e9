// Frame-line ruler layer (kLayerFrameLine).
#pragma once

#include "PKRulerLayer.h"

namespace PKTOOL {

class PKFrameLineLayer : public PKRulerLayer {
public:
  PKFrameLineLayer();
  ~PKFrameLineLayer() override;
};

}  // namespace PKTOOL
