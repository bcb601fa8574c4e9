// Filter > Effects > Mosaic: asks for the cell size in mm (outside playback,
// or when the step asks for its dialog), turns it into whole pixels at the
// page's base resolution and adds the page's mosaic as a new tone layer (one
// undo step, made by the filter). A size that gives no pixel changes nothing
// and records nothing. The size confirmed outside playback is remembered for
// the next run.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFilterMosaic : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFilterMosaic;
  PKCommandFilterMosaic();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

  // The cell size of base-resolution pixels for a size in mm.
  static int CellPixels(double sizeMm, double baseResolution);

  // The last size confirmed in the dialog outside playback (mm).
  static inline double s_lastBlockSize = 5.0;
};

}  // namespace PKTOOL
