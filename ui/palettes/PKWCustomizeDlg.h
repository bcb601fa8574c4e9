// The customise dialog of the custom tool palettes: a combo box chooses one of
// the user's settings, a list shows its buttons in order with a last "..."
// row (a new button goes before the selected row), and the menu and tool pages
// offer what can be added. Everything is edited in a working copy; OK writes
// every setting, then deletes the files of the deleted ones, and answers the
// chosen setting in the result fields.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWComboBox.h"
#include "KxWDialogImplT.h"
#include "KxWFlatButton.h"
#include "KxWTabCtrl.h"
#include "KxWindow.h"
#include "PKCustomizeSettings.h"
#include "PKMapResource.h"
#include "PKWCustomMenuTabDlg.h"
#include "PKWCustomToolTabDlg.h"

namespace PKTOOL {

class PKCustomToolPalette;
class PKToolManager;
class PKToolPaletteItem;

class PKWCustomizeDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : UINT { kTemplate = 658 };
  enum : int {
    kTab = 1340, kButtons = 1339, kAdd = 1330, kSeparator = 1331, kDelete = 1332, kUp = 1357, kDown = 1358,
    kSettings = 1346, kRename = 1333, kNew = 1334, kDeleteSetting = 1335
  };
  enum : uint32_t {
    kStringNewTitle = 8502, kStringRenameTitle = 8503, kStringMenuTab = 8700, kStringToolTab = 8701,
    kStringNewName = 8702, kStringSeparator = 8710, kStringNoItems = 8711, kStringUp = 8712, kStringDown = 8713,
    kStringNoFreeName = 8714
  };
  enum : uint32_t { kAlertReplace = 0xD2000078u, kAlertDeleteSetting = 0xD2000079u };
  enum : uint16_t { kBitmapDown = 710, kBitmapUp = 711 };

  // folder: the custom-data folder the settings live in.
  PKWCustomizeDlg(const KxFilePath& folder, PKToolManager& tools);
  ~PKWCustomizeDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- The controls' operations ----
  void AddItem();
  void AddSeparator();
  void DeleteItem();
  void MoveItemUp();
  void MoveItemDown();
  void RenameSetting();
  // 1 when a setting was made.
  int NewSetting();
  void DeleteSetting();
  void ShowSetting();
  void UpdateButtons();
  // The keys of the pages' lists (A adds, S adds a separator); true when
  // the key was one of them. The button list also moves and deletes.
  bool OnListKey(WPARAM key, bool buttonList);

  // ---- Questions, overridden by tests ----
  // The replace and delete questions; 1 for Yes.
  virtual int Ask(uint32_t alertId, const KxString& text);
  // The setting-name dialog; 1 for OK with name changed to the entered one.
  virtual int AskName(uint32_t titleId, KxString& name);
  // A notice with OK only.
  virtual void Tell(const KxString& text);

  // The row text of a button in the button list.
  static KxString ButtonRowText(PKToolPaletteItem& item);
  // "<dashes><separator word><dashes>" with count dashes each side.
  static KxString SeparatorRowText(int dashes);

  // Runs the dialog for the first custom tool palette; after OK the palette
  // reloads its settings and shows the chosen one. 1 after OK.
  static int Run(HWND owner);
  // Hands the result to the palette: reload, make it current, rebuild.
  static void ApplyToPalette(PKCustomToolPalette& palette, const CustomPaletteSetting& result);

  PKCustomizeSettings& Settings() { return m_settings; }
  PKWCustomMenuTabDlg& MenuPage() { return m_menuPage; }
  PKWCustomToolTabDlg& ToolPage() { return m_toolPage; }
  KxWTabCtrl& Tab() { return m_tab; }
  int CurrentSetting() const;
  int SelectedButtonRow() const;

  // The chosen setting: set by the caller before the dialog runs, answered
  // after OK.
  CustomPaletteSetting m_result;
  // What OK's write of the settings answered.
  PKCustomizeSettings::CommitResult m_commitResult = PKCustomizeSettings::kCommitted;

private:
  // Adds item (owned from now on) at row, or moves the button already
  // standing for it there when the user agrees; name names it in the question.
  void PlaceItem(PKToolPaletteItem* item, int row, const KxString& name);
  void SelectButtonRow(int row);
  // The selected button one row up (-1) or down (1), the selection following.
  void MoveItem(int step);

  PKWCustomMenuTabDlg m_menuPage;
  PKWCustomToolTabDlg m_toolPage;
  KxWTabCtrl m_tab;
  KxWFlatButton m_up;
  KxWFlatButton m_down;
  KxWComboBox m_combo;
  PKWCustomizeKeyList m_buttonList;
  PKCustomizeSettings m_settings;
  PKMapResource m_commands;
  KxFilePath m_folder;
  PKToolManager& m_tools;
};

}  // namespace PKTOOL
