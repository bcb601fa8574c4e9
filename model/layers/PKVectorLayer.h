// Vector-line layer (kLayerVector); its strokes belong to the vector line engine.
// The layer's class data is the stroke section of its vector data.
#pragma once

#include "PKBitmapFolderLayer.h"

#include "KxTArray.h"

namespace PKTOOL {

class PKPageViewBase;

// How other layers become strokes (the preferences of the same names).
struct PKVectorizeOptions {
  double maxLineWidth = 2.0;  // "VectorizeMaxLineWidth", mm
  int32_t samplingLevel = 4;  // "VectorizeSamplingLevel", the tracer's correction
  int32_t white = 0;          // "VectorizeWhite": 2-bit sources also give white strokes
};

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

  // Fills this new layer from sources: vector layers' strokes are copied,
  // raster and mask layers traced, other kinds drawn into a temporary raster
  // layer and traced. The layer covers the sources' area widened by twice the
  // largest line width. When it fills up, the strokes go on in new layers
  // appended to extras (the caller inserts them; the user is told once).
  // options null: the defaults. view: the page's edit view, for the canvas.
  void VectorizeFrom(const KxTArray<PKLayer*>& sources, const char* name, const PKVectorizeOptions* options,
                     KxTArray<PKLayer*>* extras, PKPageViewBase* view);
  // The layers of list that can be converted (locked ones and kinds without
  // lines are left out; groups give their members) and the union of their
  // areas in page pixels at the base resolution.
  static void CollectSourceLayers(PKPageViewBase* view, const KxTArray<PKLayer*>& list, KxTArray<PKLayer*>& out,
                                  KxRect& united, int insideGroup);
  // Keeps the parts of the strokes inside a page rectangle (page base pixels).
  void ClearOutRect(const KxRect& pageRect) override;
  // A request with the transform-preview flag draws the strokes of the
  // pending transform in place of the picture, composited like the picture.
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;

  // Draws the strokes again at the page image's resolution for an export or a
  // print; until DropGeneratedImage the layer draws that picture in place of
  // its own, so strokes stay sharp at any output scale. Without an engine to
  // draw them the layer keeps drawing its own picture.
  void PrepareOutputImage(KxVOffscreen* pageImage);
  void DropGeneratedImage() override;
  KxVOffscreen* GetOutputImage() const { return m_outputImage; }

private:
  // An empty vector layer of this layer's size, depth, resolution, name and place.
  PKVectorLayer* NewSibling();
  void DrawTransformPreview(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                            const PKDrawRequest& request);
  // Draws with the output picture standing in for the layer's own picture.
  void DrawOutputImage(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                       const PKDrawRequest& request);

  KxVOffscreen* m_outputImage = nullptr;  // owned; only between preparation and drop
};

}  // namespace PKTOOL
