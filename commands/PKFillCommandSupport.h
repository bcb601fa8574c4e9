// What the fill and border commands share: which colours a layer takes. The
// fill through the page selection as one undo step is in PKSelectedAreaOps.h.
#pragma once

#include <cstdint>

#include "KxRect.h"

namespace PKTOOL {

class PKLayer;
struct PKFillDialogValues;

// The drawing flags of a layer: bit 0 black allowed, bit 1 white, bit 2
// transparent; 0x10000 a black-and-white finished layer, 0x20000 a grey one.
enum : uint32_t {
  kDrawBlack = 1,
  kDrawWhite = 2,
  kDrawTransparent = 4,
  kDrawMonochrome = 0x10000,
  kDrawGrey = 0x20000,
};
uint32_t pkLayerDrawFlags(const PKLayer* layer);

// The colour (and the border's method and width) of a fill step. With a
// dialog it starts from values and offers what the layer takes; without one
// the recorded values are taken. A recorded white on a layer without white
// asks again during playback. IDOK with values chosen and their colour word,
// else IDCANCEL.
int pkChooseFillValues(const PKLayer* layer, int showDialog, const PKFillDialogValues* recorded,
                       PKFillDialogValues& values);

}  // namespace PKTOOL
