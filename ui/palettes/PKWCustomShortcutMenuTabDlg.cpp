/*
 * Fills the category and command lists from menu resources and edits the shortcut of the selected
 * command in m_table. m_menus keeps the ids of the listed menus in row order, so a category row
 * indexes it directly, and a command row carries its command id as item data. Assigning and
 * clearing use that id to find the accelerator entry again. Both then run OnCommandChosen, so the
 * shown key and the capture edit follow the table.
 */
#include "PKWCustomShortcutMenuTabDlg.h"

#include <string>

#include "PKAccelerator.h"
#include "PKAccelItem.h"
#include "PKMenuCommandRows.h"
#include "PKToolAppHost.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_menu.h"

namespace PKTOOL {

namespace {
constexpr int kSeparatorLength = 51;
}  // namespace

PKWCustomShortcutMenuTabDlg::PKWCustomShortcutMenuTabDlg(UINT templateId)
    : PKWCustomShortcutTabBaseDlg(templateId) {}

PKWCustomShortcutMenuTabDlg::~PKWCustomShortcutMenuTabDlg() = default;

std::vector<int> PKWCustomShortcutMenuTabDlg::GetCategoryMenus() const { return CustomizeCategoryMenus(); }

void PKWCustomShortcutMenuTabDlg::FillCategories() {
  HWND list = ::GetDlgItem(m_hWnd, kCategories);
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  m_menus.clear();
  for (int id : GetCategoryMenus()) {
    KxString title;
    // A menu without a title gets neither a row nor an entry in m_menus, so the two stay aligned:
    // if the second of three menus fails, row 1 and m_menus[1] both mean the third.
    if (!GetMenuCategoryTitle(title, id, pkGetToolAppHost()->GetMenuModule())) continue;
    ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)title.GetStr());
    m_menus.push_back(id);
  }
  ::SendMessageA(list, LB_SETCURSEL, 0, 0);
}

void PKWCustomShortcutMenuTabDlg::FillCommands(int category) {
  ::SendDlgItemMessageA(m_hWnd, kCommands, LB_RESETCONTENT, 0, 0);
  // A row of -1 (nothing selected) or one past the loaded menus leaves the command list empty.
  if (category >= 0 && category < static_cast<int>(m_menus.size())) {
    HWND list = ::GetDlgItem(m_hWnd, kCommands);
    const KxString separator(std::string(kSeparatorLength, '-').c_str());
    HMODULE menus = pkGetToolAppHost()->GetMenuModule();
    for (const PKMenuCommandRow& row : CollectMenuCommandRows(m_menus[category], menus, m_map, separator)) {
      const LRESULT at = ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)row.text.GetStr());
      ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(row.commandId));
    }
  }
  ::SendDlgItemMessageA(m_hWnd, kCommands, LB_SETCURSEL, 0, 0);
  // Runs for an empty list too: SelectedRow then gives -1, which blanks the key text and disables
  // capture and clear.
  OnCommandChosen(SelectedRow(kCommands));
}

int32_t PKWCustomShortcutMenuTabDlg::SelectedCommand() const {
  return static_cast<int32_t>(RowData(kCommands, SelectedRow(kCommands)));
}

void PKWCustomShortcutMenuTabDlg::OnCommandChosen(int row) {
  ResetCapture();
  const int32_t command = static_cast<int32_t>(RowData(kCommands, row));
  // Item data 0 means the row has no command to give a key to.
  const BOOL usable = row >= 0 && command != 0;
  ::EnableWindow(m_capture.GetHandle(), usable);
  ::EnableWindow(::GetDlgItem(m_hWnd, kClear), usable);
  KxString key;
  if (PKAccelItem* item = usable && m_table ? m_table->FindByCommand(command) : nullptr) item->GetKeyText(key);
  ::SetDlgItemTextA(m_hWnd, kCurrentKey, key.GetStr());
}

void PKWCustomShortcutMenuTabDlg::Assign(uint16_t keyCode, int16_t flags) {
  const int32_t command = SelectedCommand();
  // CheckConflict may remove entries from the table, so the command's own entry is looked up only
  // after it.
  if (!command || !m_table || !CheckConflict(command, 0, keyCode, flags)) return;
  PKAccelItem* item = m_table->FindByCommand(command);
  if (!item)
    m_table->AddShortcut(command, keyCode, flags);
  else if (keyCode != 0)
    item->Set(command, keyCode, flags);
  else
    m_table->RemoveItemAt(m_table->IndexOfItem(item));
  OnCommandChosen(SelectedRow(kCommands));
}

void PKWCustomShortcutMenuTabDlg::ClearKey() {
  const int32_t command = SelectedCommand();
  if (PKAccelItem* item = command && m_table ? m_table->FindByCommand(command) : nullptr)
    m_table->RemoveItemAt(m_table->IndexOfItem(item));
  OnCommandChosen(SelectedRow(kCommands));
}

}  // namespace PKTOOL
