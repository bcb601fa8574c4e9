// Template (underdrawing) layer (type 2049); a page holds at most one.
#pragma once

#include "PKBitmapLayer.h"

namespace PKTOOL {

class PKTemplateLayer : public PKBitmapLayer {
public:
  PKTemplateLayer();
  ~PKTemplateLayer() override;
};

}  // namespace PKTOOL
