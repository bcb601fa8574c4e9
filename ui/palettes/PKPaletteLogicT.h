// A palette whose logic class is no palette itself (the tool palettes' logic
// predates the palette base): the palette base of the kind beside the logic,
// for the palette frame to go over. User-interface thread only.
#pragma once

#include <cstdint>

#include "PKPaletteWindow.h"

namespace PKTOOL {

template <class Logic, uint32_t Kind>
class PKPaletteLogicT : public PKPaletteWindow, public Logic {
public:
  PKPaletteLogicT() : PKPaletteWindow(Kind) {}
};

}  // namespace PKTOOL
