/*
 * Lists tool kinds and drawing colours in the category list and gives each a plain key in m_table.
 * Each row carries its kind as item data, with 0 for the separator, and the selected kind is read
 * back from there whenever a key is shown, assigned or cleared. There is no command list on this
 * page, so OnCategoryChosen does the work that choosing a command does on the menu page.
 */
#include "PKWCustomShortcutToolTabDlg.h"

#include <string>

#include "PKAccelerator.h"
#include "PKPalettesTemplates.h"
#include "PKToolKeyItem.h"
#include "PKToolKinds.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteWindows.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

PKWCustomShortcutToolTabDlg::PKWCustomShortcutToolTabDlg() : PKWCustomShortcutTabBaseDlg(kTemplate) {
  // Tool keys are plain keys: the modifiers are never read.
  m_capture.keyMode = KxWShortcutEdit::kPlainKeys;
}

PKWCustomShortcutToolTabDlg::~PKWCustomShortcutToolTabDlg() = default;

std::vector<int> PKWCustomShortcutToolTabDlg::GetToolKinds() const {
  std::vector<int> kinds;
  // Without a main palette the list of kinds is empty, and the page offers just the separator and
  // the colours.
  if (PKToolPaletteBase* main = PKToolPaletteWindows::MainPalette()) main->CollectToolKinds(kinds);
  return kinds;
}

void PKWCustomShortcutToolTabDlg::FillCategories() {
  HWND list = ::GetDlgItem(m_hWnd, kCategories);
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  auto add = [&](const KxString& text, int kind) {
    const LRESULT row = ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text.GetStr());
    ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), kind);
  };
  for (int kind : GetToolKinds()) {
    KxString name;
    GetToolKindDisplayName(name, kind, kToolKindWantName);
    add(name, kind);
  }
  // Kind 0 makes the separator inert: it shows no key, and Assign and ClearKey change nothing
  // while it is selected.
  add(KxString(std::string(kSeparatorLength, '-').c_str()), 0);
  // String and kind numbers run in step: for i = 2 the name is string 5332 and the kind is 49.
  for (int i = 0; i < kColorCount; ++i) {
    KxString name;
    LoadPalettesString(name, kFirstColorString + i);
    add(name, kFirstColorKind + i);
  }
  ::SendMessageA(list, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the first row's key has to be shown by a direct call.
  OnCategoryChosen(0);
}

int32_t PKWCustomShortcutToolTabDlg::SelectedKind() const {
  return static_cast<int32_t>(RowData(kCategories, SelectedRow(kCategories)));
}

void PKWCustomShortcutToolTabDlg::OnCategoryChosen(int row) {
  ResetCapture();
  KxString key;
  const int32_t kind = static_cast<int32_t>(RowData(kCategories, row));
  if (PKToolKeyItem* item = kind && m_table ? m_table->FindToolKey(kind) : nullptr) item->AppendKeyText(key);
  ::SetDlgItemTextA(m_hWnd, kCurrentKey, key.GetStr());
}

void PKWCustomShortcutToolTabDlg::Assign(uint16_t keyCode, int16_t flags) {
  const int32_t kind = SelectedKind();
  // Command id 0 tells CheckConflict that a tool wants the key, so it asks only about a command
  // that holds it.
  if (!kind || !m_table || !CheckConflict(0, kind, keyCode, flags)) return;
  PKToolKeyItem* item = m_table->FindToolKey(kind);
  if (!item)
    m_table->AddToolKey(kind, keyCode);
  else if (keyCode != 0)
    item->Set(kind, keyCode);
  else
    m_table->RemoveToolKeyAt(m_table->IndexOfToolKey(item));
  OnCategoryChosen(SelectedRow(kCategories));
}

void PKWCustomShortcutToolTabDlg::ClearKey() {
  const int32_t kind = SelectedKind();
  if (PKToolKeyItem* item = kind && m_table ? m_table->FindToolKey(kind) : nullptr)
    m_table->RemoveToolKeyAt(m_table->IndexOfToolKey(item));
  OnCategoryChosen(SelectedRow(kCategories));
}

}  // namespace PKTOOL
