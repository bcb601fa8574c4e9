// The job behind placing an outside image on a page: while it runs the image
// floats as a preview layer under the free transform of the page's
// selection, up to eight tone adjustments and the output settings can be
// tuned, and every change refreshes the floating preview from the unadjusted
// pixels. The page owns at most one job and ends it (End) before deleting
// it. The tone tables and binarisations come from the pixel filter engine
// the job was given; without one, only a job with no adjustment runs.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxString.h"
#include "PK2DRXInfo.h"
#include "PKPixelFilter.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PK2DRXSettings;
class PKPageDocument;
class PKTransform;

// The seven words of the import dialog, remembered as the next defaults.
struct _IMPORTSETTINGS {
  int32_t kind = 0;          // kUiKindRasterV3: a raster V3 result, else a template layer
  int32_t resolution = 0;    // dots per inch
  int32_t depth = 0;         // bits per pixel
  int32_t rasterKind = 0;
  int32_t binarisation = 0;  // 100 threshold, 101 ordered dither, 102 error diffusion
  int32_t threshold = 0;
  int32_t whiteTransparent = 0;
};

class PKImageTransformer {
public:
  enum { kSlots = 8 };
  enum { kThresholdTable = 100, kOrderedDither = 101, kErrorDiffusion = 102 };
  // Adjustment kinds with a table of their own; every other non-zero kind
  // builds the brightness, contrast and curve table.
  enum { kSlotInvert = 3, kSlotPosterize = 4, kSlotAutoBrightness = 5, kSlotLevels = 6 };

  explicit PKImageTransformer(PKPixelFilterFactory* filters = nullptr);
  virtual ~PKImageTransformer();
  PKImageTransformer(const PKImageTransformer&) = delete;
  PKImageTransformer& operator=(const PKImageTransformer&) = delete;

  // Takes the preview layers off the page, gives the selection back what it
  // was when the placement began and frees the job's images.
  virtual void End();
  // Removes and deletes the preview layers; with refresh 1 the layer array's
  // selection marks come back and the page window is redrawn. A hidden
  // target layer shows again.
  void RemovePreviewLayers(int refresh);

  void GetSlotStates(_IMPORTSETTINGS* out) const { *out = m_import; }
  void SetSlotStates(int kind, int resolution, int depth, int rasterKind, int binarisation, int threshold,
                     int whiteTransparent);
  // The layer the job works from (not owned). A template layer also gives
  // the job its name, bit depth and resolution and the template marker 2;
  // any other layer leaves those as they are.
  void SetSource(PKLayer* layer);
  // Slot 0..7; the record's spare word and trailing bytes are neither stored nor returned.
  void GetStepParams(int slot, int* mode, _ADJUSTPARAM* params) const;
  void SetStepParams(int slot, int mode, _ADJUSTPARAM params);

  // The line-and-tone settings of a placement: copied out with the layers
  // the conversion produced, or taken over (with the record's layer list).
  void StoreParams(PK2DRXInfo* record) const;
  void LoadParams(const PK2DRXInfo& record);
  // Takes the record's settings as the job's line-and-tone settings, then begins.
  int Apply(const PK2DRXInfo* record, PKPageDocument* page, KxVOffscreen* image, const char* name,
            const KxPoint* corners, int opaquePreview, int transformMode, int replay);
  // Stores the seven import words and takes the output settings from them
  // (word 0 kUiKindRasterV3: a raster V3 result, else a template), then begins.
  int BeginImport(const _IMPORTSETTINGS* words, PKPageDocument* page, KxVOffscreen* image, const char* name,
                  const KxPoint* corners, int opaquePreview, int transformMode, int replay);
  // Puts image (the job takes it) on the page as a floating preview layer
  // above the current layer, under the free transform of the selection,
  // which is put aside meanwhile. With opaquePreview 1 the preview hides
  // what lies under the image. 1, or 0 after a failure, which ends the job's
  // page state again.
  int BeginPlacement(PKPageDocument* page, KxVOffscreen* image, const char* name, const KxPoint* corners,
                     int opaquePreview, int transformMode, int replay);
  // Resamples the source image through the transform's current quad into a
  // new raster V3 layer above the current layer, with its adjustments and
  // output settings, as one undo step, and takes the preview away. Kinds 1
  // and 2 (line and tone) are converted instead (Execute), unless their
  // conversion was made already (converted): then nothing is left to do
  // and the answer is 1. 0 when no placement is under way. A failure clears
  // recordable and passes on.
  int Commit();
  // Line-and-tone jobs (kinds 1 and 2): preview 1 is PreviewLineTone; else
  // the conversion of the adjusted image through the frame into line and
  // tone layers gathered in a new group that keeps the settings, as one undo
  // step (PKImageTransformerLineTone.cpp), which ends the placement and
  // sets converted. 1; failures pass on and clear recordable.
  int Execute(int preview, const char* layerName);
  // The same from the line-and-tone page: with preview 0 the group is made
  // in the display colour (its compression: 1, 2 or 8 bits) at the preview
  // resolution given, without asking for them; 0 or less asks as before.
  int Execute(int preview, int displayColour, double previewResolution, const char* layerName);
  // The conversion of the current frame shown in the line-tone preview layer;
  // with skipLines 1 only the tones (and black) are shown. 1.
  int PreviewLineTone(const char* layerName, int skipLines = 0);
  // The settings the next preview or conversion runs with, by value (the
  // layer list included); the job keeps its own pictures.
  void SetConversionSettings(const PK2DRXSettings& settings);

  // 1 from a successful begin until the commit or the end: the image floats
  // on the page.
  int IsPlacing() const { return sourceImage && previewLayer ? 1 : 0; }

  // Applies the non-empty slots in slot order to image in place (null: the
  // image of the transform's work layer), in one table pass. Throws
  // KXERR_INVALID_PARAMETER when a slot needs the pixel filter engine and
  // the job has none.
  void ApplyAdjustments(KxVOffscreen* image);
  // Refreshes the floating work layer: from the saved unadjusted pixels
  // (restore non-zero) or after saving them (restore 0), adjusted, then
  // turned into what the output settings will give.
  void Render(int restore);

  // Public settings, read and written by the transform and import dialogs.
  PKPageDocument* page = nullptr;
  KxVOffscreen* sourceImage = nullptr;     // owned
  KxVOffscreen* savedWorkImage = nullptr;  // owned
  double sourceResolution = 0;
  int32_t mode = 0;  // 0 raster, 2 line and tone
  // Line and tone: what Render shows, 1 the adjusted picture, 2 the
  // conversion's tones over it (without lines).
  int32_t previewKind = 1;
  // Line and tone: the new group's compression and preview resolution; 0 asks.
  int32_t groupCompression = 0;
  double groupResolution = 0;
  double previewScale = 1.0;
  KxString name;
  int32_t resultType = 0;  // 5 raster V3, 2049 template
  int32_t resultDepth = 0;
  double resultResolution = 0;
  int32_t rasterKind = 0;
  int32_t threshold = 127;
  int32_t whiteTransparent = 1;
  int32_t binarisation = 0;
  int32_t transformMode = 0;
  PKLayer* previewLayer = nullptr;          // on the page, removed by the job
  int currentBeforeId = -1;                 // the page's current layer when the preview came
  PKLayer* lineTonePreviewLayer = nullptr;  // on the page, removed by the job
  KxVOffscreen* savedSelection = nullptr;   // owned
  int32_t savedSelectAll = 0;
  int32_t kind = 0;  // 0 image or scan, 1 line-and-tone import, 2 conversion again, 3 layered file
  PKLayer* targetLayer = nullptr;  // not owned; hidden while the placement runs
  PKLayer* sourceLayer = nullptr;  // not owned; SetSource
  int32_t templateMarker = 0;      // 2: the source is a template layer
  int32_t recordable = 1;
  // 1 once the line-and-tone conversion was made (Execute): the placement
  // is over, and its commit only ends the job.
  int32_t converted = 0;
  PK2DRXInfo lineTone;  // its result layers: what the conversion produced

  // Moves the frame so that its bounding box's centre comes to centre (the
  // middle of what the view shows, page pixels), each way no further than
  // the canvas's edge on that side allows.
  static void FitFrameToView(PKTransform& transform, KxPoint centre, const KxRect& canvas);

private:
  // The result layer's image from the rendered work image: resolution, then depth.
  void FillResult(KxVOffscreen* target, KxVOffscreen* work);
  // Pixels of rect brought to the target's depth as the result is: to 1 or 2
  // bits by the binarisation, to 8 or 16 bits as grey, else copied.
  void ConvertToDepth(KxVOffscreen* target, KxVOffscreen* from, const KxRect& rect);
  // A 2-bit result's white inside rect: transparent, or every pixel opaque.
  void ClearWhite(KxVOffscreen* image, const KxRect& rect) const;
  // The depth of the layer the commit makes (a template's follows its preview).
  int CommittedDepth() const;
  std::unique_ptr<PKPixelFilter> Filter(const _ADJUSTPARAM& params) const;
  PKLayer* WorkLayer() const;

  PKPixelFilterFactory* m_filters = nullptr;
  _IMPORTSETTINGS m_import;
  int32_t m_slotModes[kSlots] = {};
  _ADJUSTPARAM m_slots[kSlots];
};

}  // namespace PKTOOL
