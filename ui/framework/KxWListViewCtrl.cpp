/*
 * Wraps the system list view by turning calls into LVM_ messages sent synchronously to its window,
 * so the control itself holds the item data. ClearSelection is built on GetNextItem and
 * SetItemState, while the two check box functions work on a bare window handle.
 */
#include "KxWListViewCtrl.h"

#include "KxString.h"
#include "win32/commctrl.h"
#include "win32/user.h"

void KxWListViewCtrl::GetWndClassName(KxString* out) { *out = "SysListView32"; }

int KxWListViewCtrl::GetItemCount() const { return (int)SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0); }

int KxWListViewCtrl::DeleteItem(int index) { return (int)SendMessageA(m_hWnd, LVM_DELETEITEM, (WPARAM)index, 0); }

int KxWListViewCtrl::GetNextItem(int start, UINT flags) const {
  return (int)SendMessageA(m_hWnd, LVM_GETNEXTITEM, (WPARAM)start, (LPARAM)(flags & 0xFFFFu));
}

int KxWListViewCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEMA item{};
  item.mask = LVIF_STATE;
  item.iItem = index;
  item.state = state;
  item.stateMask = mask;
  return (int)SendMessageA(m_hWnd, LVM_SETITEMA, 0, (LPARAM)&item);
}

int KxWListViewCtrl::ClearSelection() {
  // The search excludes its start item, so going on from i after clearing it neither repeats nor
  // skips a row.
  for (int i = GetNextItem(-1, LVNI_SELECTED); i != -1; i = GetNextItem(i, LVNI_SELECTED))
    SetItemState(i, 0, LVIS_SELECTED);
  return -1;
}

int KxWListViewCtrl::SetItemText(int row, int subItem, const char* text) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = subItem;
  item.pszText = const_cast<char*>(text ? text : "");
  return (int)SendMessageA(m_hWnd, LVM_SETITEMA, 0, (LPARAM)&item);
}

int KxWListViewCtrl::ListViewGetItemText(int row, int subItem, char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  // Terminated beforehand, so a failed request leaves an empty string.
  buffer[0] = 0;
  LVITEMA item{};
  item.iSubItem = subItem;
  item.pszText = buffer;
  item.cchTextMax = size;
  return (int)SendMessageA(m_hWnd, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
}

int GetListItemCheck(HWND list, int item) {
  const UINT state = (UINT)SendMessageA(list, LVM_GETITEMSTATE, (WPARAM)item, LVIS_STATEIMAGEMASK);
  // The state image index sits in bits 12 to 15: 0x2000 gives 2, checked, and 0x1000 gives 1,
  // clear.
  return (state >> 12) == 2 ? 1 : 0;
}

void SetListItemCheck(HWND list, int item, int checked) {
  LVITEMA state{};
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)item, (LPARAM)&state);
}
