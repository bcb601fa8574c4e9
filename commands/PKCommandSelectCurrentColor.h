// Select by colour (selection menu): selects the pixels of the current layer
// that have a colour (black-and-white layers) or a grey density within a
// tolerance, combined with the selection as new, added, removed or within;
// the panel borders that the layer holds as frame lines join in. The values
// come from the dialog the layer's kind calls for or from a recorded step.
// One selection undo step. Grey density and tolerance are remembered for the
// next time.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSelectCurrentColor : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumSelectCurrentColor;
  PKCommandSelectCurrentColor();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

  // Process-wide: the grey density and tolerance (percent) used last.
  static int32_t s_lastDensity;
  static int32_t s_lastTolerance;
};

}  // namespace PKTOOL
