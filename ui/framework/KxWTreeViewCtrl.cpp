#include "KxWTreeViewCtrl.h"

#include "KxString.h"
#include "win32/user.h"

void KxWTreeViewCtrl::GetWndClassName(KxString* out) {
  if (out) *out = WC_TREEVIEWA;
}

HTREEITEM KxWTreeViewCtrl::InsertItem(const TVINSERTSTRUCTA* insert) {
  return (HTREEITEM)SendMessageA(m_hWnd, TVM_INSERTITEMA, 0, (LPARAM)insert);
}

int KxWTreeViewCtrl::DeleteItem(HTREEITEM item) { return (int)SendMessageA(m_hWnd, TVM_DELETEITEM, 0, (LPARAM)item); }

int KxWTreeViewCtrl::Expand(HTREEITEM item, UINT action) {
  return (int)SendMessageA(m_hWnd, TVM_EXPAND, action, (LPARAM)item);
}

HTREEITEM KxWTreeViewCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  return (HTREEITEM)SendMessageA(m_hWnd, TVM_GETNEXTITEM, code, (LPARAM)item);
}

int KxWTreeViewCtrl::SelectItem(HTREEITEM item) {
  return (int)SendMessageA(m_hWnd, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
}

int KxWTreeViewCtrl::GetItem(TVITEMA* item) const { return (int)SendMessageA(m_hWnd, TVM_GETITEMA, 0, (LPARAM)item); }
int KxWTreeViewCtrl::SetItem(const TVITEMA* item) {
  return (int)SendMessageA(m_hWnd, TVM_SETITEMA, 0, (LPARAM)item);
}

LPARAM KxWTreeViewCtrl::GetItemData(HTREEITEM item) const {
  TVITEMA it{};
  it.mask = TVIF_PARAM | TVIF_HANDLE;
  it.hItem = item;
  return GetItem(&it) ? it.lParam : 0;
}

UINT KxWTreeViewCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  TVITEMA it{};
  it.mask = TVIF_STATE | TVIF_HANDLE;
  it.hItem = item;
  it.stateMask = mask;
  return GetItem(&it) ? (it.state & mask) : 0;
}

int KxWTreeViewCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  TVITEMA it{};
  it.mask = TVIF_STATE | TVIF_HANDLE;
  it.hItem = item;
  it.state = state;
  it.stateMask = mask;
  return SetItem(&it);
}

int KxWTreeViewCtrl::SortChildrenCB(const TVSORTCB* sort) {
  return (int)SendMessageA(m_hWnd, TVM_SORTCHILDRENCB, 0, (LPARAM)sort);
}

HIMAGELIST KxWTreeViewCtrl::SetImageList(HIMAGELIST list, int which) {
  return (HIMAGELIST)SendMessageA(m_hWnd, TVM_SETIMAGELIST, (WPARAM)which, (LPARAM)list);
}

int KxWTreeViewCtrl::GetCount() const { return (int)SendMessageA(m_hWnd, TVM_GETCOUNT, 0, 0); }
