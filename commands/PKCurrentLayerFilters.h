// The filters the commands and the filter dialogs run on the current layer of
// a page (the current layer of the page's edit view): the tone filters, the
// tone inversion and the dust filter. User-interface thread only.
//
// Definitions: PKToneFilterOperations.cpp (tone filters, inversion),
// PKDustFilterOperations.cpp (dust filter).
#pragma once

#include <cstdint>

#include "PKPixelFilter.h"

namespace PKTOOL {

class PKPageDocument;

// ---- Tone filters ----
// Brightness and contrast with a tone curve, levels, threshold and posterize,
// each one 256-entry table (or a binarisation) from the page's backup of the
// layer into the layer's image. Reading from the backup makes every run start
// from the image as it was before the filter, so previews can be repeated and
// a cancel restores the layer exactly.
//
// The operations with undo wrap one run into one undo step named "滤镜"
// with the filter's name in brackets; with alreadyApplied set (a dialog's
// preview already shows the result) they only record the step. A page
// without a current raster layer does nothing. Each shows the wait cursor
// and refreshes the page's views.

// History names of the tone filters (the text in the undo step's brackets).
enum : uint32_t {
  kToneNameContrast = 15403,
  kToneNameCurve = 15404,
  kToneNameLevels = 15405,
  kToneNameThreshold = 15408,
  kToneNamePosterize = 15423,
};

// The 256 counters of the current layer's image as it was before the filter
// (counter i: pixels of brightness i, 0 black); 0 without a current raster
// layer (the counters are left as they are).
int CountCurrentLayerHistogram(PKPageDocument* page, uint32_t* counts);
// Automatic brightness and contrast (-100..100) from the same image; 0 when
// there is no current raster layer.
int AutoBrightnessContrastOfCurrentLayer(PKPageDocument* page, int32_t* brightness, int32_t* contrast);

// Copies the backup into the current layer's image and redraws the views.
void RestoreCurrentLayerFromBackup(PKPageDocument* page);

// The contrast ramp, then the brightness ramp, then the block's curve.
void ApplyToneTableToCurrentLayer(PKPageDocument* page, const _ADJUSTPARAM& block);
// The block's levels group.
void ApplyLevelsToCurrentLayer(PKPageDocument* page, const _ADJUSTPARAM& block);
// kind 0: the threshold table (a threshold above 255 counts as 255); kind 1:
// ordered dither; kind 2: error diffusion; any other kind changes nothing.
void ApplyThresholdToCurrentLayer(PKPageDocument* page, int kind, int threshold);
// The level count is clamped to 2..20.
void ApplyPosterizeToCurrentLayer(PKPageDocument* page, int levelCount);

// 1 when an undo step was stored (the layer changed), else 0.
int ApplyToneTableWithUndo(PKPageDocument* page, const _ADJUSTPARAM& block, int alreadyApplied, uint32_t nameId);
int ApplyLevelsWithUndo(PKPageDocument* page, const _ADJUSTPARAM& block, int alreadyApplied);
int ApplyThresholdWithUndo(PKPageDocument* page, int kind, int threshold, int alreadyApplied);
int ApplyPosterizeWithUndo(PKPageDocument* page, int levelCount, int alreadyApplied);

// ---- Tone inversion ----
// The tone inversion of the page's current layer (inside the selection) as
// one undo step named "滤镜[阶调翻转]", the page's views redrawn; 1 when the
// layer was inverted. A page without a current raster layer does nothing.
int InvertCurrentLayer(PKPageDocument* page);

// ---- Dust filter ----
// Connected regions of the dust colour smaller than a size in millimetres are
// painted with the drawing colour. Colours are 2-bit codes: black
// (KxVOffscreen::cbBlack2Bit, 3), white (cbWhite2Bit, 2), transparent
// (cbTransmit2Bit, 0); each layer depth takes them as its own values. Every
// run starts from the page's backup of the layer (the image before any
// preview), so a preview can be repeated and a cancel restores the layer
// exactly.

// History name of the dust filter (the text in the undo step's brackets).
enum : uint32_t { kDustFilterName = 15409 };

// The dust removal on the page's current raster layer (nothing without a
// page or on a vector layer); redraws the page's views.
void RunDustFilterOnCurrentLayer(PKPageDocument* page, double sizeMm, uint8_t dustColour, uint8_t drawColour);
// The same as one undo step named "滤镜[去除杂点]", or with alreadyApplied (a
// preview shows the result) only the step. On a vector layer its strokes
// shorter than the size go instead, as one step "图像补正:去除杂点" (the
// colours are not used). 1 when a step was stored.
int ApplyDustFilterWithUndo(PKPageDocument* page, double sizeMm, uint8_t dustColour, uint8_t drawColour,
                            int alreadyApplied);

// The speck size in pixels of a layer at resolution dpi: size x dpi / 25.4,
// halves away from zero.
int DustSizeInPixels(double sizeMm, double dpi);

}  // namespace PKTOOL
