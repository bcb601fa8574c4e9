// The raster layer: one tiled image held in the image memory pool, 1, 2 or 8
// bits for plain raster layers (16 and 32 bits for composed content). Base
// of every kind that keeps pixels (folders, tone, vector, mask, reverse,
// selection, group layers).
//
// A raster layer may carry one effect: an effect-line object (owned) or a
// filter plug-in module (the plug-in manager's) with the layer's settings
// for it (owned). Setting one clears the other.
#pragma once

#include <cstdint>

#include "KxHandle.h"
#include "PKLayer.h"

class KxLength;
class KxPict;

namespace PKTOOL {

class PKFilter;
class PKLayerChangeRecorder;
class PKLPIModule;
class PKRasterEditRecorder;
class PKSelectAreaBase;

class PKBitmapLayer : public PKLayer {
public:
  PKBitmapLayer();
  ~PKBitmapLayer() override;

  int GetKindIconIndex() const override;
  void MoveBy(KxPoint offset) override;
  int SearchPolygon(const KxPoint* points, int count) override;
  KxRect GetContentRect() const override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;

  // ---- smooth: output drawing, work-layer merge, thumbnail, smoothed cells ----
  // Draws the layer into a print or export image (16 or 32 bits; other depths get nothing)
  // with the output settings of the view's preview mode, limited to the clip rectangle; a
  // visible mask layer hides what it covers. view may be null. Settings are restored after.
  void DrawForOutput(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request);
  // Draws this raster layer by itself into a layer image of a layered export, limited to the
  // request's rectangle (destination pixels). Only 16-bit and 32-bit images are drawn into;
  // the output settings must already be applied to the layer (view is then null).
  void DrawIntoForExport(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& clip);
  // Called on a mask layer around the drawing of the layer it masks. Prepare saves the
  // request's area of the destination into *copy (destination depth) and draws this mask into
  // *drawing (32 bits); both are new images the caller deletes. It answers the visibility
  // (0: nothing made). Apply puts the saved pixels back where the mask covers.
  int PrepareMaskedDraw(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request,
                        KxVOffscreen** copy, KxVOffscreen** drawing);
  void ApplyMaskedDraw(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request,
                       KxVOffscreen* copy, KxVOffscreen* drawing);
  // Draws this layer as it will look once the work layer's stroke is merged into it (erased
  // out of it in erase mode), without changing either layer. A failed merge is not passed on:
  // the two layers are then drawn one after the other.
  void DrawWithWorkLayer(PKLayer* workLayer, KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                         const PKDrawRequest& request) override;
  // Reduced picture of the content, centred and over white, into a 32-bit image.
  void DrawThumbnailInto(KxVOffscreen* destination) override;
  // Fills a len x len cell (bytes, row by row) with the centre value p[4] of a 3 x 3
  // neighbourhood p, cutting or filling its corners with triangles where the neighbours
  // around a corner agree. cornerMask and sideMask are len x len 0/1 tables: the top-left
  // corner triangle and the triangle continuing an edge along a side; the other corners read
  // them mirrored or transposed.
  static void BuildSmoothCell(const uint8_t* p, uint8_t* cell, int len, const uint8_t* cornerMask,
                              const uint8_t* sideMask);
  // ---- end smooth
  void DrawOverlayOnView(PKPageViewBase*) override {}
  uint64_t GetImageMemorySize(int flag) const override;
  int GrowImageToRect(const KxRect& area, KxPoint* shift) override;
  void ClearOutRect(const KxRect& pageRect) override;
  int HasLayerSettings() const override;
  int EditLayerSettings() override;
  int GetLayerSettingsKind() const override;
  int IsBitmapLayerClass() const override { return 1; }
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;

  // ---- Image and canvas ----
  // Names the layer and gives it a new image of width x height pixels.
  virtual void CreateImage(int width, int height, int depth, double resolution, const char* name);
  // Deletes image, vector data and effect; width, height, resolution 0.
  virtual void ReleaseImage();
  // Grows the canvas to cover area (layer pixels) and moves the layer by
  // offset, folding the image origin into the position; *shift gets it.
  virtual void ExtendCanvasAndMove(KxPoint* shift, const KxRect& area, KxPoint offset);
  virtual void OptimizeImage(int trim);
  virtual int BakePosition();

  // ---- Effect ----
  virtual void ReadEffectLineData(KxArchive& ar);
  virtual void WriteEffectLineData(KxArchive& ar);
  void ClearEffectLine(int deleteObject);
  void SetEffectLine(PKFilter* filter);  // takes ownership; null allowed
  void SetEffectPlugIn(PKLPIModule* module);
  int SetEffectPlugInWithData(PKLPIModule* module, KxHandle& data);
  void SetEffectPlugInData(KxHandle& data);
  void CopyEffectLineFrom(const PKBitmapLayer& source);
  PKFilter* GetEffectLine() const { return m_effectLine; }
  // Hands the effect-line object to the caller; the layer no longer has it.
  PKFilter* DetachEffectLine();
  PKLPIModule* GetEffectPlugIn() const { return m_effectModule; }
  const KxHandle& GetEffectPlugInData() const { return m_effectData; }
  KxPoint GetEffectOffset() const { return m_effectOffset; }
  // Runs the attached plug-in on the layer again; with a recorder a run that
  // changed the layer becomes one undo step. Failures are not passed on.
  void RerunEffectPlugIn(PKLayerChangeRecorder* recorder = nullptr);
  // The effect's picture for the layer palette: the effect-line object's
  // picture resource, or the plug-in's icon as a bitmap (owned by picture).
  // 0 when that picture cannot be had; 1 otherwise, also without an effect.
  int GetEffectLinePicture(KxPict* picture) const;
  // Renders the effect lines into a copy of this layer inserted into array
  // just above its current index; this layer is hidden and the copy shown.
  // The copy becomes the sole owner of the effect-line object. Returns the
  // copy (owned by the array), or null without effect lines.
  PKBitmapLayer* RasterizeEffectLines(PKLayerArray& array, const KxRect& target, double resolution);

  // ---- rasterops: copies and compositions into this layer ----
  // Copy for another page: fits the resolution to the target page's levels and
  // carries the effect offset into the new grid. The caller owns the result.
  using PKLayer::CloneForDocument;
  PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteArea,
                            const char* nameSuffix) override;
  // The copy suffix appended by the duplicate commands (the layer model's text).
  static KxString GetCopySuffix();
  // Replace this layer's image by the layers of the list composed at depth
  // and resolution; the last entry is the topmost. The layers must not
  // include this layer. forceVisible 1 draws hidden layers too.
  void ComposeLayers(PKLayer* const* layers, int count, int depth, double resolution, const char* name,
                     int forceVisible);
  // 1 when composed; 0 when the image has no blocks or the user aborted
  // (the image keeps what was drawn so far).
  int ComposeLayersAbortable(PKLayer* const* layers, int count, int depth, double resolution, const char* name,
                             int forceVisible);
  int ComposeLayersFromRecord(struct PKComposeRecord record);
  // Composition as the page shows it: reverse layers invert what lies under
  // them and 1-, 2- and 8-bit results are dithered from a 16- or 32-bit work image.
  void ComposeLayersDithered(PKLayer* const* layers, int count, int depth, double resolution, const char* name,
                             int forceVisible);
  // The two-tone composition's direct route (ComposeLayersDithered into 2 bits): whether
  // ComposeTwoToneUnder into a 2-bit image of this resolution gives exactly the pixels that
  // drawing into the 16-bit work image over white and dithering to 2 bits give (opaque
  // black and white only), and that drawing, under the pixels the image already holds.
  // Kinds take the work image unless they say otherwise.
  virtual bool CanComposeTwoTone(double) { return false; }
  virtual void ComposeTwoToneUnder(KxVOffscreen*, const PKDrawRequest&) {}
  // The 2-bit composition without the work image, taken when every layer is a raster
  // layer that says it gives the same pixels that way; false, with nothing drawn, else.
  bool ComposeTwoToneDirect(PKLayer* const* layers, int count, const KxRect& area, double resolution,
                            int forceVisible);
  void DrawLayerIntoComposite(KxVOffscreen* destination, KxVOffscreen* mask, PKLayer* layer, const KxRect& block,
                              int originX, int originY, int forWorkImage, int targetDepth, int forceVisible);
  // Work image (16 or 32 bits, composited over white) back to straight colours.
  static void UncompositeFromWhite(KxVOffscreen* work);
  // Work image to a destination of 1, 2 or 8 bits of the same size, dithered.
  static void ConvertCompositeToDepth(KxVOffscreen* destination, KxVOffscreen* work);
  // ---- end rasterops

  // ---- Selection operations (the selection's current bounds, rectangle 0) ----
  // A new layer of this kind (not in any array) holding the selected pixels at this
  // layer's size, depth and place; null without a selection image or bounds. A selection
  // coarser than the layer copies nothing (the copy's image stays empty).
  virtual PKLayer* CopySelectedArea(PKSelectAreaBase* selection);
  // The same copy of the selected pixels placed at `position` (layer position
  // units) instead of this layer's place. Kinds whose copy is more than the
  // pixels (tones, the raster V3 layer) add what theirs holds.
  virtual PKLayer* CopySelectedAreaAt(PKSelectAreaBase* selection, const KxPoint& position);
  // Makes the selected pixels transparent; *erased (layer pixels) receives the rectangle
  // cleared. With a recorder the change is one undo step (none when nothing changed).
  virtual void EraseSelectedArea(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect* erased);
  // Copy then erase, marking the layer modified; null and no change when the layer lies
  // outside the selection. The integers are for kinds that cut otherwise.
  virtual PKLayer* CutSelectedArea(int, PKSelectAreaBase* selection, int);
  // Keeps only the pixels inside a rectangular (fully selected) selection; *kept receives
  // the kept rectangle in layer pixels.
  virtual void TrimOutsideSelection(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect* kept);

  // ---- Import of layer data files ----
  // kind 1: 8-bit rows, 2: two bit planes, 5: older strokes (needs the
  // vector line engine; refused here). x, y place the data in page units.
  virtual void ImportImageFile(const KxFilePath& path, int kind, const KxLength& x, const KxLength& y,
                               const KxLength& width, const KxLength& height);
  void ReadGreyImageFile(const KxFilePath& path, int atLeft);

protected:
  void FreeEffectData();
  // Pixel loops of the selection operations over 256 x 256 blocks. area is in mask pixels,
  // offset maps layer pixels to mask pixels (mask = layer + offset). Where the mask is set,
  // CopyMasked copies this image's pixel into destination, EraseMasked clears it.
  // CopyMaskedSampled reads a mask finer than this image by S / R.
  void CopyMasked(KxVOffscreen* mask, KxVOffscreen* destination, const KxRect& area, KxPoint offset);
  void CopyMaskedSampled(KxVOffscreen* mask, KxVOffscreen* destination, const KxRect& area, KxPoint offset);
  void EraseMasked(KxVOffscreen* mask, const KxRect& area, KxPoint offset);
  // What both selected-area copies share: the selected pixels in a new layer
  // of this kind at this layer's size and place.
  PKLayer* CopySelectedPixels(PKSelectAreaBase* selection);

  PKFilter* m_effectLine = nullptr;
  PKLPIModule* m_effectModule = nullptr;
  KxHandle m_effectData;
  KxPoint m_effectOffset;
};

}  // namespace PKTOOL
