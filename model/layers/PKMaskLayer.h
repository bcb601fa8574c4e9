// Mask layer (0x100001).
#pragma once

#include "PKBitmapFolderLayer.h"

namespace PKTOOL {

class PKMaskLayer : public PKBitmapFolderLayer {
public:
  PKMaskLayer();
  ~PKMaskLayer() override;
};

}  // namespace PKTOOL
