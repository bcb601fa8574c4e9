// The custom tool palette's window: the tool palette window over the custom
// palette's logic, with the setting selector on top: control 10 names the
// shown setting and opens the list of settings, control 11 opens the menu
// with the customise command. Its placement file also names the setting.
#pragma once

#include "PKCustomToolPalette.h"
#include "PKWToolPaletteT.h"

namespace PKTOOL {

class PKWCustomToolPalette : public PKWToolPaletteT<PKCustomToolPalette, PKPaletteWindow::kCustomTool> {
public:
  enum { kSettingButton = 10, kMenuButton = 11, kMenuButtonWidth = 20 };
  enum { kStringTitle = 8501, kStringNoSetting = 8504, kCustomMenu = 669, kFirstSettingId = 65001 };

  ~PKWCustomToolPalette() override;
  void GetWndClassName(KxString* out) override;
  // Fewer than four cells make the palette 103 pixels wide.
  int SnappedWidth(int cells) const override { return cells < 4 ? 103 : kCell * cells; }

  int CreateCustomItemWindow(PKToolPaletteItem* item) override;
  void RemoveAllItems() override;
  void LayoutControls() override;
  void RefreshPalette() override;
  // The selector's buttons: the setting list (10) and the menu (11).
  void OnHeaderButton(int controlId) override;
  // The popup of control 10: one entry per setting, the current one checked
  // (the caller destroys it).
  HMENU BuildSettingsMenu() const;
  // The selector's setting button shows the current setting's name, or that
  // there is none (and is disabled then).
  void UpdateSelector();

protected:
  void ReadOwnPreferences(KxPreferenceFile& file) override { PKCustomToolPalette::ReadPreferences(file); }
  void WriteOwnPreferences(KxPreferenceFile& file) override { PKCustomToolPalette::WritePreferences(file); }
  void Initialise() override;
  const char* Title() const override;
  void OnOtherCommand(UINT id, UINT code) override;

private:
  KxWFlatButton* m_menuButton = nullptr;
  PKToolPaletteItem* m_selector = nullptr;
};

// A new custom tool palette window object with its setting header (its window
// is made by Create); null when memory ran out.
PKPaletteWindow* CreateCustomToolPalette();

}  // namespace PKTOOL
