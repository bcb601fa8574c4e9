// The tree-view control wrapper: the tree messages as calls on the control.
#pragma once

#include "KxWControl.h"
#include "win32/commctrl.h"

class KxWTreeViewCtrl : public KxWControl {
 public:
  explicit KxWTreeViewCtrl(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  ~KxWTreeViewCtrl() override = default;

  void GetWndClassName(KxString* out) override;

  HTREEITEM InsertItem(const TVINSERTSTRUCTA* insert);
  int DeleteItem(HTREEITEM item);
  int Expand(HTREEITEM item, UINT action);
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  int SelectItem(HTREEITEM item);
  int GetItem(TVITEMA* item) const;
  int SetItem(const TVITEMA* item);
  LPARAM GetItemData(HTREEITEM item) const;
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  int SetItemState(HTREEITEM item, UINT state, UINT mask);
  int SortChildrenCB(const TVSORTCB* sort);
  HIMAGELIST SetImageList(HIMAGELIST list, int which);
  int GetCount() const;
};
