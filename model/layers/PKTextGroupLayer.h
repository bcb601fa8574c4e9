// Balloon (text group) layer (16385): a group of a balloon and its text.
#pragma once

#include "PKGroupLayer.h"

namespace PKTOOL {

class PKTextGroupLayer : public PKGroupLayer {
public:
  PKTextGroupLayer();
  ~PKTextGroupLayer() override;
};

}  // namespace PKTOOL
