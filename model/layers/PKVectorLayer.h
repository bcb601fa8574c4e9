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
  // The strokes follow a move of the layer: the offset in position units
  // (pixels of the layer's base resolution) becomes vector units.
  void MoveContentBy(int dx, int dy) override;
  // The page document asks vector layers to drop their display cache when it
  // redraws; this layer keeps none, its picture is its image.
  void ReleaseDisplayCache(KxVOffscreen*) {}

  // The selection slots work on the strokes; the picture is drawn again from
  // them. A copy or cut is a new vector layer at this layer's place.
  PKLayer* CopySelectedArea(PKSelectAreaBase* selection) override;
  // Deletes the selected strokes and draws the picture again; with a
  // recorder the deletion is one undo step of the recorder's action.
  void EraseSelectedArea(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect* erased) override;
  PKLayer* CutSelectedArea(int, PKSelectAreaBase* selection, int) override;
  // Keeps the parts of the strokes inside a page rectangle (page base pixels).
  void ClearOutRect(const KxRect& pageRect) override;
  // A request with the transform-preview flag draws the strokes of the
  // pending transform in place of the picture, composited like the picture.
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;

private:
  // An empty vector layer of this layer's size, depth, resolution, name and place.
  PKVectorLayer* NewSibling();
  void DrawTransformPreview(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                            const PKDrawRequest& request);
};

}  // namespace PKTOOL
