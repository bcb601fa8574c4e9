// What the application asks of the tool palettes' library, which sits above
// it: the windows of the tool option, main tool and custom tool palettes (made
// for the palette set at start-up), the tool keys' selection through the main
// palette's buttons, the refresh of every tool palette on the main frame's
// timer, and the shortcut and customise dialogs (whose tool pages list the palette's tools). The palettes' library puts its object into the services registry
// (toolPalettes); with none wired the program has no tool palettes and the
// tool keys select through the tool manager alone.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKPaletteWindow;

class PKToolPaletteProvider {
public:
  // The palette set's slots of the tool palettes (the first three of
  // PKPaletteHost's slots).
  enum : int { kToolOptionSlot = 0, kToolSlot = 1, kCustomToolSlot = 2 };
  // The slots of the palettes that follow the active page, made here as well.
  enum : int { kToneSlot = 3, kNavigatorSlot = 4, kColorSlot = 7, kHistorySlot = 8 };
  // The property palette's slot, whose window is made here too.
  enum : int { kPropertySlot = 10 };

  virtual ~PKToolPaletteProvider();
  // A new window object of a tool palette slot (its window is made by
  // PKPaletteWindow::Create); null for every other slot.
  virtual PKPaletteWindow* CreatePalette(int slot) = 0;
  // Selects the kind as a tool key does, through the main palette's button
  // that holds it; 0 when no palette exists or no button holds the kind.
  virtual int SelectToolKind(int32_t kind) = 0;
  // The periodic refresh of every tool palette.
  virtual void RefreshPalettes() {}
  // The drawing colour changed: every tool palette's colour icons follow it
  // (toneOnly: the chosen tone changed, only the tone icons follow).
  virtual void RefreshColorControls(int /*toneOnly*/) {}
  // Runs the shortcut dialog over the application's shortcut table; 1 after OK.
  virtual int RunShortcutDialog() { return 0; }
  // Runs the customise dialog for the first custom tool palette; 1 after OK.
  virtual int RunCustomizeDialog() { return 0; }
  // The tool option palette's views refresh from their tool (after the view
  // or the page window changed).
  virtual void RefreshOptionViews() {}
  // The tool option palette's views follow the current layer (null: none).
  virtual void SetOptionLayer(PKLayer*) {}
  // The tool option palette switches between its simple and its detailed
  // setting mode (the key of the detailed-mode command); 0 without one.
  virtual int ToggleOptionDetailMode() { return 0; }

  // ---- The property palette, once made ----
  virtual int HasPropertyPalette() { return 0; }
  // Its mode flag: 0 while one of its pages holds the program in a modal edit.
  virtual int GetPropertyPaletteMode() { return 1; }
  virtual int IsPropertyPaletteShown() { return 0; }
  virtual void ShowPropertyPalette() {}
  // The page document it follows (null: none); it refreshes when that changes.
  virtual void SetPropertyPaletteDocument(PKPageDocument*) {}
  // The page is about to be deleted: the palettes that follow it let it go.
  virtual void ForgetPage(PKPageDocument*) {}
  virtual void RefreshPropertyPalette() {}
  // Its current page refreshes (the layer page, or the tone page's designer).
  virtual void RefreshPropertyPaletteCurrentPage() {}
  // The property palette opened on a text layer or balloon at its text page
  // (layer page kind 2): its present place remembered as the palette's place,
  // moved to the place kept for the text page when one is kept (inside a
  // monitor), shown when hidden, refreshed.
  virtual void OpenPropertyPaletteOnText(PKLayer*) {}
  // The layer settings command's part: the palette comes up at the page of
  // the layer's special settings (0: the attribute page).
  virtual void ShowLayerSettings(PKLayer*, int32_t /*page*/) {}
};

}  // namespace PKTOOL
