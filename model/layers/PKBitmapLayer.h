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

namespace PKTOOL {

class PKFilter;
class PKLPIModule;

class PKBitmapLayer : public PKLayer {
public:
  PKBitmapLayer();
  ~PKBitmapLayer() override;

  int GetKindIconIndex() const override;
  void MoveBy(KxPoint offset) override;
  int SearchPolygon(const KxPoint* points, int count) override;
  KxRect GetContentRect() const override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  void DrawInto(KxVOffscreen* destination, PKPageView* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageView* view,
                        const PKDrawRequest& request) override;
  void DrawOverlayOnView(PKPageView*) override {}
  uint64_t GetImageMemorySize(int flag) const override;
  int GrowImageToRect(const KxRect& area, KxPoint* shift) override;
  void ClearOutsideRect(const KxRect& pageRect) override;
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
  void RerunEffectPlugIn();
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
  void DrawLayerIntoComposite(KxVOffscreen* destination, KxVOffscreen* mask, PKLayer* layer, const KxRect& block,
                              int originX, int originY, int forWorkImage, int targetDepth, int forceVisible);
  // Work image (16 or 32 bits, composited over white) back to straight colours.
  static void UncompositeFromWhite(KxVOffscreen* work);
  // Work image to a destination of 1, 2 or 8 bits of the same size, dithered.
  static void ConvertCompositeToDepth(KxVOffscreen* destination, KxVOffscreen* work);
  // ---- end rasterops

  // ---- Import of layer data files ----
  // kind 1: 8-bit rows, 2: two bit planes, 5: older strokes (needs the
  // vector line engine; refused here). x, y place the data in page units.
  virtual void ImportImageFile(const KxFilePath& path, int kind, const KxLength& x, const KxLength& y,
                               const KxLength& width, const KxLength& height);
  void ReadGreyImageFile(const KxFilePath& path, int atLeft);

protected:
  void FreeEffectData();

  PKFilter* m_effectLine = nullptr;
  PKLPIModule* m_effectModule = nullptr;
  KxHandle m_effectData;
  KxPoint m_effectOffset;
};

}  // namespace PKTOOL
