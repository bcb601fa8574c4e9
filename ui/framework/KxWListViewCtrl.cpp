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
