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

  // The selection slots work on the strokes; the picture is drawn again from
  // them. A copy or cut is a new vector layer at this layer's place.
  PKLayer* CopySelectedArea(PKSelectAreaBase* selection) override;
  // Strokes have no raster undo: with a recorder the pixels-only edit would
  // leave the strokes and their picture apart, so the raster slot runs
  // (nothing of the strokes changes).
  void EraseSelectedArea(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect* erased) override;
  PKLayer* CutSelectedArea(int, PKSelectAreaBase* selection, int) override;
  // Keeps the parts of the strokes inside a page rectangle (page base pixels).
  void ClearOutsideRect(const KxRect& pageRect) override;

private:
  // An empty vector layer of this layer's size, depth, resolution, name and place.
  PKVectorLayer* NewSibling();
};

}  // namespace PKTOOL
