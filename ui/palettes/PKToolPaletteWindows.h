// The tool palettes' windows in the program: the factory the palette set
// asks for the tool option, main tool and custom tool palettes, the tool
// keys' way to the main palette's buttons, the timer's refresh of every tool
// palette, and what the palette windows share of the program (the main frame,
// the selected tool, the colour set, the option palette that shows the
// selected tool's options). pkWirePalettes puts it into the services
// registry. User-interface thread only.
#pragma once

#include <cstdint>

#include "PKToolPaletteProvider.h"
#include "win32/base.h"

struct PKServices;

namespace PKTOOL {

class PKTool;
class PKToolPaletteBase;
class PKToolPaletteToolItem;
class PKWToolOptionPalette;

class PKToolPaletteWindows : public PKToolPaletteProvider {
public:
  PKPaletteWindow* CreatePalette(int slot) override;
  int SelectToolKind(int32_t kind) override;
  void RefreshPalettes() override;
  void RefreshColorControls(int toneOnly) override;
  int RunShortcutDialog() override;
  int RunCustomizeDialog() override;
  void RefreshOptionViews() override;
  void SetOptionLayer(PKLayer* layer) override;
  int ToggleOptionDetailMode() override;
  int HasPropertyPalette() override;
  int GetPropertyPaletteMode() override;
  int IsPropertyPaletteShown() override;
  void ShowPropertyPalette() override;
  void SetPropertyPaletteDocument(PKPageDocument* document) override;
  void ForgetPage(PKPageDocument* page) override;
  void RefreshPropertyPalette() override;
  void RefreshPropertyPaletteCurrentPage() override;
  void OpenPropertyPaletteOnText(PKLayer* layer) override;
  void ShowLayerSettings(PKLayer* layer, int32_t page) override;

  // ---- What the palette windows share ----
  static HWND MainFrame();
  static PKTool* SelectedTool();
  // The first live main tool palette, or null.
  static PKToolPaletteBase* MainPalette();
  static PKWToolOptionPalette* OptionPalette();
  static void SetOptionPalette(PKWToolOptionPalette* palette);
  static void ForgetOptionPalette(PKWToolOptionPalette* palette);
  // The option palette shows the tool's options.
  static void RebuildOptionViews(PKTool* tool);
  // The colour of a colour kind, whether it is the current choice and
  // whether it can be chosen, from the application's colour set.
  static void ColorOfKind(int colorKind, uint32_t& color, int& selected, int& available);
  static void SelectColorKind(int colorKind);
  // Opens the option palette's list of the settings of a button's kind.
  static void ShowSettingList(PKToolPaletteToolItem* item);
};

}  // namespace PKTOOL

// Puts the tool palettes' windows and the brush registration into the
// registry record; wire it before the tools, whose start-up tool set then
// defers to the main palette.
void pkWirePalettes(PKServices& services);
