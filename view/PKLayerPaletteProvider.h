// What the application asks of the layer palette, whose library sits above
// it: the palette's window object for the palette set (made once at
// start-up), and the palette's refresh after a change of the layer list and
// its update after a change of the current layer's state. The palettes'
// library puts its object into the services registry (layerPalette); with
// none wired the program has no layer palette and the calls do nothing.
// User-interface thread only.
#pragma once

namespace PKTOOL {

class PKPaletteWindow;

class PKLayerPaletteProvider {
public:
  virtual ~PKLayerPaletteProvider() = default;
  // A new window object (its window is made by LoadPlacement).
  virtual PKPaletteWindow* CreatePalette() = 0;
  // The layer list changed: the palette takes it again from the active page.
  virtual void Refresh() = 0;
  // The palette's tool row and lists are drawn again.
  virtual void Update() = 0;
};

}  // namespace PKTOOL
