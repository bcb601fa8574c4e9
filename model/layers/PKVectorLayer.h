// Vector-line layer (type 513); its strokes belong to the vector line engine.
#pragma once

#include "PKBitmapFolderLayer.h"

namespace PKTOOL {

class PKVectorLayer : public PKBitmapFolderLayer {
public:
  PKVectorLayer();
  ~PKVectorLayer() override;
};

}  // namespace PKTOOL
