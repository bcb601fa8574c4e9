// The custom tool palette: shows one of the user's custom palette settings
// (a "tps" file in the custom-data folder) behind a fixed setting selector,
// remembers which one in the preferences, and writes the setting back at once
// when a tool button of it changes.
#pragma once

#include <vector>

#include "PKCustomPaletteFile.h"
#include "PKToolPaletteBase.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKCmdUI;
class PKMapResource;

class PKCustomToolPalette : public PKToolPaletteBase {
public:
  enum { kFlagSelector = 1 };

  PKCustomToolPalette();
  ~PKCustomToolPalette() override;

  KxRect GetDefaultRect() const override { return KxRect(0, 0, 100, 200); }
  // The selector and its separator, then the current setting's items; 0 when
  // the setting's file could not be read (only the selector stays).
  int BuildItems(const char* setting) override;
  // Also updates the drawing-colour choices and shows the selection on the
  // main tool palette.
  int ActivateTool(PKTool* tool) override;
  int RefreshToolButton(PKTool* tool) override;
  int RemoveToolFromButton(PKTool* removed, PKTool* holder) override;

  // The current entry of the settings list, or an empty name and path.
  void GetCurrentSetting(CustomPaletteSetting& out) const;
  // Lists the custom-data folder again and makes the entry with record's
  // path current; without one the first entry (record takes its name and
  // path), with no entry at all record is emptied.
  void ReloadSettings(CustomPaletteSetting& record);
  // Rebuilds with entry index of the settings list and makes it current.
  void ChooseSetting(int index);
  // Writes the current entry's file from the editable items.
  int SaveCurrentSetting();
  void ReadPreferences(KxPreferenceFile& file);
  void WritePreferences(KxPreferenceFile& file) const;
  // Enables and checks the menu command buttons as their commands' states
  // are now; a button of no known menu keeps its state.
  void RefreshMenuItems();
  // The command-state group of a main-menu popup's resource id (0: none).
  static int MenuGroupOfPopup(int menuId);

  // ---- What the palette needs of the program ----
  virtual KxFilePath GetCustomDataFolder() const;
  virtual const PKMapResource& GetCommandMap() const;
  virtual void ShowAlert(uint32_t alertId, const KxString& text1, const KxString& text2);
  virtual void UpdateColorSet();
  // The kind of the top document window (1 story, 2 page), 0 without one.
  virtual uint32_t TopDocumentKind() const;
  // The application fills the states of a command-state group's commands.
  virtual void UpdateCommandStates(PKCmdUI& ui, int group);
  // A press on a header button: the setting list (10) or the menu (11); the
  // window shows them.
  virtual void OnHeaderButton(int id) {}

  const std::vector<CustomPaletteSetting>& GetSettings() const { return settings; }
  int GetCurrentIndex() const { return currentIndex; }
  CustomPaletteSetting current;
  int32_t flags = kFlagSelector;

private:
  std::vector<CustomPaletteSetting> settings;
  int32_t currentIndex = -1;
};

}  // namespace PKTOOL
