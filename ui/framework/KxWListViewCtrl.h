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
