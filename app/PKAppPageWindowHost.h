// The application's answers to the page windows: new page windows, commands
// run through the command administration, the tablet through the application's
// digitizer manager, the shortcut table, the internal clipboards and the filter
// plug-ins. Tools and palettes are not part of the program yet; for those the
// base answers stand (no tool, no palette). The application
// object owns one and the start-up wiring registers it.
#pragma once

#include "PKPageWindowHost.h"

namespace PKTOOL {

class PKApp;

class PKAppPageWindowHost : public PKPageWindowHost {
public:
  explicit PKAppPageWindowHost(PKApp& app) : m_app(app) {}

  void AttachDigitizer(HWND window) override;
  void EnableDigitizer(int enable) override;
  void SetDigitizingMode(int mode) override;
  int OnAppCommand(int id) override;
  // A press with the tone colour chosen puts a new tone layer under the
  // stroke and goes on with the drawing colour.
  void PrepareToolPress(PKTool* tool) override;
  // The colour set follows the page window that came to the top or went.
  void ApplyColorToCurrentLayer() override;
  // The layer palette takes the active page's layer list again.
  void RefreshLayerPalette() override;
  int MatchesShortcut(int32_t command, int key, int modifiers) override;
  int GetClipboardCount() override;
  int ClipboardHoldsOnly2BitRasters() override;
  int GetRulerClipboardCount() override;
  int MayRunWhileBusy(int32_t number) override;
  // The plain and strong blurs (box sizes 1 and 4) and the sharpening, through
  // the filters' engines.
  int RunBlur(PKPageDocument* page, PKLayer* layer, int boxSize) override;
  int RunSharpen(PKPageDocument* page, PKLayer* layer, const KxRect& area, int strong) override;
  // The request becomes the command's context record; 0 when the command is
  // not registered (or the administration is not up).
  int ExecuteCommand(const PKPageCommandRequest& request, int32_t number) override;
  PKPageWindow* NewPageWindow() override;
  void ShowPreferencesDialog(int pageId) override;
  // Through the application's scanning; the record's contents are freed
  // when there is none.
  void ImportScannedImage(PKPageDocument& page, void* record) override;
  // The page's print settings dialog.
  void PrintPage(PKPageDocument* page) override;
  // Through the tool palettes' library, when it is wired.
  void RefreshToolOptionViews() override;
  // The navigator palette follows the top page view's transform and scroll
  // position, and its band the pointer.
  void RedrawNavigator() override;
  void UpdateNavigatorView() override;
  void SetToolOptionLayer(PKLayer* layer) override;
  // The property palette, through the palettes' library when it is wired.
  int HasPropertyPalette() override;
  int GetPropertyPaletteMode() override;
  int IsPropertyPaletteShown() override;
  void ShowPropertyPalette() override;
  void SetPropertyPaletteDocument(PKPageDocument* document) override;
  void ShowPropertyPaletteFor(PKLayer* layer, int mode) override;
  void RefreshPropertyPalette() override;
  void RefreshPropertyPaletteCurrentPage() override;
  // The filter plug-ins of the application's list: their number, and the module of a
  // Filter menu id with its kind word.
  int GetFilterPlugInCount() override;
  PKLPIModule* FindFilterModule(int32_t menuId, int32_t* kindWord) override;

private:
  PKApp& m_app;
};

}  // namespace PKTOOL
