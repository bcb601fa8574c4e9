// What a page or story output contains and how: layer classes, page information,
// colours, area, colour mode, raster reduction and tone conversion. A plain value
// record; booleans are 32-bit 0/1 (a check box state).
#pragma once

#include <cstdint>

namespace PKTOOL {

struct PKOutputDetails {
  int32_t OutputDraft = 0;
  int32_t OutputTemplate = 0;  // honoured only with Color 2
  int32_t OutputFinish = 1;
  int32_t OutputTone = 1;
  int32_t OutputText = 1;
  int32_t OutputTombow = 1;
  int32_t OutputEdge = 0;
  int32_t OutputGrid = 0;
  int32_t OutputPaperNumber = 0;
  int32_t OutputStoryName = 0;
  int32_t OutputNombre = 0;
  // Colours of each class: 0 the layer's display colour, 1 light cyan, 2 black.
  int32_t ColorName = 0;
  int32_t ColorTemplate = 0;
  int32_t ColorText = 0;
  int32_t ColorOther = 0;
  int32_t ColorTombow = 0;
  int32_t ColorEdge = 0;
  int32_t ColorGrid = 0;
  int32_t ColorPageNumber = 2;
  int32_t ColorStoryName = 2;
  int32_t ColorNombre = 2;
  // 0 inside the crop marks, 1 crop marks plus bleed, 2 whole page, 3 selection bounds.
  int32_t OutputArea = 1;
  int32_t Color = 0;         // 0 monochrome, 2 RGB
  int32_t HasSelection = 0;  // filled by the caller, never stored
  int32_t HasTombow = 1;     // filled by the caller, never stored
  int32_t MonoTraceType = -1;  // -1 per layer, 0 none, 1 threshold, 2 virtual gradation, 3 tone
  int32_t MonoTraceThreshold = 127;
  int32_t ToneRevisionBlack = 0;
  double ToneBlackValue = 0.0;  // percent, -20 to 20
  int32_t ToneRevisionWhite = 0;
  double ToneWhiteValue = 0.0;  // percent, -20 to 20
  int32_t ToneViewType = 0;
  int32_t ToneLineType = 1;
  double Resolution = 600.0;  // dpi as the tone conversion sees it; never stored
  int32_t PSLayerMerge = 0;
  int32_t PSUseLayerSet = 0;
  int32_t PSLayerClass = 0;
};

// Colour words of the output colour choices (0xAABBGGRR).
constexpr uint32_t kOutputColorCyan = 0xFFFFFFC0u;
constexpr uint32_t kOutputColorBlack = 0xFF000000u;

// The colour a layer class is drawn in: choice 0 its own colour, 1 light cyan,
// 2 black; in monochrome mode (Color != 2) always black.
uint32_t OutputClassColor(const PKOutputDetails& details, int32_t choice, uint32_t layerColor);

}  // namespace PKTOOL
