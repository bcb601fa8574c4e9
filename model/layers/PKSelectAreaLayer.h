// Selection layer (kLayerSelectArea).
#pragma once

#include "PKBitmapFolderLayer.h"

namespace PKTOOL {

class PKSelectAreaLayer : public PKBitmapFolderLayer {
public:
  PKSelectAreaLayer();
  ~PKSelectAreaLayer() override;
};

}  // namespace PKTOOL
