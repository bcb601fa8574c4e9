/*
 * Runs the part of a shortcut page that does not depend on what its entries are: it routes the
 * control notifications, shows who holds a captured key and settles conflicts before a key changes
 * hands. A captured key goes to ShowHolder, which enables the assign button; a click there calls
 * the derived page's Assign, which asks CheckConflict before it writes to the table. The methods
 * share m_table, which SetTable supplies and which may be null, so each use tests it first.
 */
#include "PKWCustomShortcutTabBaseDlg.h"

#include <cstdio>

#include "PKAccelerator.h"
#include "PKAccelItem.h"
#include "PKPalettesTemplates.h"
#include "PKToolAppHost.h"
#include "PKToolKeyItem.h"
#include "PKToolKinds.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

PKWCustomShortcutTabBaseDlg::PKWCustomShortcutTabBaseDlg(UINT templateId) : m_templateId(templateId) {}

// Destroys the window while m_capture, which is bound to one of its controls, still exists;
// members are destroyed only after this body.
PKWCustomShortcutTabBaseDlg::~PKWCustomShortcutTabBaseDlg() { Destroy(); }

const PkDialogTemplate* PKWCustomShortcutTabBaseDlg::GetTemplate() { return LoadPalettesTemplate(m_templateId); }

void PKWCustomShortcutTabBaseDlg::BindControls() { RegisterControl(&m_capture, kCapture); }

// The categories must come first, since FillCommands(0) may look up the first of them.
int PKWCustomShortcutTabBaseDlg::OnInitDialog() {
  ShowHolderTexts(0);
  FillCategories();
  FillCommands(0);
  return 1;
}

int PKWCustomShortcutTabBaseDlg::SelectedRow(int list) const {
  return static_cast<int>(::SendDlgItemMessageA(m_hWnd, list, LB_GETCURSEL, 0, 0));
}

LPARAM PKWCustomShortcutTabBaseDlg::RowData(int list, int row) const {
  // Row -1, the list box's answer for no selection, gives 0, which callers read as no command or
  // kind.
  return row < 0 ? 0 : ::SendDlgItemMessageA(m_hWnd, list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
}

void PKWCustomShortcutTabBaseDlg::ShowHolderTexts(int show) {
  for (int id : {kHolderLabel, kHolder}) ::ShowWindow(::GetDlgItem(m_hWnd, id), show ? SW_SHOWNA : SW_HIDE);
}

void PKWCustomShortcutTabBaseDlg::ResetCapture() {
  ShowHolderTexts(0);
  ::SetWindowTextA(m_capture.GetHandle(), "");
  ::EnableWindow(::GetDlgItem(m_hWnd, kAssign), FALSE);
}

// Starts at kind 0 and then asks for the tool after the one just found, until the first comes
// round again. If kinds 3 and 7 share a key, the lookups give 3, 7 and 3, and the result is {3,
// 7}; a tool alone on its key follows itself and gives one entry.
std::vector<PKToolKeyItem*> PKWCustomShortcutTabBaseDlg::ToolsOfKey(uint16_t keyCode) const {
  std::vector<PKToolKeyItem*> tools;
  PKToolKeyItem* first = m_table ? m_table->FindNextToolForKey(keyCode, 0) : nullptr;
  for (PKToolKeyItem* item = first; item;) {
    tools.push_back(item);
    item = m_table->FindNextToolForKey(keyCode, item->m_toolKind);
    // The cycle ends where it began; a bound keeps a broken cycle finite.
    if (item == first || tools.size() > static_cast<size_t>(m_table->GetToolKeyCount())) break;
  }
  return tools;
}

KxString PKWCustomShortcutTabBaseDlg::ToolNames(const std::vector<PKToolKeyItem*>& tools) {
  KxString names;
  for (PKToolKeyItem* item : tools) {
    KxString name;
    GetToolKindDisplayName(name, item->m_toolKind, kToolKindWantName);
    if (!names.IsEmpty()) names += "\n";
    names += name;
  }
  return names;
}

// Looks for a command first, then for tools, and otherwise shows the unassigned text. Tools count
// only for a key without modifiers, and only when the capture edit accepts plain keys.
void PKWCustomShortcutTabBaseDlg::ShowHolder() {
  if (!m_table) return;
  const uint16_t key = m_capture.GetCapture().m_keyCode;
  const int16_t flags = m_capture.GetCapture().m_flags;
  KxString holder;
  KxString path;
  // An owner whose command has no path in the menus is not shown as a holder; the search goes on
  // to the tools.
  if (PKAccelItem* owner = m_table->FindByKey(key, flags);
      owner && m_map.GetMenuPath(path, owner->m_commandId, pkGetToolAppHost()->GetMenuModule())) {
    holder = path;
  } else if (flags == 0 && (m_capture.keyMode & KxWShortcutEdit::kPlainKeys) && !ToolsOfKey(key).empty()) {
    holder = ToolNames(ToolsOfKey(key));
  } else {
    LoadPalettesString(holder, kStringUnassigned);
  }
  ::SetDlgItemTextA(m_hWnd, kHolder, holder.GetStr());
  // Key code 0 means nothing was captured, so there is nothing to assign and no holder to show.
  if (key == 0) {
    ::EnableWindow(::GetDlgItem(m_hWnd, kAssign), FALSE);
    ShowHolderTexts(0);
  } else if (m_capture.IsValid()) {
    ::EnableWindow(::GetDlgItem(m_hWnd, kAssign), TRUE);
    ShowHolderTexts(1);
  }
}

int PKWCustomShortcutTabBaseDlg::Ask(const KxString& text) {
  return ::MessageBoxA(m_hWnd, text.GetStr(), "", MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

// Returns 1 when the caller may write the key and 0 when the user declines or there is no table.
// Callers pass 0 for whichever of commandId and toolKind does not apply. On a Yes, the old holder
// is already out of the table on return.
int PKWCustomShortcutTabBaseDlg::CheckConflict(int32_t commandId, int32_t toolKind, uint16_t keyCode,
                                               int16_t flags) {
  if (!m_table) return 0;
  KxString format;
  LoadPalettesString(format, kStringReplace);
  auto question = [&](const KxString& key, const KxString& holder) {
    char text[1024];
    // A longer question is cut to 1023 characters and the terminator.
    snprintf(text, sizeof text, format.GetStr(), key.GetStr(), holder.GetStr());
    return Ask(KxString(text));
  };
  if (PKAccelItem* owner = m_table->FindByKey(keyCode, flags)) {
    KxString path;
    HMODULE menus = pkGetToolAppHost()->GetMenuModule();
    // No question when the key is already this command's own, or when its owner has no menu path
    // to name; that owner's entry stays in the table.
    if (owner->m_commandId == commandId || !m_map.GetMenuPath(path, owner->m_commandId, menus)) return 1;
    KxString key;
    owner->GetKeyText(key);
    if (!question(key, path)) return 0;
    m_table->RemoveItemAt(m_table->IndexOfItem(owner));
    return 1;
  }
  // Tools hold only plain keys, so a modifier rules out a clash with them. A tool may share its
  // key with other tools, so it passes here too.
  if (flags != 0 || toolKind != 0 || commandId == 0) return 1;
  // A command takes a plain key from the tools that use it.
  const std::vector<PKToolKeyItem*> tools = ToolsOfKey(keyCode);
  if (tools.empty()) return 1;
  KxString key;
  tools.front()->AppendKeyText(key);
  if (!question(key, ToolNames(tools))) return 0;
  // Kinds are noted before the first removal and each item is looked up again, because removing
  // one entry may invalidate the pointers in tools.
  std::vector<int32_t> kinds;
  for (PKToolKeyItem* item : tools) kinds.push_back(item->m_toolKind);
  for (int32_t kind : kinds)
    if (PKToolKeyItem* item = m_table->FindToolKey(kind)) m_table->RemoveToolKeyAt(m_table->IndexOfToolKey(item));
  return 1;
}

void PKWCustomShortcutTabBaseDlg::RestoreAll() {
  KxString text;
  LoadPalettesString(text, kStringRestoreAll);
  if (!m_table || !Ask(text)) return;
  m_table->Reset();
  // Choosing the current category again redraws the page from the reset table.
  OnCategoryChosen(SelectedRow(kCategories));
}

int PKWCustomShortcutTabBaseDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                                      DWORD mapId) {
  // Returning 0 marks a message as not handled here; only the notifications matched below set the
  // result and return 1.
  if (mapId != 0 || message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kCapture && code == KxWShortcutEdit::kCaptured)
    ShowHolder();
  else if (id == kCommands && code == LBN_SELCHANGE)
    OnCommandChosen(SelectedRow(kCommands));
  else if (id == kCategories && code == LBN_SELCHANGE)
    OnCategoryChosen(SelectedRow(kCategories));
  else if (id == kAssign && code == BN_CLICKED)
    Assign(m_capture.GetCapture().m_keyCode, m_capture.GetCapture().m_flags);
  else if (id == kClear && code == BN_CLICKED)
    ClearKey();
  else if (id == kRestoreAll && code == BN_CLICKED)
    RestoreAll();
  else
    return 0;
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
