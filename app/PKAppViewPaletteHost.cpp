/*
 * Passes the updates that follow a page or layer change to the colour set and palette set of the
 * application, and to the palettes registered in pkServices(). Those providers are looked up at
 * the call, and a missing one makes the update a no-op or the answer 0.
 */
#include "PKAppViewPaletteHost.h"

#include "PKLayerPaletteProvider.h"
#include "PKServices.h"
#include "PKApp.h"
#include "PKAppColorSet.h"
#include "PKCommandDialogHost.h"
#include "PKPaletteSet.h"
#include "PKToolPaletteProvider.h"

namespace PKTOOL {

void PKAppViewPaletteHost::ApplyColorSetToCurrentLayer() { m_app.GetColorSet().UpdateFromCurrentLayer(); }

void PKAppViewPaletteHost::UpdateColorPalette() { m_app.GetColorSet().RefreshColorUI(); }

void PKAppViewPaletteHost::SetToolOptionLayer(PKLayer* layer) {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->SetOptionLayer(layer);
}

void PKAppViewPaletteHost::UpdateLayerPalette() {
  if (PKLayerPaletteProvider* palette = pkServices().layerPalette) palette->Update();
}

int PKAppViewPaletteHost::IsPropertyPaletteVisible() {
  PKToolPaletteProvider* palettes = pkServices().toolPalettes;
  return palettes ? palettes->IsPropertyPaletteShown() : 0;
}

// The layer is only tested for null and not handed on, so it must already be the current one when
// this is called. 1 means a refresh was requested, even if the palette is hidden.
int PKAppViewPaletteHost::ShowLayerInPropertyPalette(PKLayer* layer) {
  PKToolPaletteProvider* palettes = pkServices().toolPalettes;
  if (!palettes || !layer) return 0;
  palettes->RefreshPropertyPalette();
  return 1;
}

void PKAppViewPaletteHost::OnDocumentActivated(uint32_t kind) { m_app.GetPaletteSet().OnDocumentActivated(kind); }

void PKAppViewPaletteHost::OnLastDocumentClosed(uint32_t kind) { m_app.GetPaletteSet().OnLastDocumentClosed(kind); }

void PKAppViewPaletteHost::OnPageDocumentClosing(PKPageDocument* page) {
  // The command dialogs are told whether or not a palette provider exists.
  pkGetCommandDialogHost()->ForgetPage(page);
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->ForgetPage(page);
}

}  // namespace PKTOOL
