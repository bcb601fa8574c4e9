#include "PKWCustomShortcutMenuTabDlg.h"

#include "PKAccelerator.h"
#include "PKAccelItem.h"
#include "PKApp.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_menu.h"

namespace PKTOOL {

namespace {

constexpr int kSeparatorLength = 51;

KxString CleanText(HMENU menu, UINT position) {
  char text[256] = "";
  ::GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  KxString out(text);
  StripMenuText(out);
  return out;
}

}  // namespace

PKWCustomShortcutMenuTabDlg::PKWCustomShortcutMenuTabDlg(UINT templateId)
    : PKWCustomShortcutTabBaseDlg(templateId) {}

PKWCustomShortcutMenuTabDlg::~PKWCustomShortcutMenuTabDlg() = default;

std::vector<int> PKWCustomShortcutMenuTabDlg::GetCategoryMenus() const {
  // File, story, edit, view, select, layer, ruler, filter, tone, material,
  // action, window, help.
  return {269, 301, 292, 293, 331, 294, 481, 581, 555, 613, 918, 470, 296};
}

void PKWCustomShortcutMenuTabDlg::FillCategories() {
  HWND list = ::GetDlgItem(m_hWnd, kCategories);
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  m_menus.clear();
  for (int id : GetCategoryMenus()) {
    HMENU bar = ::LoadMenuA(pkAppModule(), MAKEINTRESOURCEA(id));
    if (!bar) continue;
    const KxString title = CleanText(bar, 0);
    ::DestroyMenu(bar);
    ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)title.GetStr());
    m_menus.push_back(id);
  }
  ::SendMessageA(list, LB_SETCURSEL, 0, 0);
}

void PKWCustomShortcutMenuTabDlg::AddCommands(HMENU popup, const KxString& prefix) {
  HWND list = ::GetDlgItem(m_hWnd, kCommands);
  bool lastWasCommand = false;
  const int count = ::GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    const UINT state = ::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
    if (HMENU sub = ::GetSubMenu(popup, i)) {
      KxString inner(prefix);
      inner += CleanText(popup, static_cast<UINT>(i));
      inner += "/";
      AddCommands(sub, inner);
      continue;
    }
    if (state & MF_SEPARATOR) {
      // No separator row first or twice in a row.
      if (!lastWasCommand) continue;
      const KxString line(std::string(kSeparatorLength, '-').c_str());
      const LRESULT row = ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line.GetStr());
      ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), 0);
      lastWasCommand = false;
      continue;
    }
    const int32_t id = static_cast<int32_t>(::GetMenuItemID(popup, i));
    int32_t category = 0;
    if (id <= 0 || id == kRecentFilesPlaceholder || !m_map.GetCommandCategory(id, category)) continue;
    KxString text(prefix);
    text += CleanText(popup, static_cast<UINT>(i));
    const LRESULT row = ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text.GetStr());
    ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(id));
    lastWasCommand = true;
  }
}

void PKWCustomShortcutMenuTabDlg::FillCommands(int category) {
  ::SendDlgItemMessageA(m_hWnd, kCommands, LB_RESETCONTENT, 0, 0);
  if (category >= 0 && category < static_cast<int>(m_menus.size())) {
    HMENU bar = ::LoadMenuA(pkAppModule(), MAKEINTRESOURCEA(m_menus[category]));
    if (HMENU popup = bar ? ::GetSubMenu(bar, 0) : nullptr) AddCommands(popup, KxString());
    if (bar) ::DestroyMenu(bar);
  }
  ::SendDlgItemMessageA(m_hWnd, kCommands, LB_SETCURSEL, 0, 0);
  OnCommandChosen(SelectedRow(kCommands));
}

int32_t PKWCustomShortcutMenuTabDlg::SelectedCommand() const {
  return static_cast<int32_t>(RowData(kCommands, SelectedRow(kCommands)));
}

void PKWCustomShortcutMenuTabDlg::OnCommandChosen(int row) {
  ResetCapture();
  const int32_t command = static_cast<int32_t>(RowData(kCommands, row));
  const BOOL usable = row >= 0 && command != 0;
  ::EnableWindow(m_capture.GetHandle(), usable);
  ::EnableWindow(::GetDlgItem(m_hWnd, kClear), usable);
  KxString key;
  if (PKAccelItem* item = usable && m_table ? m_table->FindByCommand(command) : nullptr) item->GetKeyText(key);
  ::SetDlgItemTextA(m_hWnd, kCurrentKey, key.GetStr());
}

void PKWCustomShortcutMenuTabDlg::Assign(uint16_t keyCode, int16_t flags) {
  const int32_t command = SelectedCommand();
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
