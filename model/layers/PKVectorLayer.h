// Vector-line layer (type 513); its strokes belong to the vector line engine.
// The layer's class data is the stroke section of its vector data.
#pragma once

#include "PKBitmapFolderLayer.h"

namespace PKTOOL {

class PKVectorLayer : public PKBitmapFolderLayer {
public:
  PKVectorLayer();
  ~PKVectorLayer() override;

  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
};

}  // namespace PKTOOL
