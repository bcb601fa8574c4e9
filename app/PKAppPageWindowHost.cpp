/*
 * Carries out what the page windows ask of the program, largely by handing each request to a
 * manager of the application object or to a palette provider. The providers are fetched from
 * pkServices() at each call, so they may be registered or removed between calls; without one, an
 * action does nothing and a query returns a default. Shortcut matching, the clipboard test, the
 * blur and sharpen runs and the building of a command's context are worked out here.
 */
#include "PKAppPageWindowHost.h"

#include "PKLayerPaletteProvider.h"
#include "PKServices.h"
#include "PKAccelItem.h"
#include "PKAccelerator.h"
#include "PKApp.h"
#include "PKAppCommandHost.h"
#include "PKAppColorSet.h"
#include "PKTool.h"
#include "PKAppScanning.h"
#include "PKClipboard.h"
#include "PKCommandAdministration.h"
#include "PKCommandContext.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPrintOps.h"
#include "PKRulerClipboard.h"
#include "PKServices.h"
#include "PKSharpOffBlur.h"
#include "PKSharpenEngine.h"
#include "PKToolPaletteProvider.h"
#include "PKViewHost.h"
#include "PKWApp.h"
#include "PKWPageWindow.h"

namespace PKTOOL {

void PKAppPageWindowHost::AttachDigitizer(HWND window) { m_app.GetDigiManager().Attach(window); }

void PKAppPageWindowHost::EnableDigitizer(int enable) { m_app.GetDigiManager().Enable(enable); }

void PKAppPageWindowHost::SetDigitizingMode(int mode) { m_app.GetDigiManager().DigitizingMode(mode); }

int PKAppPageWindowHost::OnAppCommand(int id) { return m_app.OnCommand(id); }

void PKAppPageWindowHost::ApplyColorToCurrentLayer() { m_app.GetColorSet().UpdateFromCurrentLayer(); }

void PKAppPageWindowHost::PrepareToolPress(PKTool* tool) {
  if (tool) m_app.GetColorSet().BeginToneDrawing(tool->kind);
}

int PKAppPageWindowHost::MatchesShortcut(int32_t command, int key, int modifiers) {
  PKAccelerator* table = m_app.GetAccelerator();
  const PKAccelItem* item = table ? table->FindByCommand(command) : nullptr;
  // Key and modifiers must both be equal, not merely contained: an entry with flags 2 does not
  // match a press with modifiers 6, even though bit 2 is set in both. A command without an entry
  // never matches.
  return item && item->m_keyCode == key && item->m_flags == modifiers ? 1 : 0;
}

int PKAppPageWindowHost::GetClipboardCount() { return PKClipboard::Instance().GetItemCount(); }

int PKAppPageWindowHost::ClipboardHoldsOnly2BitRasters() {
  const PKClipboard& clip = PKClipboard::Instance();
  int rasters = 0;
  for (int i = 0; i < clip.GetItemCount(); ++i) {
    const PKLayer* layer = clip.GetItem(i);
    // Empty items and ruler layers count neither for nor against the answer.
    if (!layer || layer->GetTypeCode() == kLayerRuler) continue;
    // The first layer of another type, or a raster of another depth, settles the answer as 0.
    if (layer->GetTypeCode() != kLayerRaster || layer->GetBitDepth() != 2) return 0;
    ++rasters;
  }
  // At least one raster is required: a ruler with two 2-bit rasters gives 1, while rulers alone or
  // an empty clipboard give 0.
  return rasters > 0 ? 1 : 0;
}

int PKAppPageWindowHost::GetRulerClipboardCount() { return PKRulerClipboard::Instance().GetItemCount(); }

int PKAppPageWindowHost::RunBlur(PKPageDocument* page, PKLayer* layer, int boxSize) {
  PKSharpOffBlur blur(page);
  // The mode is set before the buffers are prepared. If the preparation fails, the blur is not run
  // and the result is 0.
  blur.boxMode = 1;
  return blur.PrepareBuffers(layer) ? blur.RunBlur(boxSize) : 0;
}

int PKAppPageWindowHost::RunSharpen(PKPageDocument* page, PKLayer* layer, const KxRect& area, int strong) {
  // A null layer or one without an image gives 0 before an engine is made; otherwise a temporary
  // engine serves this single run.
  return layer && layer->GetImage() ? SharpenEngine(page).Run(layer->GetImage(), layer, area, strong) : 0;
}

int PKAppPageWindowHost::MayRunWhileBusy(int32_t number) {
  PKCommandAdministration* commands = m_app.GetCommandAdministration();
  // Without a command administration no command may run while the program is busy.
  return commands ? commands->MayRunWhileBusy(number) : 0;
}

int PKAppPageWindowHost::ExecuteCommand(const PKPageCommandRequest& request, int32_t number) {
  PKCommandAdministration* commands = m_app.GetCommandAdministration();
  if (!commands) return 0;
  // The context is a local object filled from the request, so its address is good only until
  // Execute returns. The request's window is turned into a handle, and its general value field
  // becomes the noConfirmation switch.
  PKCommandContext context;
  context.document = request.document;
  context.window = PKAppCommandHost::HandleOf(request.window);
  context.toolKind = request.toolKind;
  context.noConfirmation = request.value;
  context.currentLayer = request.layer;
  context.undoManager = request.undoManager;
  context.plugInModule = request.module;
  return commands->Execute(&context, number);
}

PKPageWindow* PKAppPageWindowHost::NewPageWindow() { return PKTOOL::NewPageWindow(); }

void PKAppPageWindowHost::ShowPreferencesDialog(int pageId) {
  if (PKWApp* app = pkGetApp()) app->ShowPreferencesDialog(pageId);
}

void PKAppPageWindowHost::ImportScannedImage(PKPageDocument& page, void* record) {
  // The cast is unchecked: the caller must pass a PKWTwainImage behind the untyped pointer. With a
  // scanning object the image goes to its import; without one nobody takes it over, so the
  // record's contents are deleted here.
  auto* image = static_cast<const PKWTwainImage*>(record);
  if (PKAppScanning* scanning = m_app.GetScanning())
    scanning->ImportImage(page, image);
  else
    PKAppScanning::DeleteRecordContents(image);
}

void PKAppPageWindowHost::PrintPage(PKPageDocument* page) { PrintPageSetup(page); }

void PKAppPageWindowHost::RefreshToolOptionViews() {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshOptionViews();
}

void PKAppPageWindowHost::RedrawNavigator() { pkGetViewHost()->RefreshNavigatorFrame(); }

void PKAppPageWindowHost::UpdateNavigatorView() { pkGetViewHost()->ShowNavigatorDrag(nullptr, nullptr); }

void PKAppPageWindowHost::SetToolOptionLayer(PKLayer* layer) {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->SetOptionLayer(layer);
}

int PKAppPageWindowHost::HasPropertyPalette() {
  PKToolPaletteProvider* palettes = pkServices().toolPalettes;
  return palettes ? palettes->HasPropertyPalette() : 0;
}

int PKAppPageWindowHost::GetPropertyPaletteMode() {
  PKToolPaletteProvider* palettes = pkServices().toolPalettes;
  // The mode defaults to 1 without a provider, unlike the neighbouring queries, which answer 0.
  return palettes ? palettes->GetPropertyPaletteMode() : 1;
}

int PKAppPageWindowHost::IsPropertyPaletteShown() {
  PKToolPaletteProvider* palettes = pkServices().toolPalettes;
  return palettes ? palettes->IsPropertyPaletteShown() : 0;
}

void PKAppPageWindowHost::ShowPropertyPalette() {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->ShowPropertyPalette();
}

void PKAppPageWindowHost::SetPropertyPaletteDocument(PKPageDocument* document) {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->SetPropertyPaletteDocument(document);
}

void PKAppPageWindowHost::ShowPropertyPaletteFor(PKLayer* layer, int mode) {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->ShowLayerSettings(layer, mode);
}

void PKAppPageWindowHost::RefreshPropertyPaletteCurrentPage() {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshPropertyPaletteCurrentPage();
}

void PKAppPageWindowHost::RefreshPropertyPalette() {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshPropertyPalette();
}

void PKAppPageWindowHost::RefreshLayerPalette() {
  if (PKLayerPaletteProvider* palette = pkServices().layerPalette) palette->Refresh();
}

int PKAppPageWindowHost::GetFilterPlugInCount() { return m_app.GetLPIManager().GetModuleCount(); }

PKLPIModule* PKAppPageWindowHost::FindFilterModule(int32_t menuId, int32_t* kindWord) {
  ::PKLPIModule* module = m_app.GetLPIManager().FindModule(menuId, 1);
  // kindWord is optional. When it is given it is written in both cases, with 0 for a menu id that
  // has no module, so the caller never reads an old value.
  if (kindWord) *kindWord = module ? module->GetKindWord() : 0;
  return module;
}

}  // namespace PKTOOL
