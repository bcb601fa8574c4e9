// Mask layer (kLayerMask).
#pragma once

#include "PKBitmapFolderLayer.h"

namespace PKTOOL {

class PKMaskLayer : public PKBitmapFolderLayer {
public:
  PKMaskLayer();
  ~PKMaskLayer() override;
};

}  // namespace PKTOOL
