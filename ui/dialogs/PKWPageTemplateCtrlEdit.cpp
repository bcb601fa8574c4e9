// The template browser's editing of the library in place: new folders and
// templates, a template's settings, renaming, deleting, copying and moving
// (by the clipboard or by dragging). Everything stays inside the template
// libraries, and page files are rewritten in one step.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxFindFile.h"
#include "KxString.h"
#include "KxWaitCursor.h"
#include "PKCaughtException.h"
#include "PKDialogsModule.h"
#include "PKPageDocument.h"
#include "PKPageTemplateFolder.h"
#include "PKPageTemplateItem.h"
#include "PKWPageTemplateCtrl.h"
#include "PKWPageTemplateDlg.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// String number of a new folder's base name; NewFolder adds a counter to it when the name is
// taken.
constexpr uint32_t kTextNewFolder = 3;
}  // namespace

// Looks at the two low bits of the selected folder's kind, so kinds 1, 2 and 3 give 0, as does
// having no folder selected. Deleting, copying and dragging test bit 1 alone, so a kind 2 folder
// can be emptied but not added to.
int PKWPageTemplateCtrl::IsWritable() {
  const PKPageTemplateFolder* folder = SelectedFolder();
  return folder && (folder->kind & 3) == 0 ? 1 : 0;
}

// Works from the disk outwards: the folder is created first, then its list entry, then its tree
// node. The label editor opens last, so the name the user types arrives through OnEndLabelEdit as
// an ordinary rename.
void PKWPageTemplateCtrl::NewFolder() {
  PKPageTemplateFolder* current = SelectedFolder();
  if (!current || !IsWritable()) return;
  // 1.
  KxString base;
  LoadDialogsString(base, kTextNewFolder);
  KxString name = base;
  KxFilePath folder(current->folder);
  folder += name;
  // The path is rebuilt from the parent on each round because += lengthens it. If the base name
  // and "(1)" exist, the loop stops at "(2)".
  for (int n = 1; folder.IsExistence(); ++n) {
    name.Format("%s (%d)", base.GetStr(), n);
    folder = current->folder;
    folder += name;
  }
  // 2.
  try {
    folder.CreateFolder();
  } catch (...) {
    // Neither the list nor the tree has been changed yet, so there is nothing to take back.
    pkAlertCaughtException(m_hWnd);
    return;
  }
  auto item = std::make_unique<PKPageTemplateItem>();
  item->Init(folder);
  // The entry carries its folder's kind because the label editing handlers test the entry's own
  // bits, not those of the shown folder.
  item->m_nKind = static_cast<int16_t>(current->kind);
  HWND list = m_list.GetHandle();
  // Ownership of the entry passes to AppendEntry, so item must not be used below. A negative
  // result means there is no row to edit.
  const int at = AppendEntry(std::move(item));
  if (at < 0) return;
  HTREEITEM selected = m_tree.GetSelectedItem();
  AddFolderNode(folder, selected, current->kind);
  TVITEMA children{};
  // Declares that the parent has children, so the tree draws its expand button even if this is the
  // first subfolder.
  children.mask = TVIF_CHILDREN;
  children.hItem = selected;
  children.cChildren = 1;
  m_tree.SetItem(&children);
  // 3.
  ::SetFocus(list);
  ::SendMessageA(list, LVM_EDITLABELA, (WPARAM)at, 0);
}

// Asks for the settings first and touches the disk only after OK. The new page is saved in a
// numbered folder of its own, and the list entry is then read back from that folder.
void PKWPageTemplateCtrl::NewTemplate() {
  PKPageTemplateFolder* current = SelectedFolder();
  if (!current || !IsWritable()) return;
  // 1, 2.
  PKPageInfo info;
  // With the filter on, the dialog starts from the filter's page and its size cannot be edited.
  // Without it, a default page is offered and the size is open.
  if (m_bFilter) info = m_filter;
  PKWPageTemplateDlg dialog(info, 0, m_bFilter ? 0 : 1);
  if (dialog.DoModal(::GetParent(m_hWnd)) != IDOK) return;
  // 3.
  KxFilePath folder;
  try {
    KxWaitCursor wait;
    folder.GetSequencialFilePath(current->folder, 4, "", "page");
    folder.CreateFolder();
    PKPageDocument doc;
    doc.SetupNewPage(dialog.m_pageInfo);
    doc.SetNoThumbnail(1);
    KxFilePath page(folder);
    page += "page.qpg";
    if (doc.OnSaveDocument(&page) != 1) return;
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
    return;
  }
  // 4.
  auto item = std::make_unique<PKPageTemplateItem>();
  // Load is given only the folder, so the entry shows what was really saved rather than what the
  // dialog held.
  if (!item->Load(folder)) return;
  item->m_nKind = static_cast<int16_t>(current->kind);
  HWND list = m_list.GetHandle();
  // A zero state under the selected mask, sent to row -1, deselects every row, which leaves the
  // new template as the sole selection.
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED;
  ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
  // The row index returned here is used to select, focus and scroll to the entry; a negative one
  // ends the method.
  const int at = AppendEntry(std::move(item));
  if (at < 0) return;
  LVITEMA state{};
  state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)at, (LPARAM)&state);
  ::SendMessageA(list, LVM_ENSUREVISIBLE, (WPARAM)at, FALSE);
  ::SetFocus(list);
  Notify();
}

// Handles templates with loaded page settings only; plain folders fall out at the first test.
void PKWPageTemplateCtrl::EditTemplate() {
  PKPageTemplateItem* item = GetFocusedItem();
  if (!item || !item->IsTemplate() || !item->m_pPageInfo) return;
  // Entries with either low bit set still open, so that their settings can be looked at, but even
  // an OK then returns before the file is written.
  const int readOnly = (item->m_nKind & 3) != 0;
  // 1.
  PKWPageTemplateDlg dialog(*item->m_pPageInfo, readOnly, 0);
  dialog.m_pThumbnail = m_pThumbnail;
  if (dialog.DoModal(::GetParent(m_hWnd)) != IDOK || readOnly) return;
  // 2. The page file is rewritten in one step before the entry takes the change.
  try {
    PKPageDocument::ReplacePageInfoInFile(dialog.m_pageInfo, item->m_pageFile);
  } catch (...) {
    // The entry still holds its old settings at this point and so goes on matching what it showed
    // before the failed write.
    pkAlertCaughtException(m_hWnd);
    return;
  }
  *item->m_pPageInfo = dialog.m_pageInfo;
  ::InvalidateRect(m_list.GetHandle(), nullptr, TRUE);
  Notify();
}

// The list view reads a nonzero answer as a refusal, so entries with either low bit set, and rows
// without an entry, never open the label editor.
int PKWPageTemplateCtrl::OnBeginLabelEdit(const NMLVDISPINFOA& info) {
  const auto* item = reinterpret_cast<const PKPageTemplateItem*>(info.item.lParam);
  return !item || (item->m_nKind & 3) != 0 ? 1 : 0;
}

// The list view passes a null text when the user cancels the edit; that and an empty name leave
// everything as it was. Otherwise the folder is renamed on disk first and the tree follows.
void PKWPageTemplateCtrl::OnEndLabelEdit(const NMLVDISPINFOA& info) {
  auto* item = reinterpret_cast<PKPageTemplateItem*>(info.item.lParam);
  if (!item || (item->m_nKind & 3) != 0 || !info.item.pszText || !info.item.pszText[0]) return;
  // Copied before Rename changes m_folder, because the tree node still carries the old path and
  // can be found only by it.
  const KxFilePath oldFolder = item->m_folder;
  try {
    if (!item->Rename(info.item.pszText)) return;
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
    return;
  }
  if (!item->IsTemplate()) {
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (HTREEITEM node = selected ? FindFolderNode(oldFolder, selected, 0) : nullptr) {
      auto* record = reinterpret_cast<PKPageTemplateFolder*>(m_tree.GetItemData(node));
      // The path is read back from the entry instead of being built from the typed text, so the
      // tree and the list agree on whatever Rename settled on.
      record->folder = item->m_folder;
      KxString text;
      item->m_folder.GetFileName(text);
      TVITEMA change{};
      change.mask = TVIF_TEXT;
      change.hItem = node;
      change.pszText = const_cast<char*>(text.GetStr());
      m_tree.SetItem(&change);
      ::SendMessageA(m_tree.GetHandle(), TVM_SORTCHILDREN, 0, (LPARAM)selected);
    }
  }
  ::InvalidateRect(m_list.GetHandle(), nullptr, TRUE);
}

// Asks once for the whole selection, then removes rows and folders one by one. Only kind bit 1
// blocks this, so it is less strict than IsWritable.
void PKWPageTemplateCtrl::DeleteSelected() {
  const PKPageTemplateFolder* current = SelectedFolder();
  if (!current || (current->kind & 1)) return;
  HWND list = m_list.GetHandle();
  // 1.
  const int count = (int)::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0);
  if (count <= 0) return;
  // 2.
  const int first = (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
  const PKPageTemplateItem* firstItem = ItemAt(first);
  KxAlert alert;
  // The question names the entry only when it is a single template; several entries or a plain
  // folder get the general wording.
  if (count == 1 && firstItem && firstItem->IsTemplate()) {
    KxString name;
    firstItem->GetDisplayName(name);
    alert.SetAlertID(kAlertDeleteTemplate, 0, name.GetStr());
  } else {
    alert.SetAlertID(kAlertDeleteItems, 0);
  }
  if (alert.doAlert(m_hWnd) != IDYES) return;
  // 3. Each folder deleted lies directly in the shown folder.
  {
    KxWaitCursor wait;
    HTREEITEM selected = m_tree.GetSelectedItem();
    // The search restarts from the top each time because deleting a row shifts those below. With
    // rows 2 and 5 selected, row 2 goes first and the old row 5 is then found as row 4. Each pass
    // removes the row it found, so the loop ends.
    for (int i; (i = (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED)) >= 0;) {
      PKPageTemplateItem* item = ItemAt(i);
      // The path and the type are copied out now, as item is not touched again once its row has
      // been deleted.
      KxFilePath folder = item ? item->m_folder : KxFilePath();
      const bool plain = item && !item->IsTemplate();
      ::SendMessageA(list, LVM_DELETEITEM, (WPARAM)i, 0);
      KxFilePath parent;
      folder.GetFolderPath(parent);
      // This keeps deletion on disk to direct children of the shown folder. An entry with an empty
      // path or another parent loses its row and nothing else.
      if (folder.IsEmpty() || !(parent == current->folder)) continue;
      folder.Delete(0);
      if (plain && selected)
        if (HTREEITEM node = FindFolderNode(folder, selected, 0)) m_tree.DeleteItem(node);
    }
  }
  // 4.
  const int left = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  // If the focused row was deleted, the focus goes to the last row: with 4 left, to row 3.
  // Renaming, copying and the context menu all depend on a focused entry.
  if (left > 0 && ::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED) < 0) {
    LVITEMA focus{};
    focus.state = focus.stateMask = LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)(left - 1), (LPARAM)&focus);
  }
  Notify();
}

// Remembers folder paths in a list of this control, not on the system clipboard. No file is read
// until Paste, so a folder that has gone by then is skipped there.
void PKWPageTemplateCtrl::CopySelected(int cut) {
  const PKPageTemplateFolder* current = SelectedFolder();
  if (!current || (current->kind & 1)) return;
  HWND list = m_list.GetHandle();
  // Returns before the clear below, so a copy without a focused entry keeps the previous paths.
  if (::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED) < 0) return;
  m_clipboard.clear();
  // The search begins after the row it is given, so starting at -1 includes row 0 and no row is
  // found twice.
  for (int i = -1; (i = (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) >= 0;)
    if (const PKPageTemplateItem* item = ItemAt(i)) m_clipboard.push_back(item->m_folder);
  // This flag alone makes Paste a move. It is set before MarkCutEntries so that the marks follow
  // the new state.
  m_bCutPending = cut ? 1 : 0;
  MarkCutEntries();
}

namespace {

// The folder's own name in the target, or "name (n)" while that is taken.
KxFilePath FreeNameIn(const KxFilePath& target, const KxString& name) {
  // Only finds a name and creates nothing; CopyFolderInto makes the folder. With "Art" and "Art
  // (1)" present, the result is "Art (2)".
  KxFilePath destination(target);
  destination += name;
  for (int n = 1; destination.IsExistence(); ++n) {
    KxString numbered;
    numbered.Format("%s (%d)", name.GetStr(), n);
    destination = target;
    destination += numbered;
  }
  return destination;
}

// Whether folder is inside, or is, the possible ancestor.
bool IsWithin(const KxFilePath& folder, const KxFilePath& ancestor) {
  // Climbs from the folder towards the root, comparing at each step. C:\lib\a\b is within C:\lib\a
  // after one step up, and a folder is within itself at step zero.
  KxFilePath walk(folder);
  for (int depth = 0; depth < 256 && !walk.IsEmpty(); ++depth) {
    if (walk == ancestor) return true;
    KxFilePath parent;
    walk.GetFolderPath(parent);
    // A root that is its own parent would repeat for ever, so the climb stops here; the depth
    // limit bounds it in any other case.
    if (parent == walk) break;
    walk = parent;
  }
  return false;
}

// Copies every entry of the source that is not hidden into the destination.
void CopyContents(const KxFilePath& destination, const KxFilePath& source) {
  // Walks one level only. Subfolders are handed to CopyFolder whole, so the hidden test in this
  // loop sees just the source's own entries. The destination must already exist.
  KxFindFile find;
  for (bool more = find.First(source); more; more = find.Next()) {
    if (find.IsHidden() || find.IsParentFolder()) continue;
    KxString name;
    find.GetName(name);
    if (name == "." || name == "..") continue;
    KxFilePath from(source), to(destination);
    from += name;
    to += name;
    if (find.IsFolder()) KxFilePath::CopyFolder(to, from, 1);
    else KxFilePath::CopyFileA(to, from, 1);
  }
}

// Copies a template or plain folder into the target: a template as the next
// numbered template folder, a plain folder under a free name of its own.
// Empty when the target lies inside the folder, which never goes into itself.
KxFilePath CopyFolderInto(const KxFilePath& target, const KxFilePath& source, bool isTemplate) {
  // The callers read an empty result as "not copied" and then leave the source alone, which
  // matters when they are moving.
  KxFilePath destination;
  if (isTemplate) {
    destination.GetSequencialFilePath(target, 4, "", "page");
  } else {
    // Without this test the new folder would be created inside the very tree being copied. Equal
    // paths count as within, so a folder pasted into itself is refused too.
    if (IsWithin(target, source)) return KxFilePath();
    KxString name;
    source.GetFileName(name);
    destination = FreeNameIn(target, name);
  }
  // Made before the contents are copied, since they go straight into it.
  destination.CreateFolder();
  CopyContents(destination, source);
  return destination;
}

// GetAsyncKeyState reports the physical buttons, so with swapped buttons the one that drags is the
// right one.
int PrimaryButton() { return ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

}  // namespace

// The record is allocated here and handed to InsertFolder for the node to carry. Siblings are
// sorted afterwards, so inserting at the end does not fix the final position.
void PKWPageTemplateCtrl::AddFolderNode(const KxFilePath& folder, HTREEITEM parent, int kind) {
  auto* record = new PKPageTemplateFolder;
  record->folder = folder;
  record->kind = kind;
  InsertFolder(record, parent, TVI_LAST);
  ::SendMessageA(m_tree.GetHandle(), TVM_SORTCHILDREN, 0, (LPARAM)parent);
}

// Copies each remembered folder into the shown one, adds its row and, for a plain folder, its
// node. A cut source is deleted last, once its copy has succeeded.
void PKWPageTemplateCtrl::Paste() {
  PKPageTemplateFolder* current = SelectedFolder();
  if (!current || !IsWritable() || m_clipboard.empty()) return;
  // 1. A cut into the folder it came from changes nothing.
  KxFilePath firstParent;
  // Checking the first path is enough, since CopySelected takes all of them from one shown list.
  m_clipboard.front().GetFolderPath(firstParent);
  if (m_bCutPending && firstParent == current->folder) return;
  HTREEITEM selected = m_tree.GetSelectedItem();
  try {
    KxWaitCursor wait;
    for (const KxFilePath& source : m_clipboard) {
      if (!source.IsExistence()) continue;
      const bool isTemplate = IsPageTemplateFolder(source);
      const KxFilePath destination = CopyFolderInto(current->folder, source, isTemplate);
      // A folder that would land inside itself is skipped before the deletion below, so a cut
      // leaves it where it was.
      if (destination.IsEmpty()) continue;
      auto item = std::make_unique<PKPageTemplateItem>();
      item->Init(destination);
      // The kind comes from the target, not the source, so a copy taken from a read-only library
      // can be renamed here.
      item->m_nKind = static_cast<int16_t>(current->kind);
      AppendEntry(std::move(item));
      if (!isTemplate && selected) {
        AddFolderNode(destination, selected, current->kind);
        if (m_bCutPending)
          if (HTREEITEM old = FindFolderNode(source, nullptr, 1)) m_tree.DeleteItem(old);
      }
      // Reached only when the copy did not throw. The delete is called on a temporary because
      // source is a const reference.
      if (m_bCutPending) KxFilePath(source).Delete(0);
    }
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
  }
  // 3.
  if (m_bCutPending) {
    m_clipboard.clear();
    m_bCutPending = 0;
  }
  MarkCutEntries();
  Notify();
}

// The caller owns the returned menu and must destroy it. Item states are worked out afresh on each
// call from the selection, the focus and the remembered paths.
HMENU PKWPageTemplateCtrl::BuildContextMenu() {
  HMENU menu = ::LoadMenuA(pkDialogsModule(), MAKEINTRESOURCEA(kContextMenuId));
  if (!menu) return nullptr;
  const PKPageTemplateFolder* current = SelectedFolder();
  const PKPageTemplateItem* focused = GetFocusedItem();
  // Two levels of permission: with kind 2, cut, copy and delete are enabled while rename, paste
  // and the new commands are greyed.
  const bool writable = IsWritable() != 0, notDefault = current && !(current->kind & 1);
  const struct {
    int id;
    bool on;
  } states[] = {
      {kMenuSettings, focused && focused->IsTemplate()},
      {kMenuRename, writable && focused},
      {kCutCommand, notDefault && focused},
      {kCopyCommand, notDefault && focused},
      {kPasteCommand, writable && !m_clipboard.empty()},
      {kMenuNewTemplate, writable},
      {kMenuNewFolder, writable},
      {kMenuDelete, notDefault && focused},
      {kMenuOlderVersion, !m_olderFolder.IsEmpty() && m_olderFolder.IsExistence()},
  };
  // By command id the call also finds items in submenus, so the top menu handle is enough.
  for (const auto& s : states) ::EnableMenuItem(menu, s.id, MF_BYCOMMAND | (s.on ? MF_ENABLED : MF_GRAYED));
  // The check mark is taken from the roots actually in the tree, not from the saved state, so it
  // matches what is displayed.
  bool olderShown = false;
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
    if (auto* record = reinterpret_cast<PKPageTemplateFolder*>(m_tree.GetItemData(root)); record && record->kind == kOlderRoot)
      olderShown = true;
  ::CheckMenuItem(menu, kMenuOlderVersion, MF_BYCOMMAND | (olderShown ? MF_CHECKED : MF_UNCHECKED));
  return menu;
}

// Commands posted as WM_COMMAND run later from the message queue; the others run before this
// method returns.
void PKWPageTemplateCtrl::RunMenuCommand(int id) {
  switch (id) {
    case kMenuSettings: ::PostMessageA(m_hWnd, WM_COMMAND, kEditCommand, 0); return;
    case kMenuRename: {
      // A list view edits a label only while it has the focus, so the focus is set before the edit
      // message.
      const int focused = (int)::SendMessageA(m_list.GetHandle(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
      if (focused < 0) return;
      ::SetFocus(m_list.GetHandle());
      ::SendMessageA(m_list.GetHandle(), LVM_EDITLABELA, (WPARAM)focused, 0);
      return;
    }
    case kCutCommand: CopySelected(1); return;
    case kCopyCommand: CopySelected(0); return;
    case kPasteCommand: Paste(); return;
    case kMenuNewTemplate: ::PostMessageA(m_hWnd, WM_COMMAND, kNewTemplateCommand, 0); return;
    case kMenuNewFolder: ::PostMessageA(m_hWnd, WM_COMMAND, kNewFolderCommand, 0); return;
    case kMenuDelete: ::PostMessageA(m_hWnd, WM_COMMAND, kDeleteCommand, 0); return;
    case kMenuOlderVersion: ToggleOlderRoot(); return;
    default: return;
  }
}

void PKWPageTemplateCtrl::ShowContextMenu(int x, int y) {
  HMENU menu = BuildContextMenu();
  if (!menu) return;
  // The call returns the chosen id, or 0 if the menu was dismissed, and sends no WM_COMMAND
  // itself. RunMenuCommand is therefore what carries out the choice.
  const int chosen = (int)::TrackPopupMenu(::GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
  if (chosen) RunMenuCommand(chosen);
}

// Removes the root if it is in the tree and adds it otherwise, recording the outcome in m_state.
// If its folder is missing, adding does nothing and the state stays unchanged.
void PKWPageTemplateCtrl::ToggleOlderRoot() {
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root)) {
    auto* record = reinterpret_cast<PKPageTemplateFolder*>(m_tree.GetItemData(root));
    if (record && record->kind == kOlderRoot) {
      m_tree.DeleteItem(root);
      m_state.showOlderVersion = 0;
      // The walk must end here, since root no longer exists and cannot lead to a next sibling.
      return;
    }
  }
  if (m_olderFolder.IsEmpty() || !m_olderFolder.IsExistence()) return;
  auto* record = new PKPageTemplateFolder;
  record->folder = m_olderFolder;
  LoadDialogsString(record->name, 652);
  record->kind = kOlderRoot;
  InsertFolder(record, TVI_ROOT, TVI_LAST);
  m_state.showOlderVersion = 1;
}

}  // namespace PKTOOL

namespace PKTOOL {

// A tree node takes precedence; row counts only when node is null. Returns how many entries were
// moved, and 0 also when the target is refused.
int PKWPageTemplateCtrl::MoveSelectedTo(HTREEITEM node, int row) {
  const PKPageTemplateFolder* current = SelectedFolder();
  if (!current || (current->kind & 1)) return 0;
  HWND list = m_list.GetHandle();
  // The target: a writable tree node other than the shown folder's, or else
  // a plain folder of the list. Only the user's library takes entries in.
  KxFilePath target;
  HTREEITEM targetNode = nullptr;
  if (node) {
    const auto* record = reinterpret_cast<const PKPageTemplateFolder*>(m_tree.GetItemData(node));
    if (!record || (record->kind & 3) || node == m_tree.GetSelectedItem()) return 0;
    target = record->folder;
    targetNode = node;
  } else {
    const PKPageTemplateItem* entry = ItemAt(row);
    if (!entry || entry->IsTemplate() || entry->m_folder.IsEmpty() || (entry->m_nKind & 3)) return 0;
    target = entry->m_folder;
    // May find no node for the folder. The move still goes ahead, and only the adding of new tree
    // nodes is left out.
    targetNode = FindFolderNode(target, nullptr, 1);
  }
  // Refuses the whole move, before anything is copied, if the target folder is itself among the
  // selected entries.
  for (int i = -1; (i = (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) >= 0;)
    if (const PKPageTemplateItem* item = ItemAt(i); item && !item->IsTemplate() && item->m_folder == target) return 0;
  int moved = 0;
  try {
    KxWaitCursor wait;
    // With rows 1 and 3 selected, row 1 goes and i falls back to 0; the old row 3, now row 2, is
    // found next.
    for (int i = -1; (i = (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) >= 0;) {
      const PKPageTemplateItem* item = ItemAt(i);
      if (!item || item->m_folder.IsEmpty()) continue;
      const KxFilePath source = item->m_folder;
      const bool isTemplate = item->IsTemplate();
      const KxFilePath destination = CopyFolderInto(target, source, isTemplate);
      if (destination.IsEmpty()) {
        // A folder that cannot go into its own subfolder keeps its row but loses its selection,
        // while the others still move.
        LVITEMA off{};
        off.stateMask = LVIS_SELECTED;
        ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)i, (LPARAM)&off);
        continue;
      }
      // The source is removed only after a complete copy; an exception during the copy jumps past
      // this line.
      KxFilePath(source).Delete(0);
      if (!isTemplate) {
        if (HTREEITEM old = FindFolderNode(source, nullptr, 1)) m_tree.DeleteItem(old);
        if (targetNode) AddFolderNode(destination, targetNode, 0);
      }
      ::SendMessageA(list, LVM_DELETEITEM, (WPARAM)i, 0);
      --i;  // the next entry has taken this row
      ++moved;
    }
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
  }
  UpdateToolBar();
  Notify();
  return moved;
}

// Runs the whole drag in one loop that polls the mouse until the button is released, then passes
// the last target to MoveSelectedTo.
void PKWPageTemplateCtrl::DragSelected() {
  const PKPageTemplateFolder* current = SelectedFolder();
  if (!current || (current->kind & 1)) return;
  HWND list = m_list.GetHandle(), tree = m_tree.GetHandle();
  // 1. One drag image of all the selected entries, placed as they lie.
  HIMAGELIST image = nullptr;
  POINT origin{};
  for (int i = -1; (i = (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) >= 0;) {
    POINT at{};
    auto one = (HIMAGELIST)::SendMessageA(list, LVM_CREATEDRAGIMAGE, (WPARAM)i, (LPARAM)&at);
    if (!one) continue;
    if (!image) {
      image = one;
      origin = at;
      continue;
    }
    // Offsets are measured from the corner of the picture so far: origin (10,10) and an entry at
    // (90,10) give 80 and 0. Merging makes a new image list, so both inputs have to be freed
    // separately.
    HIMAGELIST merged = ::ImageList_Merge(image, 0, one, 0, at.x - origin.x, at.y - origin.y);
    ::ImageList_Destroy(one);
    // If merging fails, the picture gathered so far is kept and only this entry is missing from
    // it.
    if (!merged) continue;
    ::ImageList_Destroy(image);
    image = merged;
    // The corner moves when an entry lies further left or higher, so that later offsets and the
    // hot spot stay right.
    origin = POINT{std::min(origin.x, at.x), std::min(origin.y, at.y)};
  }
  POINT cursor{};
  ::GetCursorPos(&cursor);
  if (image) {
    // The hot spot is the cursor's place within the picture: cursor (100,50) and origin (80,30)
    // give (20,20), so the picture starts exactly over the entries.
    POINT hot = cursor;
    ::ScreenToClient(list, &hot);
    ::ImageList_BeginDrag(image, 0, hot.x - origin.x, hot.y - origin.y);
    ::ImageList_DragEnter(nullptr, cursor.x, cursor.y);
  }
  ::ShowCursor(FALSE);
  // 2. The folder under the mouse is shown as the drop target.
  HTREEITEM overNode = nullptr;
  int overRow = -1;
  // Row -1 stands for no row and is ignored, so the loop can pass its old and new rows without
  // testing them.
  auto hiliteRow = [list](int row, bool on) {
    if (row < 0) return;
    LVITEMA state{};
    state.stateMask = LVIS_DROPHILITED;
    state.state = on ? LVIS_DROPHILITED : 0;
    ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&state);
  };
  for (;;) {
    ::GetCursorPos(&cursor);
    if (image) ::ImageList_DragMove(cursor.x, cursor.y);
    TVHITTESTINFO inTree{};
    inTree.pt = cursor;
    ::ScreenToClient(tree, &inTree.pt);
    // Asking which window is under the cursor first rules out a tree that is covered by another
    // window at that point.
    HTREEITEM node = ::WindowFromPoint(cursor) == tree
                         ? (HTREEITEM)::SendMessageA(tree, TVM_HITTEST, 0, (LPARAM)&inTree)
                         : nullptr;
    // Hits on the empty space or the expand button beside an item do not count as a target.
    if (node && !(inTree.flags & TVHT_ONITEM)) node = nullptr;
    // Highlights change only when the target does, which avoids needless repainting on every poll.
    if (node != overNode) {
      ::SendMessageA(tree, TVM_SELECTITEM, TVGN_DROPHILITE, (LPARAM)node);
      overNode = node;
    }
    int row = -1;
    if (!node && ::WindowFromPoint(cursor) == list) {
      LVHITTESTINFO inList{};
      inList.pt = cursor;
      ::ScreenToClient(list, &inList.pt);
      row = (int)::SendMessageA(list, LVM_HITTEST, 0, (LPARAM)&inList);
      const PKPageTemplateItem* item = ItemAt(row);
      // Only plain folders can take a drop, so templates and empty space count as no row.
      if (!item || item->IsTemplate()) row = -1;
    }
    if (row != overRow) {
      hiliteRow(overRow, false);
      hiliteRow(row, true);
      overRow = row;
    }
    // The high bit means the button is down now. Testing it after the targets are updated makes
    // the drop use the latest position.
    if (!(::GetAsyncKeyState(PrimaryButton()) & 0x8000)) break;
    ::Sleep(5);
  }
  // 3.
  if (image) {
    ::ImageList_DragLeave(nullptr);
    ::ImageList_EndDrag();
    ::ImageList_Destroy(image);
  }
  ::ShowCursor(TRUE);
  ::SendMessageA(tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
  // Cleared before the move, because moving deletes rows and the index could then point at a
  // different entry.
  hiliteRow(overRow, false);
  // 4.
  if (overNode || overRow >= 0) MoveSelectedTo(overNode, overRow);
}

}  // namespace PKTOOL
