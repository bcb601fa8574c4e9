/*
 * Keeps the items as nodes in a map keyed by handle and flattens the expanded ones into a cached
 * list of rows that scrolling, hit testing, keyboard movement and painting share. Window messages
 * and input end in a few operations (insert, delete, expand, select, edit) that change nodes and
 * notify the parent. A change to the hierarchy or to expansion must drop the row cache before rows
 * are used again. The parent can alter the tree from inside a notification, so handles are kept
 * across such calls and nodes are often looked up again afterwards.
 */
#include "TreeView.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <strings.h>

namespace pkcomctl {

// Null, TVI_ROOT and handles of deleted items are not in the map and give null. The map owns the
// node: the pointer survives inserts elsewhere but dies with the item, so look it up again after a
// notification.
TreeView::Node* TreeView::N(HTREEITEM h) const {
  auto it = m_nodes.find((uintptr_t)h);
  return it == m_nodes.end() ? nullptr : it->second.get();
}

// A handle that is not live yields the top-level list just as null does, so callers check the
// parent first. The reference points into the parent's node and ends with it.
std::vector<HTREEITEM>& TreeView::Siblings(HTREEITEM parent) {
  Node* p = N(parent);
  return p ? p->children : m_roots;
}

// Call after a change to the order, number or expansion of items; Redraw alone would leave the old
// rows in the cache.
void TreeView::Dirty() {
  m_rowsValid = false;
  Redraw();
}

// Walks depth first, entering only expanded items. An expanded root A with child B, followed by
// root C, gives A at level 0, B at 1, C at 0. The result refers to the cache itself, so a later
// rebuild changes it under the caller.
const std::vector<TreeView::Row>& TreeView::Rows() {
  if (m_rowsValid) return m_rows;
  m_rows.clear();
  std::function<void(const std::vector<HTREEITEM>&, int)> walk = [&](const std::vector<HTREEITEM>& items, int level) {
    for (HTREEITEM h : items) {
      m_rows.push_back(Row{h, level});
      Node* n = N(h);
      if (n && (n->state & TVIS_EXPANDED)) walk(n->children, level + 1);
    }
  };
  walk(m_roots, 0);
  m_rowsValid = true;
  return m_rows;
}

// Gives -1 for an item below a collapsed ancestor, as well as for null or an unknown handle. The
// search is linear in the number of rows.
int TreeView::RowOf(HTREEITEM h) {
  const auto& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].item == h) return (int)i;
  return -1;
}

// Counts whole rows only: a client height of 100 with 16-pixel items gives 6. It is at least 1
// even in a tiny window, so paging still moves.
int TreeView::PageRows() const { return std::max(1, (int)(Client().bottom / std::max(1, m_itemHeight))); }

void TreeView::SetTop(int top) {
  int rows = (int)Rows().size();
  // The last page stays full: with 50 rows and a page of 10 the top row is at most 40. With fewer
  // rows than a page it is 0.
  top = std::clamp(top, 0, std::max(0, rows - PageRows()));
  if (top != m_top) {
    m_top = top;
    // The edit box was placed over a row's old position, so the edit ends, keeping its text,
    // before the rows move.
    m_editor.End(true);
    Redraw();
  }
  // Runs even when the top row stays the same, because callers also come here after the number of
  // rows has changed.
  UpdateScroll();
}

void TreeView::UpdateScroll() {
  // Windows limits the position to maximum - page + 1, so a maximum of rows - 1 matches the limit
  // in SetTop: 50 rows and a page of 10 give 49 - 10 + 1 = 40.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, (int)Rows().size() - 1),
                (UINT)PageRows(), m_top, 0};
  SetScrollInfo(m_hwnd, SB_VERT, &si, FALSE);
}

// Opens each collapsed ancestor, with the usual notifications, and then scrolls as little as
// possible. The item itself is not expanded, which lets Expand select an item it has just
// collapsed.
void TreeView::EnsureVisible(HTREEITEM h) {
  if (!N(h)) return;
  for (HTREEITEM p = N(h)->parent; p; p = N(p)->parent)
    if (!(N(p)->state & TVIS_EXPANDED)) Expand(p, TVE_EXPAND, true);
  // Looked up only after the ancestors are open; before that the item may have no row. A row below
  // the page becomes its last whole row: row 25 with a page of 10 gives top row 16.
  int row = RowOf(h);
  if (row < m_top) SetTop(row);
  else if (row >= m_top + PageRows()) SetTop(row - PageRows() + 1);
}

// Client coordinates: with top row 10 and height 16, row 12 starts at y = 32. Rows above the top
// get a negative y.
RECT TreeView::RowRect(int row) const {
  int y = (row - m_top) * m_itemHeight;
  return RECT{0, y, Client().right, y + m_itemHeight};
}

// The row must exist in Rows(). Measuring may ask the parent for the text of a callback item.
RECT TreeView::TextRect(int row) {
  const Row& r = Rows()[(size_t)row];
  bool rootLines = (Style() & TVS_LINESATROOT) != 0;
  // With lines at the root and an indent of 19, a level 1 item starts at (1 + 1) * 19 + 2 = 40; a
  // 16-pixel image moves its text to 59.
  int x = (r.level + (rootLines ? 1 : 0)) * m_indent + 2;
  int iw = 0, ih = 0;
  if (m_images) {
    ImageList_GetIconSize(m_images, &iw, &ih);
    x += iw + 3;
  }
  std::string t = Text(r.item);
  SIZE sz{};
  GetTextExtentPoint32A(MeasureDC(Font()), t.c_str(), (int)t.size(), &sz);
  RECT rr = RowRect(row);
  return RECT{x, rr.top, x + sz.cx + 4, rr.bottom};
}

// Returns the item for a hit anywhere along its row, even in the indent or right of the text; the
// flags tell the parts apart. Null means above, left of or below the rows.
HTREEITEM TreeView::HitTest(POINT pt, UINT* flags) {
  *flags = TVHT_NOWHERE;
  if (pt.y < 0 || pt.x < 0) return nullptr;
  int row = m_top + pt.y / m_itemHeight;
  if (row >= (int)Rows().size()) return nullptr;
  // Copied, not referenced: TextRect can call the parent for text, and a change made there could
  // rebuild the row list.
  const Row r = Rows()[(size_t)row];
  RECT text = TextRect(row);
  bool rootLines = (Style() & TVS_LINESATROOT) != 0;
  // The button takes the indent column just left of the item's content. Without lines at the root
  // a top-level item gets -19 at an indent of 19, and the check for buttonLeft >= 0 then rules a
  // button out.
  int buttonLeft = (r.level + (rootLines ? 1 : 0) - 1) * m_indent;
  int iw = 0, ih = 0;
  if (m_images) ImageList_GetIconSize(m_images, &iw, &ih);
  if (pt.x >= text.left && pt.x < text.right) *flags = TVHT_ONITEMLABEL;
  else if (m_images && pt.x >= text.left - iw - 3 && pt.x < text.left) *flags = TVHT_ONITEMICON;
  else if (pt.x >= text.right) *flags = TVHT_ONITEMRIGHT;
  else if (buttonLeft >= 0 && pt.x >= buttonLeft && pt.x < buttonLeft + m_indent && HasChildren(r.item))
    *flags = TVHT_ONITEMBUTTON;
  else *flags = TVHT_ONITEMINDENT;
  return r.item;
}

// Callback items ask the parent each time, so this can run parent code during measuring, sorting
// and painting. An unknown handle gives an empty string.
std::string TreeView::Text(HTREEITEM h) const {
  Node* n = N(h);
  if (!n) return "";
  if (!n->callback) return n->text;
  char buf[LabelEditor::kMaxText + 1] = "";
  NMTVDISPINFOA di{};
  di.item.mask = TVIF_TEXT;
  di.item.hItem = h;
  di.item.pszText = buf;
  di.item.cchTextMax = sizeof buf;
  di.item.lParam = n->data;
  di.item.state = n->state;
  Notify(TVN_GETDISPINFOA, &di.hdr);
  // The parent may fill the buffer or point pszText at its own string. Null or the callback marker
  // itself counts as no text.
  if (!di.item.pszText || IsCallbackText(di.item.pszText)) return "";
  // Ends the string even if the parent filled the buffer to the last byte.
  if (di.item.pszText == buf) buf[sizeof buf - 1] = 0;
  return di.item.pszText;
}

// The handle must be live, since the node is used unchecked. The parent is asked only for the
// images marked as callbacks.
void TreeView::Images(HTREEITEM h, int* image, int* selImage) const {
  Node* n = N(h);
  *image = n->image;
  *selImage = n->selImage;
  if (n->image != I_IMAGECALLBACK && n->selImage != I_IMAGECALLBACK) return;
  NMTVDISPINFOA di{};
  di.item.mask = (n->image == I_IMAGECALLBACK ? TVIF_IMAGE : 0) | (n->selImage == I_IMAGECALLBACK ? TVIF_SELECTEDIMAGE : 0);
  di.item.hItem = h;
  di.item.lParam = n->data;
  di.item.state = n->state;
  // An image the parent doesn't supply stays -1, which Paint skips.
  di.item.iImage = di.item.iSelectedImage = -1;
  Notify(TVN_GETDISPINFOA, &di.hdr);
  if (n->image == I_IMAGECALLBACK) *image = di.item.iImage;
  if (n->selImage == I_IMAGECALLBACK) *selImage = di.item.iSelectedImage;
}

bool TreeView::HasChildren(HTREEITEM h) const {
  Node* n = N(h);
  if (!n) return false;
  // A given count wins over the real list, so an item can show a button before its children are
  // inserted on expansion. A count of -2 falls back to the list.
  if (n->childrenSet && n->cChildren != -2) return n->cChildren != 0;  // TVIF_CHILDREN given
  return !n->children.empty();
}

// Returns null, with the tree unchanged, when the parent is unknown or hInsertAfter is not one of
// its children.
HTREEITEM TreeView::Insert(const TVINSERTSTRUCTA& ins) {
  HTREEITEM parent = ins.hParent == TVI_ROOT ? nullptr : ins.hParent;
  if (parent && !N(parent)) return nullptr;
  auto node = std::make_unique<Node>();
  node->parent = parent;
  const TVITEMA& it = ins.item;
  if (it.mask & TVIF_TEXT) {
    node->callback = IsCallbackText(it.pszText);
    if (!node->callback && it.pszText) {
      std::string t = it.pszText;
      node->text = t.substr(0, (size_t)ClipLength(t, LabelEditor::kMaxText));
    }
  }
  if (it.mask & TVIF_IMAGE) node->image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) node->selImage = it.iSelectedImage;
  if (it.mask & TVIF_PARAM) node->data = it.lParam;
  // The selected bit is dropped here, so a new item can't look selected while m_sel names another.
  if (it.mask & TVIF_STATE) node->state = it.state & it.stateMask & ~TVIS_SELECTED;
  if (it.mask & TVIF_CHILDREN) {
    node->cChildren = it.cChildren;
    node->childrenSet = true;
  }
  // An insert position that is TVI_LAST or null leaves this value, the end of the list.
  auto& sib = Siblings(parent);
  size_t at = sib.size();
  if (ins.hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (ins.hInsertAfter == TVI_SORT) {
    // Expects siblings already in order and passes those that compare equal, ignoring case: "c"
    // into "b", "d" goes to index 1, and a second "b" goes after the first.
    at = 0;
    while (at < sib.size() && strcasecmp(Text(sib[at]).c_str(), node->text.c_str()) <= 0) ++at;
  } else if (ins.hInsertAfter != TVI_LAST && ins.hInsertAfter) {
    auto f = std::find(sib.begin(), sib.end(), ins.hInsertAfter);
    if (f == sib.end()) return nullptr;  // not a sibling
    at = (size_t)(f - sib.begin()) + 1;
  }
  // Handles count up from 1 and are not reused, so a stale handle finds nothing instead of naming
  // a newer item.
  auto h = (HTREEITEM)m_next++;
  m_nodes[(uintptr_t)h] = std::move(node);
  sib.insert(sib.begin() + (long)at, h);
  Dirty();
  UpdateScroll();
  return h;
}

// Removes children before their parent and sends TVN_DELETEITEM for each item. The selection, row
// cache and scroll position are left to the caller.
void TreeView::DeleteTree(HTREEITEM h) {
  Node* n = N(h);
  if (!n) return;
  // A copy, because each recursive call erases its item from the node's own list.
  std::vector<HTREEITEM> kids = n->children;
  for (HTREEITEM c : kids) DeleteTree(c);
  NMTREEVIEWA nm{};
  nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
  nm.itemOld.hItem = h;
  nm.itemOld.lParam = n->data;
  // Sent while the node still exists, so the parent can use the item data to free what belongs to
  // it.
  Notify(TVN_DELETEITEMA, &nm.hdr);
  if (m_drop == h) m_drop = nullptr;
  if (m_pressItem == h) m_pressItem = nullptr;
  // Looked up again because the handler may already have removed the item.
  if ((n = N(h))) {
    auto& sib = Siblings(n->parent);
    sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
    m_nodes.erase((uintptr_t)h);
  }
}

// Null and TVI_ROOT both empty the whole tree, and that succeeds even when there is nothing to
// delete.
bool TreeView::Delete(HTREEITEM h) {
  if (h == TVI_ROOT || h == nullptr) {
    m_editor.Cancel();
    std::vector<HTREEITEM> roots = m_roots;
    // Cleared directly, so emptying the tree sends no selection notifications.
    m_sel = nullptr;
    for (HTREEITEM r : roots) DeleteTree(r);
    m_top = 0;
    Dirty();
    UpdateScroll();
    return true;
  }
  Node* n = N(h);
  if (!n) return false;
  if (m_editing == h) m_editor.Cancel();
  // The selection inside the deleted branch moves to the next sibling, the
  // previous one, or the parent.
  bool selInside = false;
  // Climbs from the selected item to its root; meeting h on the way means the selection is h or
  // lies below it.
  for (HTREEITEM s = m_sel; s; s = N(s) ? N(s)->parent : nullptr)
    if (s == h) selInside = true;
  if (selInside) {
    auto& sib = Siblings(n->parent);
    auto f = std::find(sib.begin(), sib.end(), h);
    // For a lone top-level item this ends in a null parent, and nothing is selected afterwards.
    HTREEITEM next = f + 1 != sib.end() ? *(f + 1) : f != sib.begin() ? *(f - 1) : n->parent;
    Node* old = N(m_sel);
    if (old) old->state &= ~TVIS_SELECTED;
    // With the old selection gone first, the parent sees a change from no item, and refusing it
    // can't leave the selection in the doomed branch. Select runs before DeleteTree, while the
    // branch still exists.
    m_sel = nullptr;
    if (next) Select(next, TVC_UNKNOWN);
  }
  DeleteTree(h);
  Dirty();
  // Fewer rows may put the old top row past the new limit; this clamps it and updates the scroll
  // bar.
  SetTop(m_top);
  return true;
}

// Changes only the fields named in the mask. Null text stores an empty label.
bool TreeView::SetItem(const TVITEMA& it) {
  Node* n = N(it.hItem);
  if (!n) return false;
  if (it.mask & TVIF_TEXT) {
    n->callback = IsCallbackText(it.pszText);
    std::string t = it.pszText && !n->callback ? it.pszText : "";
    n->text = t.substr(0, (size_t)ClipLength(t, LabelEditor::kMaxText));
  }
  if (it.mask & TVIF_IMAGE) n->image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) n->selImage = it.iSelectedImage;
  if (it.mask & TVIF_PARAM) n->data = it.lParam;
  if (it.mask & TVIF_CHILDREN) {
    n->cChildren = it.cChildren;
    n->childrenSet = true;
  }
  if (it.mask & TVIF_STATE) {
    // Expansion goes through its own path; other bits are set as given. The
    // selected bit of an item other than the caret marks it as selected too
    // (trees that keep several selected items set it themselves).
    UINT mask = it.stateMask & ~TVIS_EXPANDED;
    n->state = (n->state & ~mask) | (it.state & mask);
    if (it.stateMask & TVIS_EXPANDED) {
      UINT want = it.state & TVIS_EXPANDED;
      // Written straight to the state, with no expand notifications and no check for children. The
      // cached rows no longer match, so they are marked stale.
      n->state = (n->state & ~TVIS_EXPANDED) | want;
      m_rowsValid = false;
    }
  }
  Redraw();
  return true;
}

// For null or an unknown handle only hItem is set; NotifyTree starts from a zeroed structure, so
// state and data then read as 0.
void TreeView::FillItem(HTREEITEM h, TVITEMA* out) const {
  Node* n = N(h);
  out->hItem = h;
  if (!n) return;
  out->state = n->state;
  out->lParam = n->data;
}

bool TreeView::GetItem(TVITEMA* out) {
  if (!out) return false;
  Node* n = N(out->hItem);
  if (!n) return false;
  if (out->mask & TVIF_TEXT) {
    // A callback item hands back the callback marker in place of text; the parent is not asked
    // here.
    if (n->callback) out->pszText = LPSTR_TEXTCALLBACKA;
    else if (out->pszText && !IsCallbackText(out->pszText)) CopyOut(n->text, out->pszText, out->cchTextMax);
  }
  if (out->mask & TVIF_IMAGE) out->iImage = n->image;
  if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = n->selImage;
  if (out->mask & TVIF_PARAM) out->lParam = n->data;
  // A state mask of 0 is taken as a request for the low 16 bits.
  if (out->mask & TVIF_STATE) out->state = n->state & (out->stateMask ? out->stateMask : 0xFFFF);
  if (out->mask & TVIF_CHILDREN) out->cChildren = HasChildren(out->hItem) ? 1 : 0;
  return true;
}

// Returns the parent's answer. For TVN_SELCHANGING and TVN_ITEMEXPANDING the callers treat nonzero
// as a refusal.
LRESULT TreeView::NotifyTree(UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem, POINT pt) {
  NMTREEVIEWA nm{};
  nm.action = action;
  nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  FillItem(oldItem, &nm.itemOld);
  FillItem(newItem, &nm.itemNew);
  nm.ptDrag = pt;
  return Notify(code, &nm.hdr);
}

// Returns true only if the change was carried out; it is false when the item is already in the
// wanted state, has no children to show, or the parent refuses.
bool TreeView::Expand(HTREEITEM h, UINT code, bool notify) {
  Node* n = N(h);
  if (!n) return false;
  // TVE_TOGGLE is the collapse and expand bits together, so the mask keeps the action and strips
  // flags such as TVE_COLLAPSERESET.
  UINT op = code & TVE_TOGGLE;
  bool expanded = (n->state & TVIS_EXPANDED) != 0;
  if (op == TVE_TOGGLE) op = expanded ? TVE_COLLAPSE : TVE_EXPAND;
  if (op == TVE_EXPAND && expanded) return false;
  // A collapse with reset goes ahead on a collapsed item too, since it still has children to
  // remove.
  if (op == TVE_COLLAPSE && !expanded && !(code & TVE_COLLAPSERESET)) return false;
  if (op == TVE_EXPAND && !HasChildren(h)) return false;
  // Items expanded once before are expanded again without asking the parent,
  // which filled them the first time.
  bool ask = notify && !(op == TVE_EXPAND && (n->state & TVIS_EXPANDEDONCE));
  if (ask && NotifyTree(TVN_ITEMEXPANDINGA, op, nullptr, h)) return false;
  // The handler may have added children or deleted the item itself.
  if (!(n = N(h))) return false;
  if (op == TVE_EXPAND) {
    n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    n->state &= ~TVIS_EXPANDED;
    // A selection inside the collapsed branch moves up to the collapsed item.
    for (HTREEITEM s = m_sel ? N(m_sel)->parent : nullptr; s; s = N(s)->parent)
      if (s == h) {
        // Selecting h opens its ancestors but not h, so the collapse stands.
        Select(h, TVC_UNKNOWN);
        break;
      }
    // Reset deletes the children and clears the expanded-once bit, so the next expansion asks the
    // parent again and it can refill the item.
    if (code & TVE_COLLAPSERESET) {
      std::vector<HTREEITEM> kids = n->children;
      for (HTREEITEM c : kids) DeleteTree(c);
      if ((n = N(h))) n->state &= ~TVIS_EXPANDEDONCE;
    }
  }
  Dirty();
  SetTop(m_top);
  if (ask) NotifyTree(TVN_ITEMEXPANDEDA, op, nullptr, h);
  return true;
}

bool TreeView::SelectNotify(HTREEITEM h, UINT action) { return Select(h, action); }

// Null clears the selection. Choosing the current item succeeds with no notification.
bool TreeView::Select(HTREEITEM h, UINT action) {
  if (h && !N(h)) return false;
  if (h == m_sel) return true;
  if (NotifyTree(TVN_SELCHANGINGA, action, m_sel, h)) return false;  // refused
  if (h && !N(h)) return false;
  HTREEITEM old = m_sel;
  if (Node* o = N(old)) o->state &= ~TVIS_SELECTED;
  // Set before EnsureVisible and TVN_SELCHANGED, so a handler that asks for the caret gets the new
  // item.
  m_sel = h;
  if (Node* n = N(h)) n->state |= TVIS_SELECTED;
  if (h) EnsureVisible(h);
  Redraw();
  NotifyTree(TVN_SELCHANGEDA, action, old, h);
  return true;
}

// The first group of codes ignores the handle, so it works with null.
HTREEITEM TreeView::Next(HTREEITEM h, UINT code) {
  switch (code) {
    case TVGN_ROOT: return m_roots.empty() ? nullptr : m_roots.front();
    case TVGN_CARET: return m_sel;
    case TVGN_DROPHILITE: return m_drop;
    case TVGN_FIRSTVISIBLE: return m_top < (int)Rows().size() ? Rows()[(size_t)m_top].item : nullptr;
    // This is the last row of the expanded tree, which may lie far below the window.
    case TVGN_LASTVISIBLE: return Rows().empty() ? nullptr : Rows().back().item;
  }
  Node* n = N(h);
  if (code == TVGN_CHILD && (h == nullptr || h == TVI_ROOT)) return m_roots.empty() ? nullptr : m_roots.front();
  if (!n) return nullptr;
  switch (code) {
    case TVGN_PARENT: return n->parent;
    case TVGN_CHILD: return n->children.empty() ? nullptr : n->children.front();
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      auto& sib = Siblings(n->parent);
      auto f = std::find(sib.begin(), sib.end(), h);
      if (code == TVGN_NEXT) return f + 1 < sib.end() ? *(f + 1) : nullptr;
      return f != sib.begin() ? *(f - 1) : nullptr;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      // Visible here means having a row, scrolled into view or not. An item under a collapsed
      // parent has no neighbours of this kind.
      int row = RowOf(h);
      if (row < 0) return nullptr;
      row += code == TVGN_NEXTVISIBLE ? 1 : -1;
      return row >= 0 && row < (int)Rows().size() ? Rows()[(size_t)row].item : nullptr;
    }
  }
  return nullptr;
}

// Null and TVI_ROOT both sort the top level. cmp may be null only when byText is true; otherwise
// it receives the two items' data values. Equal items keep their order.
void TreeView::SortChildren(HTREEITEM parent, PFNTVCOMPARE cmp, LPARAM lParam, bool byText, bool recurse) {
  if (parent && parent != TVI_ROOT && !N(parent)) return;
  auto& sib = Siblings(parent == TVI_ROOT ? nullptr : parent);
  std::stable_sort(sib.begin(), sib.end(), [&](HTREEITEM a, HTREEITEM b) {
    if (byText) return strcasecmp(Text(a).c_str(), Text(b).c_str()) < 0;
    return cmp(N(a)->data, N(b)->data, lParam) < 0;
  });
  if (recurse)
    for (HTREEITEM c : std::vector<HTREEITEM>(sib)) SortChildren(c, cmp, lParam, byText, true);
  Dirty();
}

// The parent hears of the key first, and its answer does not stop the default action.
void TreeView::KeyDown(WPARAM vk) {
  NMTVKEYDOWN k{};
  k.wVKey = (WORD)vk;
  Notify(TVN_KEYDOWN, &k.hdr);
  const auto& rows = Rows();
  // The clamp in go needs at least one row. In an empty tree Return and F2 also end here.
  if (rows.empty()) return;
  // -1 when nothing is selected; Down then goes to row 0, and Up handles the case itself.
  int row = m_sel ? RowOf(m_sel) : -1;
  auto go = [&](int r) {
    r = std::clamp(r, 0, (int)Rows().size() - 1);
    Select(Rows()[(size_t)r].item, TVC_BYKEYBOARD);
  };
  Node* n = N(m_sel);
  switch (vk) {
    case VK_UP: go(row < 0 ? 0 : row - 1); break;
    case VK_DOWN: go(row + 1); break;
    case VK_HOME: go(0); break;
    case VK_END: go((int)rows.size() - 1); break;
    // A page move keeps one row in common: with a page of 10, row 25 goes to 16, or to 34 with
    // Page Down.
    case VK_PRIOR: go(row - std::max(1, PageRows() - 1)); break;
    case VK_NEXT: go(row + std::max(1, PageRows() - 1)); break;
    // Left closes an open item first; on a closed one it moves to the parent. Right mirrors this:
    // open, then step to the first child.
    case VK_LEFT:
      if (n && (n->state & TVIS_EXPANDED)) Expand(m_sel, TVE_COLLAPSE, true);
      else if (n && n->parent) Select(n->parent, TVC_BYKEYBOARD);
      break;
    case VK_RIGHT:
      if (n && !(n->state & TVIS_EXPANDED) && HasChildren(m_sel)) Expand(m_sel, TVE_EXPAND, true);
      else if (n && !n->children.empty()) Select(n->children.front(), TVC_BYKEYBOARD);
      break;
    case VK_ADD: if (n) Expand(m_sel, TVE_EXPAND, true); break;
    case VK_SUBTRACT: if (n) Expand(m_sel, TVE_COLLAPSE, true); break;
    case VK_RETURN: Notify(NM_RETURN); break;
    case VK_F2: if ((Style() & TVS_EDITLABELS) && m_sel) EditLabel(m_sel); break;
  }
}

void TreeView::MouseDown(POINT pt, bool right, bool dbl) {
  // Ending the edit can change the label's width, so it comes before the hit test.
  m_editor.End(true);
  if (GetFocus() != m_hwnd) SetFocus(m_hwnd);
  UINT flags = 0;
  HTREEITEM h = HitTest(pt, &flags);
  if (dbl) {
    // A nonzero answer from the parent suppresses the default toggle.
    if (!Notify(right ? NM_RDBLCLK : NM_DBLCLK) && h && !right && (flags & TVHT_ONITEM))
      Expand(h, TVE_TOGGLE, true);
    return;
  }
  if (h && (flags & TVHT_ONITEMBUTTON) && !right) {
    Expand(h, TVE_TOGGLE, true);
    return;
  }
  // Decided before Select, which would make h the selection: the first click on a label selects
  // it, and only a later one edits it.
  bool editNow = !right && h && h == m_sel && (flags & TVHT_ONITEMLABEL) && (Style() & TVS_EDITLABELS);
  if (!right && h && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) Select(h, TVC_BYMOUSE);
  m_pressed = true;
  m_pressRight = right;
  m_dragStarted = false;
  m_pressAt = pt;
  // Stays null for a press off the icon and label, and OnMouseMove then starts no drag.
  m_pressItem = h && (flags & TVHT_ONITEM) ? h : nullptr;
  // Keeps moves and the release coming here when the pointer leaves the window.
  SetCapture(m_hwnd);
  if (editNow) {
    // With the press forgotten, the coming button release sends no click and no drag can start
    // under the edit box.
    m_pressed = false;
    ReleaseCapture();
    EditLabel(h);
  }
}

// Returns null if the item is unknown, has no row, or the parent answers TVN_BEGINLABELEDIT with
// nonzero.
HWND TreeView::EditLabel(HTREEITEM h) {
  m_editor.End(true);
  Node* n = N(h);
  if (!n) return nullptr;
  EnsureVisible(h);
  std::string text = Text(h);
  NMTVDISPINFOA di{};
  di.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  di.item.hItem = h;
  di.item.pszText = text.data();
  di.item.lParam = n->data;
  di.item.state = n->state;
  if (Notify(TVN_BEGINLABELEDITA, &di.hdr) || !N(h)) return nullptr;
  // Found after the notification, which may have moved or hidden the item.
  int row = RowOf(h);
  if (row < 0) return nullptr;
  RECT r = TextRect(row);
  // Leaves room to type: a label from 100 to 130 gets max(170, 180) = 180 as its right edge.
  r.right = std::max(r.right + 40, r.left + 80);
  m_editing = h;
  return m_editor.Begin(m_hwnd, r, text, Font(), [this](bool commit, const std::string& t) {
    HTREEITEM at = m_editing;
    // Cleared before the parent is told, so its handler finds no edit in progress for this item.
    m_editing = nullptr;
    Node* node = N(at);
    if (!node) return;
    std::string copy = t;
    NMTVDISPINFOA end{};
    end.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
    end.item.hItem = at;
    // Null text tells the parent that the edit was cancelled.
    end.item.pszText = commit ? copy.data() : nullptr;
    end.item.cchTextMax = (int)copy.size() + 1;
    end.item.lParam = node->data;
    // The new text is kept only if the parent accepts it, the edit was committed, and the item
    // still exists with text of its own. A callback item's text stays with the parent.
    if (Notify(TVN_ENDLABELEDITA, &end.hdr) && commit && (node = N(at)) && !node->callback) node->text = copy;
    Redraw();
  });
}

// Null for an item without a row. A 50-pixel label with a 16-pixel icon gives a width of 69, the
// text starting at 19.
HIMAGELIST TreeView::DragImage(HTREEITEM h) {
  int row = RowOf(h);
  if (row < 0) return nullptr;
  RECT text = TextRect(row);
  int iw = 0, ih = 0;
  if (m_images) ImageList_GetIconSize(m_images, &iw, &ih);
  int w = std::max(1, (int)(text.right - text.left) + iw + 3), hgt = m_itemHeight;
  int img = 0, sel = 0;
  Images(h, &img, &sel);
  return ItemDragImage(w, hgt, m_images, img, POINT{0, (hgt - ih) / 2}, RECT{iw + (m_images ? 3 : 0), 0, w, hgt},
                       Text(h), DT_SINGLELINE | DT_VCENTER);
}

LRESULT TreeView::ControlMessage(UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case TVM_INSERTITEMA: return l ? (LRESULT)Insert(*(const TVINSERTSTRUCTA*)l) : 0;
    case TVM_DELETEITEM: return Delete((HTREEITEM)l);
    case TVM_GETITEMA: return GetItem((TVITEMA*)l);
    case TVM_SETITEMA: return l && SetItem(*(const TVITEMA*)l);
    // Counts every item, including those under collapsed parents.
    case TVM_GETCOUNT: return (LRESULT)m_nodes.size();
    case TVM_EXPAND: return Expand((HTREEITEM)l, (UINT)w, true);
    case TVM_GETNEXTITEM: return (LRESULT)Next((HTREEITEM)l, (UINT)w);
    case TVM_SELECTITEM: return SelectAs((UINT)w, (HTREEITEM)l);
    case TVM_GETITEMRECT: return GetItemRect(w != 0, (RECT*)l);
    case TVM_HITTEST: return (LRESULT)HitTestInfo((TVHITTESTINFO*)l);
    case TVM_ENSUREVISIBLE: return ShowItem((HTREEITEM)l);
    case TVM_GETVISIBLECOUNT: return PageRows();
    case TVM_GETINDENT: return m_indent;
    case TVM_SETINDENT: m_indent = std::max(8, (int)w); Dirty(); return 0;
    case TVM_GETITEMHEIGHT: return m_itemHeight;
    case TVM_SETITEMHEIGHT: return SetItemHeight((int)w);
    case TVM_SETIMAGELIST: return (LRESULT)SetImageList(w == TVSIL_STATE, (HIMAGELIST)l);
    case TVM_GETIMAGELIST: return (LRESULT)(w == TVSIL_STATE ? m_state : m_images);
    case TVM_SORTCHILDREN: SortChildren((HTREEITEM)l, nullptr, 0, true, w != 0); return TRUE;
    case TVM_SORTCHILDRENCB: return SortChildrenBy((const TVSORTCB*)l, w != 0);
    case TVM_EDITLABELA: return (LRESULT)EditLabel((HTREEITEM)l);
    case TVM_GETEDITCONTROL: return (LRESULT)m_editor.Edit();
    // wParam is the cancel flag, so 0 keeps the typed text.
    case TVM_ENDEDITLABELNOW: m_editor.End(w == 0); return TRUE;
    case TVM_CREATEDRAGIMAGE: return (LRESULT)DragImage((HTREEITEM)l);
    case TVM_SETBKCOLOR: return SetColour(m_bk, (COLORREF)l);
    case TVM_GETBKCOLOR: return m_bk == CLR_DEFAULT ? -1 : (LRESULT)m_bk;
    case TVM_SETTEXTCOLOR: return SetColour(m_text, (COLORREF)l);
    case TVM_GETTEXTCOLOR: return m_text == CLR_DEFAULT ? -1 : (LRESULT)m_text;
  }
  return SharedMessage(m, w, l);
}

BOOL TreeView::SelectAs(UINT how, HTREEITEM h) {
  if (h && !N(h)) return FALSE;
  if (how == TVGN_CARET) return Select(h, TVC_UNKNOWN);
  if (how == TVGN_DROPHILITE) {
    // Only one item carries the drop highlight; passing null just clears it.
    if (Node* o = N(m_drop)) o->state &= ~TVIS_DROPHILITED;
    m_drop = h;
    if (Node* n = N(h)) n->state |= TVIS_DROPHILITED;
    Redraw();
    return TRUE;
  }
  if (how == TVGN_FIRSTVISIBLE) {
    int row = RowOf(h);
    if (row < 0) return FALSE;
    // SetTop clamps, so an item near the end may not reach the top: row 45 of 50 with a page of 10
    // leaves row 40 there.
    SetTop(row);
    return TRUE;
  }
  return FALSE;
}

BOOL TreeView::GetItemRect(bool textOnly, RECT* r) {
  if (!r) return FALSE;
  // The handle arrives in the rectangle's own memory and must be read before the result overwrites
  // it.
  HTREEITEM h = *(HTREEITEM*)r;
  int row = N(h) ? RowOf(h) : -1;
  if (row < 0) return FALSE;  // not shown (a collapsed parent)
  *r = textOnly ? TextRect(row) : RowRect(row);
  return TRUE;
}

HTREEITEM TreeView::HitTestInfo(TVHITTESTINFO* hit) {
  if (!hit) return nullptr;
  hit->hItem = HitTest(hit->pt, &hit->flags);
  return hit->hItem;
}

BOOL TreeView::ShowItem(HTREEITEM h) {
  if (!N(h)) return FALSE;
  EnsureVisible(h);
  return TRUE;
}

// -1 returns to the font's height and a positive value fixes the height; 0 and other negatives
// change nothing. A fixed height is then left alone by font and image list changes.
int TreeView::SetItemHeight(int height) {
  int old = m_itemHeight;
  if (height == -1) {
    m_heightSet = false;
    m_itemHeight = std::max(16, LineHeight() + 2);
  } else if (height > 0) {
    m_heightSet = true;
    m_itemHeight = height;
  }
  Dirty();
  return old;
}

HIMAGELIST TreeView::SetImageList(bool stateImages, HIMAGELIST list) {
  HIMAGELIST& slot = stateImages ? m_state : m_images;
  HIMAGELIST old = slot;
  // The old list is handed back to the caller and is not destroyed here.
  slot = list;
  int iw = 0, ih = 0;
  // Rows only grow to fit: 32-pixel icons make them at least 33 high, and a smaller list later
  // doesn't shrink them.
  if (m_images && !m_heightSet && ImageList_GetIconSize(m_images, &iw, &ih))
    m_itemHeight = std::max(m_itemHeight, ih + 1);
  Dirty();
  return old;
}

BOOL TreeView::SortChildrenBy(const TVSORTCB* cb, bool recurse) {
  // SortChildren calls the comparison without checking it, so null has to stop here.
  if (!cb || !cb->lpfnCompare) return FALSE;
  SortChildren(cb->hParent, cb->lpfnCompare, cb->lParam, false, recurse);
  return TRUE;
}

LRESULT TreeView::SetColour(COLORREF& slot, COLORREF colour) {
  COLORREF old = slot;
  slot = colour;
  Redraw();
  return old == CLR_DEFAULT ? -1 : (LRESULT)old;
}

LRESULT TreeView::OnCreate() {
  m_itemHeight = std::max(16, LineHeight() + 2);
  return Default();
}

void TreeView::OnFontChanged() {
  if (!m_heightSet) m_itemHeight = std::max(16, LineHeight() + 2);
  Dirty();
}

LRESULT TreeView::OnSize() {
  // A taller window can leave the top row past its limit: 50 rows at top 40 go back to 35 when the
  // page grows from 10 to 15.
  SetTop(m_top);
  return 0;
}

LRESULT TreeView::OnButtonUp(POINT at, bool right) {
  // The release must match the button that was pressed; the other one leaves the press pending.
  if (!m_pressed || right != m_pressRight) return 0;
  m_pressed = false;
  if (GetCapture() == m_hwnd) ReleaseCapture();
  if (m_dragStarted) return 0;
  // Read before the notification, because the handler may destroy the window.
  const HWND self = m_hwnd;
  const LRESULT handled = Notify(right ? NM_RCLICK : NM_CLICK);
  if (right) ContextMenuAfterRightClick(self, handled, at);
  return 0;
}

LRESULT TreeView::OnMouseMove(POINT at) {
  if (m_pressed && !m_dragStarted && N(m_pressItem) && !(Style() & TVS_DISABLEDRAGDROP)) {
    if (PastDragDistance(at)) {
      m_dragStarted = true;
      m_pressed = false;
      // Capture is let go before the parent is told, so its handler can take it for the drag. With
      // m_pressed already false, the release sends no click.
      if (GetCapture() == m_hwnd) ReleaseCapture();
      // Reports where the button went down, not where the pointer is now.
      NotifyTree(m_pressRight ? TVN_BEGINRDRAGA : TVN_BEGINDRAGA, 0, nullptr, m_pressItem, m_pressAt);
    }
  }
  return 0;
}

LRESULT TreeView::OnNcDestroy() {
  m_editor.Cancel();
  // Sends TVN_DELETEITEM for each remaining item, the parent's last chance to free its item data.
  Delete(TVI_ROOT);
  return Default();
}

void TreeView::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hwnd, &ps);
  if (!dc) return;
  RECT rc = Client();
  COLORREF bk = m_bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_bk;
  FillSolid(dc, ps.rcPaint, bk);
  HGDIOBJ old = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  NMTVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = rc;
  // The answer decides whether items are drawn at all and whether the per-item and final stages
  // are sent.
  LRESULT want = Notify(NM_CUSTOMDRAW, &cd.nmcd.hdr);
  bool focused = GetFocus() == m_hwnd;
  DWORD style = Style();
  int iw = 0, ih = 0;
  if (m_images) ImageList_GetIconSize(m_images, &iw, &ih);
  // A copy, since the notifications sent while painting can rebuild the cached rows.
  const auto rows = Rows();
  // One row more than a page covers the partly visible row at the bottom.
  for (int row = m_top; !(want & CDRF_SKIPDEFAULT) && row < (int)rows.size() && row < m_top + PageRows() + 1;
       ++row) {
    HTREEITEM h = rows[(size_t)row].item;
    Node* n = N(h);
    if (!n) continue;
    RECT rr = RowRect(row);
    RECT text = TextRect(row);
    // Without focus the selection is highlighted only under TVS_SHOWSELALWAYS.
    bool selected = (n->state & TVIS_SELECTED) && (focused || (style & TVS_SHOWSELALWAYS));
    bool drop = (n->state & TVIS_DROPHILITED) != 0;
    COLORREF fg = m_text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : m_text;
    COLORREF back = CLR_NONE;
    if (selected || drop) {
      fg = GetSysColor(COLOR_HIGHLIGHTTEXT);
      back = GetSysColor(COLOR_HIGHLIGHT);
    }
    LRESULT itemWant = 0;
    if (want & CDRF_NOTIFYITEMDRAW) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      cd.nmcd.rc = rr;
      cd.nmcd.dwItemSpec = (DWORD_PTR)h;
      cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (h == m_sel && focused ? CDIS_FOCUS : 0);
      cd.nmcd.lItemlParam = n->data;
      cd.clrText = fg;
      cd.clrTextBk = back == CLR_NONE ? bk : back;
      cd.iLevel = rows[(size_t)row].level;
      itemWant = Notify(NM_CUSTOMDRAW, &cd.nmcd.hdr);
      // The parent drew this item itself, so its post-paint stage is skipped as well.
      if (itemWant & CDRF_SKIPDEFAULT) continue;
      fg = cd.clrText;
      if (cd.clrTextBk != bk) back = cd.clrTextBk;
    }
    int level = rows[(size_t)row].level + ((style & TVS_LINESATROOT) ? 1 : 0);
    int cy = (rr.top + rr.bottom) / 2;
    if (style & TVS_HASLINES) {
      for (int k = 1; k <= level; ++k)
        if (k == level) FillSolid(dc, RECT{(k - 1) * m_indent + m_indent / 2, cy, k * m_indent, cy + 1}, FlatLine());
      if (level > 0) {
        int x = (level - 1) * m_indent + m_indent / 2;
        // The vertical line stops at the middle of a last sibling and otherwise runs on to the
        // next row.
        bool last = Next(h, TVGN_NEXT) == nullptr;
        FillSolid(dc, RECT{x, rr.top, x + 1, last ? cy : rr.bottom}, FlatLine());
      }
    }
    if ((style & TVS_HASBUTTONS) && level > 0 && HasChildren(h)) {
      int x = (level - 1) * m_indent + m_indent / 2;
      // A 9 by 9 box around the line's centre: level 1 with an indent of 19 has x = 9 and a box
      // from 5 to 14.
      RECT box{x - 4, cy - 4, x + 5, cy + 5};
      FillSolid(dc, box, bk);
      FrameSolid(dc, box, FlatLine());
      FillSolid(dc, RECT{x - 2, cy, x + 3, cy + 1}, GetSysColor(COLOR_WINDOWTEXT));
      // The extra upright bar turns the minus into a plus on a collapsed item.
      if (!(n->state & TVIS_EXPANDED)) FillSolid(dc, RECT{x, cy - 2, x + 1, cy + 3}, GetSysColor(COLOR_WINDOWTEXT));
    }
    if (m_images) {
      int img = 0, sel = 0;
      Images(h, &img, &sel);
      int use = h == m_sel ? sel : img;
      if (use >= 0) ImageList_Draw(m_images, use, dc, text.left - iw - 3, rr.top + (m_itemHeight - ih) / 2,
                                   ILD_TRANSPARENT | ((n->state & TVIS_CUT) ? ILD_BLEND50 : 0));
    }
    RECT sel = (style & TVS_FULLROWSELECT) ? RECT{text.left, rr.top, rc.right, rr.bottom} : text;
    if (back != CLR_NONE) FillSolid(dc, sel, back);
    SetTextColor(dc, fg);
    std::string t = Text(h);
    RECT tr = text;
    tr.left += 2;
    DrawTextA(dc, t.c_str(), (int)t.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (h == m_sel && focused) DrawFocusRect(dc, &sel);
    if (itemWant & CDRF_NOTIFYPOSTPAINT) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
      Notify(NM_CUSTOMDRAW, &cd.nmcd.hdr);
    }
  }
  if (want & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    cd.nmcd.rc = rc;
    Notify(NM_CUSTOMDRAW, &cd.nmcd.hdr);
  }
  // The font must be out of the device context before EndPaint releases it.
  SelectObject(dc, old);
  EndPaint(m_hwnd, &ps);
}

}  // namespace pkcomctl
