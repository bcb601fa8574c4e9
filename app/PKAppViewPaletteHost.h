// The application's answers to the view-wide updates after a page changed:
// the colour set follows the current layer and its buttons are refreshed.
// The palettes that need document windows follow them through the palette
// set. The layer, tool, tool option and property palettes answer here once
// they are part of the program; until then those calls do nothing. The
// application object owns one and the start-up wiring registers it.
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
  // The palette set's rule.
  void OnDocumentActivated(uint32_t kind) override;
  void OnLastDocumentClosed(uint32_t kind) override;

private:
  PKApp& m_app;
};

}  // namespace PKTOOL
