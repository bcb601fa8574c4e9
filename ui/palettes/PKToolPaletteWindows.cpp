/*
 * Creates palette windows by slot and forwards the program's requests to whichever palette is live
 * at the time of the call. The main tool palette is looked up in the list of live palettes, the
 * property palette through its getter, and the option palette through one stored pointer that
 * SetOptionPalette and ForgetOptionPalette maintain. Requests to an absent property or option
 * palette do nothing or answer a fixed value. pkWirePalettes has to run before the services
 * registry can reach any of this.
 */
#include "PKToolPaletteWindows.h"

#include "FitWindowToMonitor.h"
#include "PKBrushRegistration.h"
#include "PKPropertyPalette.h"
#include "PKServices.h"
#include "PKToolAppHost.h"
#include "PKToolManager.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolService.h"
#include "PKPagePalettes.h"
#include "PKWCustomToolPalette.h"
#include "PKWCustomizeDlg.h"
#include "PKWCustomizeShortcutDlg.h"
#include "PKWPropertyPalette.h"
#include "PKWToolOptionPalette.h"
#include "PKWToolPalette.h"
#include "PKWTransformPalette.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Returns a reference to the single stored pointer, so callers can assign it as well as read it.
// It is null until a palette is set, and it does not own the window.
PKWToolOptionPalette*& LiveOptionPalette() {
  static PKWToolOptionPalette* palette = nullptr;
  return palette;
}

}  // namespace

// The application's slot of the transform palette, after the property palette's.
constexpr int kTransformSlot = PKToolPaletteProvider::kPropertySlot + 1;

PKPaletteWindow* PKToolPaletteWindows::CreatePalette(int slot) {
  switch (slot) {
    case kToolOptionSlot: return new PKWToolOptionPalette;
    case kToolSlot: return new PKWToolPalette;
    case kCustomToolSlot: return CreateCustomToolPalette();
    case kPropertySlot: return CreatePropertyPalette();
    case kTransformSlot: return CreateTransformPalette();
    // Every slot not named above goes to the page palettes' factory.
    default: return pkCreatePagePalette(slot);
  }
}

int PKToolPaletteWindows::SelectToolKind(int32_t kind) {
  PKToolPaletteBase* main = MainPalette();
  // Answers 0 before the selection is touched when there is no main palette or none of its buttons
  // holds the kind, so the caller can tell that nothing was selected.
  if (!main || !main->FindItemByToolKind(kind)) return 0;
  main->SelectToolKind(kind);
  return 1;
}

void PKToolPaletteWindows::RefreshPalettes() { RefreshOtherToolPalettes(nullptr); }

void PKToolPaletteWindows::RefreshColorControls(int toneOnly) { RefreshColorControlsOnAllPalettes(toneOnly); }

int PKToolPaletteWindows::RunShortcutDialog() { return PKWCustomizeShortcutDlg::Run(MainFrame()); }

int PKToolPaletteWindows::RunCustomizeDialog() { return PKWCustomizeDlg::Run(MainFrame()); }

void PKToolPaletteWindows::RefreshOptionViews() {
  if (PKWToolOptionPalette* option = LiveOptionPalette()) option->RefreshViews();
}

void PKToolPaletteWindows::SetOptionLayer(PKLayer* layer) {
  if (PKWToolOptionPalette* option = LiveOptionPalette()) option->SetLayer(layer);
}

int PKToolPaletteWindows::ToggleOptionDetailMode() {
  PKWToolOptionPalette* option = LiveOptionPalette();
  if (!option) return 0;
  option->SetDetailMode(option->detailMode ? 0 : 1);
  return 1;
}

int PKToolPaletteWindows::HasPropertyPalette() { return pkGetPropertyPalette() ? 1 : 0; }

int PKToolPaletteWindows::GetPropertyPaletteMode() {
  PKPropertyPalette* palette = pkGetPropertyPalette();
  // Without a palette the mode reads as 1, not 0.
  return palette ? palette->GetModeFlag() : 1;
}

int PKToolPaletteWindows::IsPropertyPaletteShown() {
  PKPropertyPalette* palette = pkGetPropertyPalette();
  // A palette whose window has not been made counts as not shown.
  return palette && palette->GetHandle() && ::IsWindowVisible(palette->GetHandle()) ? 1 : 0;
}

void PKToolPaletteWindows::ShowPropertyPalette() {
  if (PKPropertyPalette* palette = pkGetPropertyPalette()) palette->Show(1, 1);
}

void PKToolPaletteWindows::SetPropertyPaletteDocument(PKPageDocument* document) {
  if (PKPropertyPalette* palette = pkGetPropertyPalette()) palette->SetPageDocument(document);
}

void PKToolPaletteWindows::ForgetPage(PKPageDocument* page) {
  PKPropertyPalette* palette = pkGetPropertyPalette();
  // Clears the document only when it is the page being forgotten; a palette on another page keeps
  // what it shows.
  if (palette && page && palette->GetPageDocument() == page) palette->SetPageDocument(nullptr);
}

void PKToolPaletteWindows::RefreshPropertyPalette() {
  if (PKPropertyPalette* palette = pkGetPropertyPalette()) palette->Update(0);
}

void PKToolPaletteWindows::RefreshPropertyPaletteCurrentPage() {
  if (PKPropertyPalette* palette = pkGetPropertyPalette()) palette->RefreshCurrentPage();
}

void PKToolPaletteWindows::OpenPropertyPaletteOnText(PKLayer* layer) {
  // The layer page's kind of the text page; its kept place is entry 2, the
  // palette's own entry 0.
  constexpr int kTextPageKind = 2;
  PKPropertyPalette* palette = pkGetPropertyPalette();
  if (!palette || !layer) return;
  PKToolAppHost* app = pkGetToolAppHost();
  HWND window = palette->GetHandle();
  RECT r{};
  if (window) ::GetWindowRect(window, &r);
  // The present corner is saved as entry 0 before the target changes, because the steps below may
  // resize and move the window.
  if (app && window) app->SetStoredWindowPoint(0, r.left, r.top);
  palette->SetTarget(layer, kTextPageKind);
  // A window that is already visible is not opened again, only given the new target and updated.
  if (window && !::IsWindowVisible(window)) palette->Open(0);
  palette->Update(0);
  // The palette has taken the text page's size: at the kept place, if any,
  // it is kept inside the work area like every other page.
  if (window) {
    // Measured afresh, since r still holds the rectangle from before the target changed.
    RECT placed{};
    ::GetWindowRect(window, &placed);
    POINT at{};
    // The offset moves the rectangle and keeps its size: with placed at 100, 80 and a kept point
    // of 300, 200 it shifts by 200, 120. Without a kept point the window is fitted where it
    // stands.
    if (app && app->GetStoredWindowPoint(kTextPageKind, &at))
      ::OffsetRect(&placed, at.x - placed.left, at.y - placed.top);
    FitWindowToMonitor(window, &placed);
  }
}

void PKToolPaletteWindows::ShowLayerSettings(PKLayer* layer, int32_t page) {
  if (PKPropertyPalette* palette = pkGetPropertyPalette()) palette->ShowLayerSettings(layer, page);
}

HWND PKToolPaletteWindows::MainFrame() { return kxwGetMainWnd(); }

PKTool* PKToolPaletteWindows::SelectedTool() {
  PKToolManager* manager = pkGetToolManager();
  return manager ? manager->GetSelectedTool() : nullptr;
}

PKToolPaletteBase* PKToolPaletteWindows::MainPalette() {
  // The flags must equal the main style exactly, so a palette carrying a further style bit is
  // passed over.
  for (PKToolPaletteBase* palette : PKToolPaletteBase::AllPalettes())
    if (palette->GetStyleFlags() == PKToolPaletteBase::kStyleMainPalette) return palette;
  return nullptr;
}

PKWToolOptionPalette* PKToolPaletteWindows::OptionPalette() { return LiveOptionPalette(); }

void PKToolPaletteWindows::SetOptionPalette(PKWToolOptionPalette* palette) { LiveOptionPalette() = palette; }

void PKToolPaletteWindows::ForgetOptionPalette(PKWToolOptionPalette* palette) {
  // Only the palette now stored clears the pointer: if B was set before the older A is forgotten,
  // B stays.
  if (LiveOptionPalette() == palette) LiveOptionPalette() = nullptr;
}

void PKToolPaletteWindows::RebuildOptionViews(PKTool* tool) {
  if (PKWToolOptionPalette* option = LiveOptionPalette()) option->RebuildViews(tool);
}

// The application host must already be set up when this is called; the same holds for
// SelectColorKind.
void PKToolPaletteWindows::ColorOfKind(int colorKind, uint32_t& color, int& selected, int& available) {
  pkGetToolAppHost()->GetColorChoice(colorKind, color, selected, available);
}

void PKToolPaletteWindows::SelectColorKind(int colorKind) {
  pkGetToolAppHost()->SelectColorChoice(colorKind);
}

void PKToolPaletteWindows::ShowSettingList(PKToolPaletteToolItem* item) {
  PKWToolOptionPalette* option = LiveOptionPalette();
  if (!option || !item || !item->window) return;
  RECT r{};
  ::GetWindowRect(item->window->GetHandle(), &r);
  // The popup is anchored at the middle of the button's lower edge in screen coordinates: left
  // 100, right 124 and bottom 60 give the point 112, 60.
  option->ShowToolListPopup((r.left + r.right) / 2, r.bottom, item->tools.GetCurrentTool());
}

}  // namespace PKTOOL

void pkWirePalettes(PKServices& services) {
  // Function statics live until the program ends, so the registry can hold plain pointers to them;
  // a second call would store the same addresses.
  static PKTOOL::PKToolPaletteWindows windows;
  static PKTOOL::PKBrushRegistration brushRegistration;
  services.toolPalettes = &windows;
  services.brushRegistration = &brushRegistration;
  services.showToneInDesigner = &PKTOOL::pkShowToneInPropertyPalette;
}
