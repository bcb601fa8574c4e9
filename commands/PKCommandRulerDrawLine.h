// Draws lines along the selected rulers of the ruler layers that belong to the
// current layer: into the current layer when it takes drawing, or into a new
// raster or vector layer placed above it, with the line width the dialog
// gives. Each run is one undo step; a run is recorded with its target, new
// layer name and resolution and line width, and a step replays without its
// dialog unless the current layer it asks for cannot take drawing.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKLayer;

class PKCommandRulerDrawLine : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerDrawLine;
  PKCommandRulerDrawLine() { SetupFromTable(kNumber); }

  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

  // The layer kinds lines can be drawn into: raster, tone, vector, mask,
  // reverse and selection layers.
  static int TakesDrawing(const PKLayer* layer);
};

}  // namespace PKTOOL
