// What a selection transform asks of the transform palette: when it starts
// (not replayed, no read image being placed) the palette, titled with one of
// the palettes' strings, takes the area's transform on the page and shows
// while the rest of the program waits; when it ends the palette lets go and
// hides and the program takes input again. The start-up wiring enters the
// application's host in the registry (transformPalette); without one no
// palette is shown.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace PKTOOL {

class PKPageDocument;
class PKSelectArea;

class PKTransformPaletteHost {
public:
  virtual ~PKTransformPaletteHost() = default;
  virtual void OpenTransformPalette(PKSelectArea* area, PKPageDocument* page, uint32_t caption) = 0;
  virtual void CloseTransformPalette() = 0;
};

// The registry's host (not owned); null when none is wired.
PKTransformPaletteHost* pkGetTransformPaletteHost();

}  // namespace PKTOOL
