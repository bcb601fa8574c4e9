// What a page window and its edit view ask of the parts of the program above
// them: the tool manager, the tablet manager, the palettes, the colour set,
// the application's shortcut table, the command
// administration and the filters that run on a page's current layer. The
// application wires one into the services registry (PKServices::pageWindow);
// with none wired (the view library's own tests) the base answers stand: no
// tool, no palette, an enabled interface, commands and filters that do
// nothing, and the key state and cursor position of the window system.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "win32/base.h"

namespace PKTOOL {

class PKUndoManager;
class PKLayer;
class PKLPIModule;
class PKPageDocument;
class PKPageEditView;
class PKPageWindow;
class PKTool;

// The values a page window runs a command with; the command administration's
// adapter copies them into its command context.
struct PKPageCommandRequest {
  PKPageDocument* document = nullptr;
  PKPageWindow* window = nullptr;
  int32_t toolKind = 0;
  int32_t value = 0;
  PKLayer* layer = nullptr;
  PKUndoManager* undoManager = nullptr;
  PKLPIModule* module = nullptr;
};

class PKPageWindowHost {
public:
  virtual ~PKPageWindowHost();

  // ---- Tools ----
  // The tool input goes to (modifier overrides applied), and the one chosen
  // in the tool palette; null when none. The base answers of these five are
  // the tool manager's, through the registry's tool host (PKToolHost).
  virtual PKTool* GetActiveTool();
  virtual PKTool* GetSelectedTool();
  virtual void SetViewForAll(PKPageEditView* view);
  virtual void OnToolViewChanged(PKPageEditView* view);
  // Option-panel kind of a tool kind: 2 for the selection tools.
  virtual int GetToolOptionKind(int32_t kind);
  virtual void RefreshOtherToolPalettes() {}

  // ---- Tablet ----
  virtual void AttachDigitizer(HWND) {}
  virtual void EnableDigitizer(int) {}
  virtual void SetDigitizingMode(int) {}

  // ---- Palettes ----
  virtual void RedrawNavigator() {}
  virtual void UpdateNavigatorView() {}
  virtual void RefreshToolOptionViews() {}
  virtual void SetToolOptionLayer(PKLayer*) {}
  // Called only while a property palette exists.
  virtual int HasPropertyPalette() { return 0; }
  virtual int GetPropertyPaletteMode() { return 0; }
  virtual int IsPropertyPaletteShown() { return 0; }
  virtual void ShowPropertyPalette() {}
  virtual void SetPropertyPaletteDocument(PKPageDocument*) {}
  virtual void RefreshLayerPalette() {}
  // The property palette at its remembered place for the mode, shown, given
  // the layer and the mode, and redrawn; and its refresh after an edit.
  virtual void ShowPropertyPaletteFor(PKLayer*, int) {}
  virtual void RefreshPropertyPalette() {}
  // Its page in view follows the page window that came to the top (the
  // layer page, or the tone designer on the tone page).
  virtual void RefreshPropertyPaletteCurrentPage() {}
  virtual void RedrawHistoryPalette() {}

  // ---- Colour set ----
  virtual void ApplyColorToCurrentLayer() {}
  // Before a left press reaches a tool (a tone colour makes a tone layer).
  virtual void PrepareToolPress(PKTool*) {}
  virtual void SetDevice3Flag(int) {}

  // ---- Application ----
  virtual int GetVectorSelectionMode() { return m_vectorSelectionMode; }
  virtual void SetVectorSelectionMode(int mode) { m_vectorSelectionMode = mode; }
  virtual void ShowPreferencesDialog(int) {}
  // The page's print settings dialog.
  virtual void PrintPage(PKPageDocument*) {}
  // The application's own command handling after the page window's.
  virtual int OnAppCommand(int) { return 0; }
  // Whether the shortcut of a command is bound to this key with exactly the
  // modifiers down now (bit 0 Ctrl, bit 1 Shift, bit 2 Alt).
  virtual int MatchesShortcut(int32_t, int, int) { return 0; }
  // The key state: 1 while the virtual key is down.
  virtual int IsKeyDown(int vk);
  // The cursor position in the window's client pixels.
  virtual void GetCursorClientPos(HWND window, POINT& out);
  // The layer clipboard: number of items, and whether every item that is not
  // an attached ruler is a 2-bit raster layer (with at least one such).
  virtual int GetClipboardCount() { return 0; }
  virtual int ClipboardHoldsOnly2BitRasters() { return 0; }
  virtual int GetRulerClipboardCount() { return 0; }

  // ---- Commands ----
  // Bit 0 set for the commands that may run while a selection transform is shown.
  virtual int MayRunWhileBusy(int32_t) { return 0; }
  virtual int ExecuteCommand(const PKPageCommandRequest&, int32_t) { return 0; }
  // The filter plug-ins: their number, and the module of a menu id with its kind word.
  virtual int GetFilterPlugInCount() { return 0; }
  virtual PKLPIModule* FindFilterModule(int32_t, int32_t*) { return nullptr; }

  // ---- Windows ----
  // A new page window without handle or document (the Windows side's); null
  // when memory runs out.
  virtual PKPageWindow* NewPageWindow() { return nullptr; }
  // A scanner's image record (message 6400) that came outside an automatic
  // scan: the receiver owns what the record holds and makes it a layer of the
  // page. Throws when it cannot.
  virtual void ImportScannedImage(PKPageDocument&, void*) {}

  // ---- Filters on the current layer ----
  // Blur (radius 2, strength 1 or 4) over the layer, and sharpen over the
  // rectangle (layer pixels); 1 when the filter ran. Failures are thrown.
  virtual int RunBlur(PKPageDocument*, PKLayer*, int) { return 0; }
  virtual int RunSharpen(PKPageDocument*, PKLayer*, const KxRect&, int) { return 0; }

private:
  int m_vectorSelectionMode = 0;
};

// The registry's page-window host; never null.
PKPageWindowHost* pkGetPageWindowHost();

}  // namespace PKTOOL
