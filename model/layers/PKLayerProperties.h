// A layer's user-visible properties, as the application's default-property
// table and the layer dialogs exchange them.
#pragma once

#include <cstdint>

#include "KxString.h"

namespace PKTOOL {

struct PKLayerProperties {
  KxString name;
  int32_t resolution = 0;  // dpi
  int32_t bitDepth = 0;
  int32_t opacity = 100;  // percent
  int32_t colorMode = 0;
  uint32_t mainColor = 0;
  uint32_t subColor = 0xffffff;
  uint32_t paletteColor = 0xffffff;
  uint32_t toneAreaColor = 0;
  int32_t toneAreaOpacity = 100;  // percent
  int32_t lock = 0;
  int32_t toneType = 0;
  int32_t rulerAsLayer = 0;
  int32_t rulerHidden = 0;
  int32_t subtractiveMethod = 0;
  int32_t threshold = 127;
  uint32_t outputAttribute = 0;
};

}  // namespace PKTOOL
