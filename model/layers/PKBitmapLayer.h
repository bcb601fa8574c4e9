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

  // ---- smooth: output drawing, work-layer merge, thumbnail, smoothed cells ----
  // Draws the layer into a print or export image (16 or 32 bits; other depths get nothing)
  // with the output settings of the view's preview mode, limited to the clip rectangle; a
  // visible mask layer hides what it covers. view may be null. Settings are restored after.
  void DrawForOutput(KxVOffscreen* destination, PKPageView* view, const PKDrawRequest& request);
  // Called on a mask layer around the drawing of the layer it masks. Prepare saves the
  // request's area of the destination into *copy (destination depth) and draws this mask into
  // *drawing (32 bits); both are new images the caller deletes. It answers the visibility
  // (0: nothing made). Apply puts the saved pixels back where the mask covers.
  int PrepareMaskedDraw(KxVOffscreen* destination, PKPageView* view, const PKDrawRequest& request,
                        KxVOffscreen** copy, KxVOffscreen** drawing);
  void ApplyMaskedDraw(KxVOffscreen* destination, PKPageView* view, const PKDrawRequest& request,
                       KxVOffscreen* copy, KxVOffscreen* drawing);
  // Draws this layer as it will look once the work layer's stroke is merged into it (erased
  // out of it in erase mode), without changing either layer. Never throws: on failure the
  // two layers are drawn one after the other.
  void DrawWithWorkLayer(PKLayer* workLayer, KxVOffscreen* destination, KxVOffscreen* mask, PKPageView* view,
                         const PKDrawRequest& request);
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

  // ---- Import of layer data files ----
  // kind 1: 8-bit rows, 2: two bit planes, 5: older strokes (needs the
  // vector line engine; refused here). x, y place the data in page units.
  virtual void ImportImageFile(const KxFilePath& path, int kind, const KxLength& x, const KxLength& y,
                               const KxLength& width, const KxLength& height);
  void ReadGreyImageFile(const KxFilePath& path, int atLeft);

protected:
  // Copies the raster part (image when asked, effect) into a new layer.
  void CopyRasterInto(PKBitmapLayer* copy, int withImage) const;
  void FreeEffectData();

  PKFilter* m_effectLine = nullptr;
  PKLPIModule* m_effectModule = nullptr;
  KxHandle m_effectData;
  KxPoint m_effectOffset;
};

}  // namespace PKTOOL
