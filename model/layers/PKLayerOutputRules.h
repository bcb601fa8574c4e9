// The items of a print or export set-up that decide whether a layer is output and in which
// colours (the layer-output block of the output settings). A plain value record.
#pragma once

#include <cstdint>

namespace PKTOOL {

struct PKLayerOutputRules {
  int32_t outputDraft = 0;     // 0: layers of output attribute 2 (draft) are left out
  int32_t outputTemplate = 0;  // 0: template layers (type 2049) of attribute 2 are left out
  int32_t outputFinished = 1;  // 0: layers of output attribute 1 (finished) are left out
  // Colour choices: 1 light cyan, 2 black, any other value keeps the layer's colours.
  int32_t draftColour = 0;     // raster layers (types 1 and 5) of attribute 2
  int32_t templateColour = 0;  // template layers of attribute 2
  int32_t finishedColour = 0;  // layers of attribute 1
  int32_t colourDepth = 0;     // 2: colour output; any other value: black and white only
};

// Colour words (0xAABBGGRR) of the output colour choices.
constexpr uint32_t kOutputLightCyan = 0xFFFFFFC0u;
constexpr uint32_t kOutputBlack = 0xFF000000u;
constexpr uint32_t kOutputWhite = 0xFFFFFFFFu;

}  // namespace PKTOOL
