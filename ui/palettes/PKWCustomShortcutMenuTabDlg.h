// The menu page of the shortcut dialog: the main menus as categories, each
// category's commands (sub-menu commands with their sub-menu's name before a
// "/"), and the command's first shortcut.
#pragma once

#include <vector>

#include "PKCommandTable.h"
#include "PKWCustomShortcutTabBaseDlg.h"

namespace PKTOOL {

class PKWCustomShortcutMenuTabDlg : public PKWCustomShortcutTabBaseDlg {
public:
  enum : UINT { kTemplate = 951 };
  enum : int32_t { kRecentFilesPlaceholder = kCmdRecentFilesPlaceholder };

  PKWCustomShortcutMenuTabDlg() : PKWCustomShortcutMenuTabDlg(kTemplate) {}
  ~PKWCustomShortcutMenuTabDlg() override;

  void FillCategories() override;
  void FillCommands(int category) override;
  void OnCategoryChosen(int row) override { FillCommands(row); }
  void OnCommandChosen(int row) override;
  void Assign(uint16_t keyCode, int16_t flags) override;
  void ClearKey() override;
  // The menu resources whose popups are the categories.
  virtual std::vector<int> GetCategoryMenus() const;

protected:
  explicit PKWCustomShortcutMenuTabDlg(UINT templateId);

private:
  int32_t SelectedCommand() const;

  std::vector<int> m_menus;  // the categories' menus that could be loaded
};

}  // namespace PKTOOL
