// The palettes made beside the tool palettes: the colour, history and
// navigator palettes that follow the active page, and the tone palette.
#pragma once

namespace PKTOOL {

class PKPaletteWindow;

// A new window object of the slot (PKPaletteHost's numbering); null for other slots.
PKPaletteWindow* pkCreatePagePalette(int slot);

}  // namespace PKTOOL
