// The list view wrapper ("SysListView32") with its cell-text operations.
#pragma once

#include "KxWControl.h"

class KxWListViewCtrl : public KxWControl {
 public:
  explicit KxWListViewCtrl(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
  int GetItemCount() const;
  // Non-zero on success.
  int DeleteItem(int index);
  // The next item from start (-1: from the first) with the LVNI_ flags; -1
  // when none.
  int GetNextItem(int start, UINT flags) const;
  // Non-zero on success.
  int SetItemState(int index, UINT state, UINT mask);
  // Sets the text of a cell (row, sub-item); non-zero on success.
  int SetItemText(int row, int subItem, const char* text);
  // Every selected item loses its selection; -1.
  int ClearSelection();
  // Copies the cell's text into buffer (terminated, cut to size); the number
  // of bytes copied, 0 for no such cell.
  int ListViewGetItemText(int row, int subItem, char* buffer, int size) const;
};

// The check box of a list view item with check boxes: 1 checked, 0 clear (the
// state image index minus one; 0 too for an item without a box).
int GetListItemCheck(HWND list, int item);
void SetListItemCheck(HWND list, int item, int checked);
