#include "KxWExplorerTreeView.h"

#include <cstring>
#include <vector>

#include "KxFindFile.h"
#include "KxString.h"
#include "win32/shlobj.h"
#include "win32/user.h"

namespace {

const UINT kReflectedNotify = 0x2000 + WM_NOTIFY;

// The visible sub-folders of a folder, in the order the disk gives them.
std::vector<KxFilePath> VisibleSubFolders(const KxFilePath& folder) {
  std::vector<KxFilePath> out;
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next()) {
    if (!find.IsFolder() || find.IsHidden() || find.IsParentFolder()) continue;
    out.push_back(find.GetFilePath());
  }
  return out;
}

bool HasVisibleSubFolder(const KxFilePath& folder) {
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next())
    if (find.IsFolder() && !find.IsHidden() && !find.IsParentFolder()) return true;
  return false;
}

int CALLBACK ComparePaths(LPARAM a, LPARAM b, LPARAM) {
  const char* pa = a ? (const char*)*(const KxFilePath*)a : "";
  const char* pb = b ? (const char*)*(const KxFilePath*)b : "";
  return std::strcmp(pa, pb);  // byte order is the order of multibyte characters
}

}  // namespace

KxWExplorerTreeView::~KxWExplorerTreeView() {
  for (int i = 0; i < roots.GetCount(); ++i) delete roots[i];
  roots.SetSize(0);
  // A tree that outlives its wrapper keeps no paths the wrapper owned.
  if (m_hWnd && IsWindow(m_hWnd)) ForgetPaths(GetRootItem());
}

void KxWExplorerTreeView::ForgetPaths(HTREEITEM item) {
  for (; item; item = GetNextSiblingItem(item)) {
    ForgetPaths(GetChildItem(item));
    delete PathOf(item);
    TVITEMA it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    it.lParam = 0;
    SetItem(&it);
  }
}

void KxWExplorerTreeView::OnAttach() {
  SendMessageA(m_hWnd, TVM_SETBKCOLOR, 0, 0xFFFFFF);
  SHFILEINFOA info;
  auto list = (HIMAGELIST)SHGetFileInfoA("/", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  SetImageList(list, TVSIL_NORMAL);
}

int KxWExplorerTreeView::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result, DWORD) {
  if (message != kReflectedNotify || !lParam) return 0;
  auto* nm = (NMTREEVIEWA*)lParam;
  if (nm->hdr.code == TVN_ITEMEXPANDINGA) {
    // The first expansion reads the folder; the expansion is always allowed.
    if ((nm->action & TVE_EXPAND) && !(GetItemState(nm->itemNew.hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE)) {
      try {
        FillItem(nm->itemNew.hItem);
      } catch (...) {
        // An unreadable folder shows no sub-folders.
      }
    }
    *result = 0;
    return 1;
  }
  if (nm->hdr.code == TVN_DELETEITEMA) {
    delete (KxFilePath*)nm->itemOld.lParam;
    *result = 0;
    return 1;
  }
  return 0;
}

int KxWExplorerTreeView::AddRoot(const KxFilePath& path, const char* text) {
  if (path.IsEmpty() || !PathIsDirectoryA(path)) return 0;
  HTREEITEM item = InsertFolder(path, TVI_ROOT, TVI_LAST, text);
  if (!item) return 0;
  roots.Add(new KxFilePath(path));
  return 1;
}

HTREEITEM KxWExplorerTreeView::InsertFolder(const KxFilePath& path, HTREEITEM parent, HTREEITEM insertAfter,
                                            const char* text) {
  KxString name;
  if (!text) {
    path.GetFileName(name);
    if (name.IsEmpty()) name = path.GetPathString();
    text = name;
  }
  SHFILEINFOA normal, open;
  SHGetFileInfoA(path, 0, &normal, sizeof normal, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  SHGetFileInfoA(path, 0, &open, sizeof open, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
  auto* copy = new KxFilePath(path);
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = insertAfter;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = (LPSTR)text;
  insert.item.iImage = normal.iIcon;
  insert.item.iSelectedImage = open.iIcon;
  insert.item.lParam = (LPARAM)copy;
  insert.item.cChildren = HasVisibleSubFolder(path) ? 1 : 0;
  HTREEITEM item = InsertItem(&insert);
  if (!item) delete copy;
  return item;
}

HTREEITEM KxWExplorerTreeView::FindItemByPath(const KxFilePath& path, HTREEITEM start, int recurse) const {
  if (start == TVI_ROOT) start = GetRootItem();
  for (HTREEITEM item = start; item; item = GetNextSiblingItem(item)) {
    KxFilePath* p = PathOf(item);
    if (p && *p == path) return item;
    if (recurse)
      if (HTREEITEM child = GetChildItem(item))
        if (HTREEITEM found = FindItemByPath(path, child, 1)) return found;
  }
  return nullptr;
}

int KxWExplorerTreeView::GetSelectedPath(KxFilePath& out) const {
  KxFilePath* p = GetSelectedItemPath();
  if (!p) return 0;
  out = *p;
  return 1;
}

KxFilePath* KxWExplorerTreeView::GetSelectedItemPath() const {
  HTREEITEM sel = GetSelectedItem();
  return sel ? PathOf(sel) : nullptr;
}

void KxWExplorerTreeView::SetChildCount(HTREEITEM item, int count) {
  TVITEMA it{};
  it.mask = TVIF_CHILDREN | TVIF_HANDLE;
  it.hItem = item;
  it.cChildren = count;
  SetItem(&it);
}

// Adds the item's missing visible sub-folders and sorts its children by path.
void KxWExplorerTreeView::FillItem(HTREEITEM item) {
  KxFilePath* folder = PathOf(item);
  if (!folder) return;
  std::vector<KxFilePath> subs = VisibleSubFolders(*folder);
  HTREEITEM previous = nullptr;
  for (const KxFilePath& sub : subs) {
    HTREEITEM child = GetChildItem(item);
    HTREEITEM found = child ? FindItemByPath(sub, child, 1) : nullptr;
    if (!found) {
      TVITEMA it{};
      it.mask = TVIF_CHILDREN | TVIF_HANDLE;
      it.hItem = item;
      if (GetItem(&it) && it.cChildren == 0) SetChildCount(item, 1);
      found = InsertFolder(sub, item, previous ? previous : TVI_FIRST, nullptr);
    }
    if (found) previous = found;
  }
  if (subs.empty()) SetChildCount(item, 0);
  TVSORTCB sort{item, ComparePaths, 0};
  SortChildrenCB(&sort);
}

void KxWExplorerTreeView::Refresh(HTREEITEM start) {
  for (HTREEITEM item = start; item;) {
    HTREEITEM next = GetNextSiblingItem(item);
    KxFilePath* folder = PathOf(item);
    if (!folder || !PathIsDirectoryA(*folder)) {
      DeleteItem(item);
      item = next;
      continue;
    }
    // Only folders already read are read again; the others learn whether they
    // have sub-folders and are read when first expanded, so a refresh never
    // walks the whole disk below a root.
    if (GetChildItem(item) || (GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE)) {
      try {
        FillItem(item);
      } catch (...) {
      }
      Refresh(GetChildItem(item));
    } else {
      SetChildCount(item, HasVisibleSubFolder(*folder) ? 1 : 0);
    }
    item = next;
  }
}

int KxWExplorerTreeView::ExpandPath(const KxFilePath& path) {
  HTREEITEM item = FindItemByPath(path, TVI_ROOT, 1);
  if (!item) return 0;
  try {
    Expand(item, TVE_EXPAND);
    FillItem(item);
    Expand(item, TVE_EXPAND);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
  } catch (...) {
    return 0;
  }
  return 1;
}
