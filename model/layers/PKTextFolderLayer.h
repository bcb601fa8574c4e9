// Text folder (kLayerTextFolder): a folder of text layers.
#pragma once

#include "PKFolderLayer.h"

namespace PKTOOL {

class PKTextFolderLayer : public PKFolderLayer {
public:
  PKTextFolderLayer();
  ~PKTextFolderLayer() override;
};

}  // namespace PKTOOL
