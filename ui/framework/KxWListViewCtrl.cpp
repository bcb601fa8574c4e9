#include "KxWListViewCtrl.h"

#include "KxString.h"
#include "win32/commctrl.h"
#include "win32/user.h"

void KxWListViewCtrl::GetWndClassName(KxString* out) { *out = "SysListView32"; }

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
  buffer[0] = 0;
  LVITEMA item{};
  item.iSubItem = subItem;
  item.pszText = buffer;
  item.cchTextMax = size;
  return (int)SendMessageA(m_hWnd, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
}

int GetListItemCheck(HWND list, int item) {
  const UINT state = (UINT)SendMessageA(list, LVM_GETITEMSTATE, (WPARAM)item, LVIS_STATEIMAGEMASK);
  return (state >> 12) == 2 ? 1 : 0;
}

void SetListItemCheck(HWND list, int item, int checked) {
  LVITEMA state{};
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)item, (LPARAM)&state);
}
