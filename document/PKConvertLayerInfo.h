// What the layer conversion of a page is asked to make: the source layer (a
// group converts its whole content), the type of the new layer and, for the
// raster kinds, its depth, resolution and kind.
#pragma once

#include <cstdint>

#include "KxString.h"

namespace PKTOOL {

class PKLayer;

struct _CONVERTLAYERINFO {
  PKLayer* source = nullptr;  // not owned
  uint32_t type = 0;          // 1, 5, mask, reverse, selection, tone, vector or ruler
  int32_t mode = 0;           // 7: grey conversion into a tone layer
  int32_t depth = 0;          // bits of the image of types 1 and 5
  int32_t resolution = 0;     // dpi of types 1 and 5, and of a grey tone layer
  int32_t rasterFlag = 0;     // types 1 and 5: 1 asks for raster kind 2, else 1
  KxString name;
  int32_t vectorize1 = 0;     // handed to the vectoriser
  int32_t vectorize2 = 0;
};

}  // namespace PKTOOL
