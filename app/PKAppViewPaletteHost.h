// The application's answers to the view-wide updates after a page changed:
// the colour set follows the current layer and its buttons are refreshed.
// The palettes that need document windows follow them through the palette
// set; the layer, tool option and property palettes are reached through the
// palettes' library. The application object owns one and the start-up wiring
// registers it.
#pragma once

#include "PKViewPaletteHost.h"

namespace PKTOOL {

class PKApp;

class PKAppViewPaletteHost : public PKViewPaletteHost {
public:
  explicit PKAppViewPaletteHost(PKApp& app) : m_app(app) {}

  void ApplyColorSetToCurrentLayer() override;
  void UpdateColorPalette() override;
  void SetToolOptionLayer(PKLayer* layer) override;
  void UpdateLayerPalette() override;
  // The property palette, through the palettes' library: the layer is the
  // page document's current one, which its refresh shows.
  int IsPropertyPaletteVisible() override;
  int ShowLayerInPropertyPalette(PKLayer* layer) override;
  // The palette set's rule.
  void OnDocumentActivated(uint32_t kind) override;
  void OnLastDocumentClosed(uint32_t kind) override;
  // The long-lived command dialogs and the palettes that follow a page drop it.
  void OnPageDocumentClosing(PKPageDocument* page) override;

private:
  PKApp& m_app;
};

}  // namespace PKTOOL
