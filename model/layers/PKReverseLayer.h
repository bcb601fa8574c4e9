// Reverse layer (kLayerReverse): writes the reverse-area mask of the page image.
#pragma once

#include "PKBitmapFolderLayer.h"

namespace PKTOOL {

class PKReverseLayer : public PKBitmapFolderLayer {
public:
  PKReverseLayer();
  ~PKReverseLayer() override;
};

}  // namespace PKTOOL
