// The list view wrapper ("SysListView32") with its cell-text operations.
#pragma once

#include "KxWControl.h"

class KxWListViewCtrl : public KxWControl {
 public:
  explicit KxWListViewCtrl(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
  // Sets the text of a cell (row, sub-item); non-zero on success.
  int SetItemText(int row, int subItem, const char* text);
  // Copies the cell's text into buffer (terminated, cut to size); the number
  // of bytes copied, 0 for no such cell.
  int ListViewGetItemText(int row, int subItem, char* buffer, int size) const;
};

// The check box of a list view item with check boxes: 1 checked, 0 clear (the
// state image index minus one; 0 too for an item without a box).
int GetListItemCheck(HWND list, int item);
void SetListItemCheck(HWND list, int item, int checked);
