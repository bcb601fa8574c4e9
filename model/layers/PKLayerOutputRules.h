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
  // Tones. Tone layers take the colour choice of finished layers.
  int32_t outputTone = 1;      // 0: tone layers and screened grey layers are left out
  int32_t toneDisplay = 0;     // 1: every tone as continuous grey, 2: as dots, other values as it is
  // Density adjustments of black and of white tones: percent points of ink
  // taken off (patterns and grey images: brightness added) when the flag is set.
  int32_t blackToneAdjust = 0;
  double blackToneAmount = 0.0;
  int32_t whiteToneAdjust = 0;
  double whiteToneAmount = 0.0;
  // The reduction 8-bit grey layers are output with (-1: each layer's own) and its threshold.
  int32_t greyReduction = -1;
  int32_t greyThreshold = 127;
  // Text layers: plain texts, and the story-information texts by what they
  // show (work information and author, page number, page sequence), each with
  // its switch and colour choice.
  int32_t outputText = 1;
  int32_t textColour = 0;
  int32_t outputWorkInfo = 0;
  int32_t workInfoColour = 2;
  int32_t outputPageNumber = 0;
  int32_t pageNumberColour = 2;
  int32_t outputPageSequence = 0;
  int32_t pageSequenceColour = 2;
};

// Colour words (0xAABBGGRR) of the output colour choices.
constexpr uint32_t kOutputLightCyan = 0xFFFFFFC0u;
constexpr uint32_t kOutputBlack = 0xFF000000u;
constexpr uint32_t kOutputWhite = 0xFFFFFFFFu;

}  // namespace PKTOOL
