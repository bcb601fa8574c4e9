// Tree view: items in a hierarchy, each with text (or a callback), images for
// the normal and selected states, state bits and item data. Items expand and
// collapse (TVN_ITEMEXPANDING / TVN_ITEMEXPANDED around each change), one item
// is the selected caret (TVN_SELCHANGING / TVN_SELCHANGED; the caret's move
// sets and clears the selected bit), other items may be given the selected bit
// through TVM_SETITEM and are drawn selected too, labels are edited in place,
// and a drag from an item reports TVN_BEGINDRAG. Handles are numbers the tree
// hands out; a handle that is not a live item is refused.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ItemControl.h"
#include "LabelEditor.h"

namespace pkcomctl {

class TreeView : public ItemControl {
 public:
  using ItemControl::ItemControl;

 private:
  LRESULT ControlMessage(UINT m, WPARAM w, LPARAM l) override;
  LRESULT OnCreate() override;
  void OnFontChanged() override;
  LRESULT OnSize() override;
  LRESULT OnButtonUp(POINT at, bool right) override;
  LRESULT OnMouseMove(POINT at) override;
  LRESULT OnNcDestroy() override;

  // The tree view's own messages, decoded.
  BOOL SelectAs(UINT how, HTREEITEM h);            // TVGN_CARET, _DROPHILITE or _FIRSTVISIBLE
  BOOL GetItemRect(bool textOnly, RECT* r);  // r holds the item on the way in
  HTREEITEM HitTestInfo(TVHITTESTINFO* hit);
  BOOL ShowItem(HTREEITEM h);
  int SetItemHeight(int height);  // -1: from the font again; answers the old height
  HIMAGELIST SetImageList(bool stateImages, HIMAGELIST list);  // answers the old list
  BOOL SortChildrenBy(const TVSORTCB* cb, bool recurse);
  LRESULT SetColour(COLORREF& slot, COLORREF colour);  // answers the old colour, -1 for the default

  struct Node {
    HTREEITEM parent = nullptr;  // null for top-level items
    std::vector<HTREEITEM> children;
    std::string text;
    bool callback = false;
    int image = 0, selImage = 0;
    int cChildren = 0;  // from TVIF_CHILDREN: 1 shows a button before children exist
    bool childrenSet = false;
    UINT state = 0;
    LPARAM data = 0;
  };
  struct Row {
    HTREEITEM item;
    int level;
  };
  Node* N(HTREEITEM h) const;
  std::vector<HTREEITEM>& Siblings(HTREEITEM parent);
  HTREEITEM Insert(const TVINSERTSTRUCTA& ins);
  bool Delete(HTREEITEM h);
  void DeleteTree(HTREEITEM h);
  bool SetItem(const TVITEMA& item);
  bool GetItem(TVITEMA* item);
  std::string Text(HTREEITEM h) const;
  void Images(HTREEITEM h, int* image, int* selImage) const;
  bool HasChildren(HTREEITEM h) const;
  bool Expand(HTREEITEM h, UINT code, bool notify);
  bool Select(HTREEITEM h, UINT action);
  bool SelectNotify(HTREEITEM h, UINT action);
  HTREEITEM Next(HTREEITEM h, UINT code);
  void FillItem(HTREEITEM h, TVITEMA* out) const;
  void SortChildren(HTREEITEM parent, PFNTVCOMPARE cmp, LPARAM lParam, bool byText, bool recurse);

  const std::vector<Row>& Rows();  // the visible rows, in order
  void Dirty();
  int RowOf(HTREEITEM h);
  int PageRows() const override;
  int ScrollRows() override { return (int)Rows().size(); }
  void SetTop(int top) override;
  void UpdateScroll();
  void EnsureVisible(HTREEITEM h);
  RECT RowRect(int row) const;
  RECT TextRect(int row);
  HTREEITEM HitTest(POINT pt, UINT* flags);

  void MouseDown(POINT pt, bool right, bool dbl) override;
  void KeyDown(WPARAM vk) override;
  HWND EditLabel(HTREEITEM h);
  HIMAGELIST DragImage(HTREEITEM h);
  LRESULT NotifyTree(UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem, POINT pt = {});
  void Paint() override;

  std::map<uintptr_t, std::unique_ptr<Node>> m_nodes;
  std::vector<HTREEITEM> m_roots;
  uintptr_t m_next = 1;
  std::vector<Row> m_rows;
  bool m_rowsValid = false;
  HTREEITEM m_sel = nullptr, m_drop = nullptr;
  int m_indent = 19, m_itemHeight = 16;
  bool m_heightSet = false;
  HIMAGELIST m_images = nullptr, m_state = nullptr;
  COLORREF m_bk = CLR_DEFAULT, m_text = CLR_DEFAULT;
  LabelEditor m_editor;
  HTREEITEM m_editing = nullptr;
  HTREEITEM m_pressItem = nullptr;
};

}  // namespace pkcomctl
