// The palettes that follow the active page: the colour, history and
// navigator palettes, made for the palette set's slots.
#pragma once

namespace PKTOOL {

class PKPaletteWindow;

// A new window object of the slot (PKPaletteHost's numbering); null for other slots.
PKPaletteWindow* pkCreatePagePalette(int slot);

}  // namespace PKTOOL
