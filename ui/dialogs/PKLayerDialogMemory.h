// Choices the layer and selection dialogs keep while the program runs and
// never write to a preference file: the vectorise settings of layer
// conversions, the keep-source choice of merging and converting, and the
// position and line size of drawing a selection's border.
#pragma once

#include <cstdint>

namespace PKTOOL {

struct PKLayerDialogMemory {
  double vectorizeWidth = 2.0;  // mm
  int32_t vectorizeCorrection = 4;
  int32_t vectorizeWhite = 0;
  int32_t keepSource = 1;
  int32_t borderPosition = 1;
  double borderSize = 1.0;  // mm
};

// The process's values (user-interface thread only).
PKLayerDialogMemory& pkLayerDialogMemory();

}  // namespace PKTOOL
