// Selection layer (0x1000001).
#pragma once

#include "PKBitmapFolderLayer.h"

namespace PKTOOL {

class PKSelectAreaLayer : public PKBitmapFolderLayer {
public:
  PKSelectAreaLayer();
  ~PKSelectAreaLayer() override;
};

}  // namespace PKTOOL
