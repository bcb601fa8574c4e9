// The palettes that describe the current layer, as the view-wide updates call
// them after a page changed: the colour set, the layer palette, the tool
// palettes, the tool option palette, the colour palette and the property
// palette. What each palette does when asked is its own business; the order
// and the conditions of the calls are the view's. The application's object is
// the registry's viewPaletteHost entry (PKServices); without one nothing is
// shown and every call does nothing. User-interface thread only.
#pragma once

#include <cstdint>

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKViewPaletteHost {
 public:
  virtual ~PKViewPaletteHost();

  // The application's colour set applied to the current layer.
  virtual void ApplyColorSetToCurrentLayer() {}
  virtual void UpdateLayerPalette() {}
  // The main tool palette.
  virtual void UpdateToolPalette() {}
  // The other tool palettes refresh their buttons.
  virtual void RefreshOtherToolPalettes() {}
  // The tool option palette shows the options for the layer (null: none).
  virtual void SetToolOptionLayer(PKLayer* layer) {}
  virtual void UpdateColorPalette() {}
  virtual int IsPropertyPaletteVisible() { return 0; }
  // The property palette's layer view shows the layer; 1 when it took it.
  virtual int ShowLayerInPropertyPalette(PKLayer* layer) { return 0; }
  // A document window of the kind (PKWindow::kPageWindow ...) became active,
  // or the last one of its kind went: the palettes that need such windows
  // show or hide (the application's palette set decides).
  virtual void OnDocumentActivated(uint32_t kind) {}
  virtual void OnLastDocumentClosed(uint32_t kind) {}
  // A page document is about to be deleted (its last window closed, or an
  // open or new page failed): whatever kept the page or one of its layers
  // past this point forgets them.
  virtual void OnPageDocumentClosing(PKPageDocument* page) {}
};

// The registry's host; never null (a default object until one is wired).
PKViewPaletteHost* pkGetViewPaletteHost();

}  // namespace PKTOOL
