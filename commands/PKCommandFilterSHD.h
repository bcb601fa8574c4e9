// Filter > Special effects > SHD: re-binarises the current raster layer at a
// chosen output resolution into a new 2-bit raster layer placed above it. The
// layer's ink goes into 8-bit work images (a 2-bit layer's black and white ink
// apart), each is smoothed by the region scan, resampled to the output
// resolution and binarised by threshold, ordered dither or error diffusion;
// a 2-bit layer's two parts are joined again in the new layer. The source
// layer does not change; the new layer is one undo step.
#pragma once

#include <cstdint>

#include "PKCommandBase.h"

class KxProgressBar;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKPixelFilter;

class PKCommandFilterSHD : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFilterSHD;
  PKCommandFilterSHD();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

  // One pass over one 8-bit work layer: region scan (in place), resampling
  // from the source layer's resolution to the output resolution, then the
  // binarisation of `kind` (0 table, 1 ordered dither, 2 error diffusion;
  // any other leaves the part empty) into a new 2-bit raster layer of the
  // page (the caller's, not inserted). Failures throw; the user's abort
  // throws 0x20010004.
  static PKLayer* ConvertPart(PKLayer* work, PKLayer* source, PKPageDocument* page, PKPixelFilter& filter,
                              const uint8_t* thresholdTable, int kind, int outputResolution, KxProgressBar* progress);
  // The new layer for the current layer of the page (the caller's, not
  // inserted): the conversion of Execute without its placing and undo.
  static PKLayer* ConvertLayer(PKPageDocument* page, PKLayer* layer, int outputResolution, int kind, int threshold,
                               KxProgressBar* progress);

  // The values of the last dialog run outside playback.
  static inline int32_t s_lastResolution = 600;
  static inline int32_t s_lastKind = 0;
  static inline int32_t s_lastThreshold = 127;
};

}  // namespace PKTOOL
