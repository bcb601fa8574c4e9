/*
 * Gives list views a way from row numbers to the records kept in the rows' lParam, and passes
 * right clicks on to the palette. GetItemData and the two row tests go through RowData, which
 * answers null for a bad row, so callers can pass the result of a failed search.
 */
#include "PKWMaterialListView.h"

#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

int DestroyIconHandle(HICON* holder) {
  if (!holder || !*holder) return 0;
  const int destroyed = ::DestroyIcon(*holder) ? 1 : 0;
  *holder = nullptr;
  return destroyed;
}

// Handles the context menu alone; 0 leaves other messages to the caller.
int PKWMaterialListView::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result, DWORD) {
  if (message != WM_CONTEXTMENU) return 0;
  ShowContextMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  *result = 0;
  return 1;
}

void PKWMaterialListView::ShowContextMenu(int x, int y) {
  if (m_palette) m_palette->ShowContextMenu(x, y);
}

void* PKWMaterialListView::RowData(int row) const {
  if (!m_hWnd || row < 0) return nullptr;
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<void*>(item.lParam);
}

std::vector<int> PKWMaterialListView::Rows(bool selected) const {
  std::vector<int> rows;
  if (!m_hWnd) return rows;
  if (selected) {
    // The search starts after the row given, so -1 begins at row 0 and the result is ascending.
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
      rows.push_back(row);
  } else {
    for (int row = 0, n = GetItemCount(); row < n; ++row) rows.push_back(row);
  }
  return rows;
}

PKWMaterialListRow* PKWMaterialListView::GetItemData(int row) const {
  // The cast holds just for lists whose rows keep a PKWMaterialListRow; lists with other records
  // must use RowData.
  return static_cast<PKWMaterialListRow*>(RowData(row));
}

int PKWMaterialListView::IsFolderRow(int row) const {
  const PKWMaterialListRow* record = GetItemData(row);
  return record && record->folder ? 1 : 0;
}

int PKWMaterialListView::IsMaterialRow(int row) const {
  const PKWMaterialListRow* record = GetItemData(row);
  return record && record->material ? 1 : 0;
}

}  // namespace PKTOOL
