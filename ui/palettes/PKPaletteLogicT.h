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

  // The palette's preference operations are the palette base's (a logic
  // class may have its own of the same name, on a file reference, which its
  // window class calls by name).
  using PKPaletteWindow::ReadPreferences;
  using PKPaletteWindow::WritePreferences;
};

}  // namespace PKTOOL
