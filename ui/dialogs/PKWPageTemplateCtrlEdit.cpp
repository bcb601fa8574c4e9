// The template browser's editing of the library in place: new folders and
// templates, a template's settings, renaming and deleting. Everything stays
// inside the folder the browser shows, and page files are rewritten in one
// step.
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
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kTextNewFolder = 3;
}  // namespace

int PKWPageTemplateCtrl::IsWritable() {
  const PKPageTemplateFolder* folder = SelectedFolder();
  return folder && (folder->kind & 3) == 0 ? 1 : 0;
}

void PKWPageTemplateCtrl::NewFolder() {
  PKPageTemplateFolder* current = SelectedFolder();
  if (!current || !IsWritable()) return;
  // 1.
  KxString base;
  LoadDialogsString(base, kTextNewFolder);
  KxString name = base;
  KxFilePath folder(current->folder);
  folder += name;
  for (int n = 1; folder.IsExistence(); ++n) {
    name.Format("%s (%d)", base.GetStr(), n);
    folder = current->folder;
    folder += name;
  }
  // 2.
  try {
    folder.CreateFolder();
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
    return;
  }
  auto item = std::make_unique<PKPageTemplateItem>();
  item->Init(folder);
  item->m_nKind = static_cast<int16_t>(current->kind);
  HWND list = m_list.GetHandle();
  LVITEMA entry{};
  entry.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  entry.iItem = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  entry.pszText = LPSTR_TEXTCALLBACKA;
  entry.iImage = I_IMAGECALLBACK;
  entry.lParam = (LPARAM)item.get();
  const int at = (int)::SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&entry);
  if (at < 0) return;
  item.release();  // the entry owns it now
  auto* record = new PKPageTemplateFolder;
  record->folder = folder;
  record->kind = current->kind;
  HTREEITEM selected = m_tree.GetSelectedItem();
  InsertFolder(record, selected, TVI_LAST);
  ::SendMessageA(m_tree.GetHandle(), TVM_SORTCHILDREN, 0, (LPARAM)selected);
  TVITEMA children{};
  children.mask = TVIF_CHILDREN;
  children.hItem = selected;
  children.cChildren = 1;
  m_tree.SetItem(&children);
  // 3.
  ::SetFocus(list);
  ::SendMessageA(list, LVM_EDITLABELA, (WPARAM)at, 0);
}

void PKWPageTemplateCtrl::NewTemplate() {
  PKPageTemplateFolder* current = SelectedFolder();
  if (!current || !IsWritable()) return;
  // 1, 2.
  PKPageInfo info;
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
  if (!item->Load(folder)) return;
  item->m_nKind = static_cast<int16_t>(current->kind);
  HWND list = m_list.GetHandle();
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED;
  ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
  LVITEMA entry{};
  entry.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  entry.iItem = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  entry.pszText = LPSTR_TEXTCALLBACKA;
  entry.iImage = I_IMAGECALLBACK;
  entry.lParam = (LPARAM)item.get();
  entry.state = entry.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  const int at = (int)::SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&entry);
  if (at < 0) return;
  item.release();
  ::SendMessageA(list, LVM_ENSUREVISIBLE, (WPARAM)at, FALSE);
  ::SetFocus(list);
  Notify();
}

void PKWPageTemplateCtrl::EditTemplate() {
  PKPageTemplateItem* item = GetFocusedItem();
  if (!item || !item->IsTemplate() || !item->m_pPageInfo) return;
  const int readOnly = (item->m_nKind & 3) != 0;
  // 1.
  PKWPageTemplateDlg dialog(*item->m_pPageInfo, readOnly, 0);
  dialog.m_pThumbnail = m_pThumbnail;
  if (dialog.DoModal(::GetParent(m_hWnd)) != IDOK || readOnly) return;
  // 2. The page file is rewritten in one step before the entry takes the change.
  try {
    PKPageDocument::ReplacePageInfoInFile(dialog.m_pageInfo, item->m_pageFile);
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
    return;
  }
  *item->m_pPageInfo = dialog.m_pageInfo;
  ::InvalidateRect(m_list.GetHandle(), nullptr, TRUE);
  Notify();
}

int PKWPageTemplateCtrl::OnBeginLabelEdit(const NMLVDISPINFOA& info) {
  const auto* item = reinterpret_cast<const PKPageTemplateItem*>(info.item.lParam);
  return !item || (item->m_nKind & 3) != 0 ? 1 : 0;
}

void PKWPageTemplateCtrl::OnEndLabelEdit(const NMLVDISPINFOA& info) {
  auto* item = reinterpret_cast<PKPageTemplateItem*>(info.item.lParam);
  if (!item || (item->m_nKind & 3) != 0 || !info.item.pszText || !info.item.pszText[0]) return;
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
    for (int i; (i = (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED)) >= 0;) {
      PKPageTemplateItem* item = ItemAt(i);
      KxFilePath folder = item ? item->m_folder : KxFilePath();
      const bool plain = item && !item->IsTemplate();
      ::SendMessageA(list, LVM_DELETEITEM, (WPARAM)i, 0);
      KxFilePath parent;
      folder.GetFolderPath(parent);
      if (folder.IsEmpty() || !(parent == current->folder)) continue;
      folder.Delete(0);
      if (plain && selected)
        if (HTREEITEM node = FindFolderNode(folder, selected, 0)) m_tree.DeleteItem(node);
    }
  }
  // 4.
  const int left = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  if (left > 0 && ::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED) < 0) {
    LVITEMA focus{};
    focus.state = focus.stateMask = LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)(left - 1), (LPARAM)&focus);
  }
  Notify();
}

void PKWPageTemplateCtrl::CopySelected(int cut) {
  const PKPageTemplateFolder* current = SelectedFolder();
  if (!current || (current->kind & 1)) return;
  HWND list = m_list.GetHandle();
  if (::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED) < 0) return;
  m_clipboard.clear();
  for (int i = -1; (i = (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) >= 0;)
    if (const PKPageTemplateItem* item = ItemAt(i)) m_clipboard.push_back(item->m_folder);
  m_bCutPending = cut ? 1 : 0;
  ::InvalidateRect(list, nullptr, TRUE);
}

namespace {

// The folder's own name in the target, or "name (n)" while that is taken.
KxFilePath FreeNameIn(const KxFilePath& target, const KxString& name) {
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
  KxFilePath walk(folder);
  for (int depth = 0; depth < 256 && !walk.IsEmpty(); ++depth) {
    if (walk == ancestor) return true;
    KxFilePath parent;
    walk.GetFolderPath(parent);
    if (parent == walk) break;
    walk = parent;
  }
  return false;
}

// Copies every entry of the source that is not hidden into the destination.
void CopyContents(const KxFilePath& destination, const KxFilePath& source) {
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

}  // namespace

void PKWPageTemplateCtrl::Paste() {
  PKPageTemplateFolder* current = SelectedFolder();
  if (!current || !IsWritable() || m_clipboard.empty()) return;
  // 1. A cut into the folder it came from changes nothing.
  KxFilePath firstParent;
  m_clipboard.front().GetFolderPath(firstParent);
  if (m_bCutPending && firstParent == current->folder) return;
  HWND list = m_list.GetHandle();
  HTREEITEM selected = m_tree.GetSelectedItem();
  try {
    KxWaitCursor wait;
    for (const KxFilePath& source : m_clipboard) {
      if (!source.IsExistence()) continue;
      const bool isTemplate = IsPageTemplateFolder(source);
      KxFilePath destination;
      if (isTemplate) {
        destination.GetSequencialFilePath(current->folder, 4, "", "page");
      } else {
        // A folder never goes into itself or one of its own sub-folders.
        if (IsWithin(current->folder, source)) continue;
        KxString name;
        source.GetFileName(name);
        destination = FreeNameIn(current->folder, name);
      }
      destination.CreateFolder();
      CopyContents(destination, source);
      auto item = std::make_unique<PKPageTemplateItem>();
      item->Init(destination);
      item->m_nKind = static_cast<int16_t>(current->kind);
      LVITEMA entry{};
      entry.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
      entry.iItem = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
      entry.pszText = LPSTR_TEXTCALLBACKA;
      entry.iImage = I_IMAGECALLBACK;
      entry.lParam = (LPARAM)item.get();
      if (::SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&entry) >= 0) item.release();
      if (!isTemplate && selected) {
        auto* record = new PKPageTemplateFolder;
        record->folder = destination;
        record->kind = current->kind;
        InsertFolder(record, selected, TVI_LAST);
        ::SendMessageA(m_tree.GetHandle(), TVM_SORTCHILDREN, 0, (LPARAM)selected);
        if (m_bCutPending)
          if (HTREEITEM old = FindFolderNode(source, nullptr, 1)) m_tree.DeleteItem(old);
      }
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
  Notify();
}

HMENU PKWPageTemplateCtrl::BuildContextMenu() {
  HMENU menu = ::LoadMenuA(pkDialogsModule(), MAKEINTRESOURCEA(kContextMenuId));
  if (!menu) return nullptr;
  const PKPageTemplateFolder* current = SelectedFolder();
  const PKPageTemplateItem* focused = GetFocusedItem();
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
  for (const auto& s : states) ::EnableMenuItem(menu, s.id, MF_BYCOMMAND | (s.on ? MF_ENABLED : MF_GRAYED));
  bool olderShown = false;
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
    if (auto* record = reinterpret_cast<PKPageTemplateFolder*>(m_tree.GetItemData(root)); record && record->kind == kOlderRoot)
      olderShown = true;
  ::CheckMenuItem(menu, kMenuOlderVersion, MF_BYCOMMAND | (olderShown ? MF_CHECKED : MF_UNCHECKED));
  return menu;
}

void PKWPageTemplateCtrl::RunMenuCommand(int id) {
  switch (id) {
    case kMenuSettings: ::PostMessageA(m_hWnd, WM_COMMAND, kEditCommand, 0); return;
    case kMenuRename: {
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
  const int chosen = (int)::TrackPopupMenu(::GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
  if (chosen) RunMenuCommand(chosen);
}

void PKWPageTemplateCtrl::ToggleOlderRoot() {
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root)) {
    auto* record = reinterpret_cast<PKPageTemplateFolder*>(m_tree.GetItemData(root));
    if (record && record->kind == kOlderRoot) {
      m_tree.DeleteItem(root);
      m_state.showOlderVersion = 0;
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
