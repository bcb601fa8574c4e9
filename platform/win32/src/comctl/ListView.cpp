/*
 * Implements a list view whose items and columns live in vectors, with the parent told of events,
 * and asked for callback texts, through Notify. ControlMessage hands the LVM_ messages to the
 * methods here. Metrics turns font and image sizes into row and cell sizes, from which ItemBounds
 * and ItemPart derive the rectangles that painting, hit testing and label editing share. Selection
 * and focus change through SetOneState, which lets the parent refuse. The parent may alter the
 * list while it answers, so several methods check their index again afterwards.
 */
#include "ListView.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "ImageList.h"

namespace pkcomctl {

// Must run again whenever the font, an image list or the style changes. It overwrites m_cellW and
// m_cellH, so sizes set by SetIconSpacing or SetColumnWidth last only until the next run.
void ListView::Metrics() {
  TEXTMETRICA tm{};
  GetTextMetricsA(MeasureDC(Font()), &tm);
  m_textHeight = std::max(8, (int)tm.tmHeight);
  // Without a small image list the rows need no room for images; without a normal one, icon cells
  // are still laid out for 32 x 32.
  int sw = 0, sh = 0, nw = 32, nh = 32;
  if (m_images[LVSIL_SMALL]) ImageList_GetIconSize(m_images[LVSIL_SMALL], &sw, &sh);
  if (m_images[LVSIL_NORMAL]) ImageList_GetIconSize(m_images[LVSIL_NORMAL], &nw, &nh);
  // With text 13 high and 16-pixel images a row is max(15, 17) = 17 high, and the header 19.
  m_rowHeight = std::max(m_textHeight + 2, sh + 1);
  m_header = m_textHeight + 6;
  if (View() == LVS_ICON) {
    // For 32 x 32 icons and text 13 high a cell is max(48, 75) = 75 wide and 32 + 26 + 8 = 66
    // high, room for two lines of label.
    m_cellW = std::max(nw + 16, 75);
    m_cellH = nh + 2 * m_textHeight + 8;
  } else {
    m_cellW = 120;
    m_cellH = m_rowHeight;
  }
}

// How many items stand side by side: a client area 400 wide with cells of 120 holds 3. The result
// is at least 1, so callers can divide by it.
int ListView::PerRow() const {
  if (Report()) return 1;
  RECT rc = Client();
  return std::max(1, (int)(rc.right / std::max(1, m_cellW)));
}

// A row that is partly cut off does not count: 200 high less a header of 19 leaves 181, which is
// 10 rows of 17. At least 1 is returned even in a tiny window.
int ListView::PageRows() const {
  RECT rc = Client();
  int h = Report() ? m_rowHeight : m_cellH;
  return std::max(1, (int)((rc.bottom - HeaderHeight()) / std::max(1, h)));
}

// Gives client coordinates for the current scroll position, so items outside the view get
// rectangles outside it too. The index isn't used to read m_items here.
RECT ListView::ItemBounds(int i) const {
  if (Report()) {
    int width = 0;
    for (const Column& c : m_columns) width += c.cx;
    if (m_columns.empty()) width = Client().right;
    int y = HeaderHeight() + (i - m_top) * m_rowHeight;
    return RECT{0, y, width, y + m_rowHeight};
  }
  int per = PerRow();
  // With 3 cells of 120 x 17 per row and m_top 1, item 7 is in column 1 of row 2, which puts it at
  // x 120, y 17.
  int x = (i % per) * m_cellW, y = (i / per - m_top) * m_cellH;
  return RECT{x, y, x + m_cellW, y + m_cellH};
}

// Outside the icon view an item runs from left to right as indent, check box, icon, label; in the
// icon view the label sits under a centred icon. The index must be valid, as the report view reads
// the item's indent.
RECT ListView::ItemPart(int i, int code) const {
  RECT b = ItemBounds(i);
  if (Report() || View() != LVS_ICON) {
    int sw = 0, sh = 0;
    HIMAGELIST small = m_images[LVSIL_SMALL];
    if (small) ImageList_GetIconSize(small, &sw, &sh);
    // The indent counts in widths of the small images: indent 2 with 16-pixel images and a check
    // box column of 18 gives 50. With no small image list it adds nothing.
    int indent = (Report() ? m_items[(size_t)i].indent * sw : 0) + CheckBoxWidth();
    RECT icon{b.left + indent, b.top, b.left + indent + sw, b.bottom};
    int labelRight = Report() && !m_columns.empty() ? m_columns[0].cx : b.right;
    // If the first column is narrower than the indent and icon, the label becomes empty instead of
    // getting its right edge left of its left edge.
    RECT label{icon.right + 2, b.top, std::max((int)icon.right + 2, labelRight), b.bottom};
    if (code == LVIR_ICON) return icon;
    if (code == LVIR_LABEL) return label;
    if (code == LVIR_SELECTBOUNDS)
      return (m_exStyle & LVS_EX_FULLROWSELECT) ? b : RECT{icon.left, b.top, label.right, b.bottom};
    return b;
  }
  int nw = 32, nh = 32;
  if (m_images[LVSIL_NORMAL]) ImageList_GetIconSize(m_images[LVSIL_NORMAL], &nw, &nh);
  // Centres the icon in the cell: for a cell of 75 and an icon of 32 it spans 21 to 53 from the
  // cell's left edge.
  RECT icon{b.left + (m_cellW - nw) / 2, b.top + 2, b.left + (m_cellW + nw) / 2, b.top + 2 + nh};
  RECT label{b.left + 2, icon.bottom + 2, b.right - 2, b.bottom - 2};
  if (code == LVIR_ICON) return icon;
  if (code == LVIR_LABEL) return label;
  return b;
}

// Finds the item under a client point by dividing by the row and cell size, then checks which part
// was hit. A miss returns -1 and sets subItem to -1. The flags pointer is written without a test,
// so it must be given.
int ListView::HitTest(POINT pt, UINT* flags, int* subItem) const {
  if (subItem) *subItem = -1;
  *flags = LVHT_NOWHERE;
  RECT rc = Client();
  if (pt.y < HeaderHeight()) return -1;
  if (pt.y >= rc.bottom) {
    *flags = LVHT_BELOW;
    return -1;
  }
  int row = Report() ? (pt.y - HeaderHeight()) / m_rowHeight : pt.y / m_cellH;
  int col = Report() ? 0 : pt.x / m_cellW;
  // The space right of the last full cell belongs to no item; without the column test it would be
  // counted as the first item of the next row.
  if (pt.y < 0 || pt.x < 0 || col >= PerRow()) return -1;
  int i = (row + m_top) * PerRow() + col;
  if (!Valid(i)) return -1;
  RECT icon = ItemPart(i, LVIR_ICON), label = ItemPart(i, LVIR_LABEL), box = CheckBoxRect(i);
  // In the report view the rest of the row counts as label; in the other views a point outside
  // box, icon and label is a miss.
  if (HasCheckBoxes() && PtInRect(&box, pt)) *flags = LVHT_ONITEMSTATEICON;
  else if (PtInRect(&icon, pt)) *flags = LVHT_ONITEMICON;
  else if (PtInRect(&label, pt) || Report()) *flags = LVHT_ONITEMLABEL;
  else return -1;
  // A point on the row but past the last column reports sub-item 0.
  if (subItem) {
    int x = 0;
    *subItem = 0;
    for (size_t c = 0; c < m_columns.size(); ++c) {
      if (pt.x >= x && pt.x < x + m_columns[c].cx) *subItem = (int)c;
      x += m_columns[c].cx;
    }
  }
  return i;
}

bool ListView::HasCheckBoxes() const { return (m_exStyle & LVS_EX_CHECKBOXES) && View() != LVS_ICON; }

int ListView::CheckBoxWidth() const { return HasCheckBoxes() ? std::min(m_rowHeight, 16) + 2 : 0; }

RECT ListView::CheckBoxRect(int i) const {
  RECT b = ItemBounds(i);
  // In a row 17 high the box is 16 - 2 = 14 on a side and starts (17 - 14) / 2 = 1 below the top
  // of the row.
  const int side = std::min(m_rowHeight, 16) - 2;
  const int top = b.top + (b.bottom - b.top - side) / 2;
  return RECT{b.left + 2, top, b.left + 2 + side, top + side};
}

void ListView::ToggleCheck(int i) {
  if (!Valid(i)) return;
  // The check state is the state image number kept from bit 12 up: 2 is checked, and other numbers
  // turn into 2 here. The change goes through SetOneState, so the parent is asked first.
  const UINT image = (m_items[(size_t)i].state & LVIS_STATEIMAGEMASK) >> 12;
  SetOneState(i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// Gives items without a state image the unchecked one and leaves the others alone. The bits are
// set directly, so the parent gets no notification.
void ListView::GiveCheckBoxes() {
  if (!(m_exStyle & LVS_EX_CHECKBOXES)) return;
  for (Item& it : m_items)
    if (!(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
}

void ListView::SetTop(int top) {
  // Rounds up so that a part-filled last row counts: 7 items at 3 per row are (7 + 2) / 3 = 3
  // rows. The limit below keeps the last page full when there are enough rows.
  int rows = (Count() + PerRow() - 1) / PerRow();
  top = std::clamp(top, 0, std::max(0, rows - PageRows()));
  // When the top stays the same nothing else is refreshed, so a caller that changed the number of
  // items must call UpdateScroll itself.
  if (top == m_top) return;
  m_top = top;
  // The edit box stands at a fixed place in the client area and would not move with its item, so
  // the edit is committed.
  m_editor.End(true);
  UpdateScroll();
  Redraw();
}

void ListView::UpdateScroll() {
  if (Style() & LVS_NOSCROLL) return;
  int rows = (Count() + PerRow() - 1) / PerRow();
  // With 30 rows and a page of 10 the range is 0 to 29, and the scroll bar then stops at 29 - 10 +
  // 1 = 20, the same limit SetTop applies.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, rows - 1), (UINT)PageRows(), m_top, 0};
  SetScrollInfo(m_hwnd, SB_VERT, &si, FALSE);
}

// Scrolls no further than needed: with 10 rows on a page and row 0 on top, an item in row 15 makes
// row 6 the top one.
void ListView::EnsureVisible(int i) {
  if (!Valid(i)) return;
  int row = i / PerRow();
  if (row < m_top) SetTop(row);
  else if (row >= m_top + PageRows()) SetTop(row - PageRows() + 1);
}

// A callback text is not stored; the parent is asked for it on each call, for painting, searching
// and measuring alike. The index must be valid, while a sub-item without a text gives an empty
// string.
std::string ListView::Text(int i, int sub) const {
  const Item& it = m_items[(size_t)i];
  if ((size_t)sub < it.callback.size() && it.callback[(size_t)sub]) {
    char buf[LabelEditor::kMaxText + 1] = "";
    NMLVDISPINFOA di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = i;
    di.item.iSubItem = sub;
    di.item.pszText = buf;
    di.item.cchTextMax = sizeof buf;
    di.item.lParam = it.data;
    Notify(LVN_GETDISPINFOA, &di.hdr);
    if (!di.item.pszText || IsCallbackText(di.item.pszText)) return "";
    // The parent may fill our buffer or point pszText at a string of its own; only our buffer is
    // terminated here.
    if (di.item.pszText == buf) buf[sizeof buf - 1] = 0;
    return di.item.pszText;
  }
  return (size_t)sub < it.texts.size() ? it.texts[(size_t)sub] : std::string();
}

int ListView::Image(int i) const {
  const Item& it = m_items[(size_t)i];
  if (it.image != I_IMAGECALLBACK) return it.image;
  NMLVDISPINFOA di{};
  di.item.mask = LVIF_IMAGE;
  di.item.iItem = i;
  di.item.lParam = it.data;
  // If the parent leaves the field alone the item has no image.
  di.item.iImage = -1;
  Notify(LVN_GETDISPINFOA, &di.hdr);
  return di.item.iImage;
}

LRESULT ListView::NotifyItem(UINT code, int i, int sub, UINT newState, UINT oldState, UINT changed, POINT pt) {
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.ptAction = pt;
  // Some codes come with index -1, such as a click on a column header, and then carry no item
  // data.
  nm.lParam = Valid(i) ? m_items[(size_t)i].data : 0;
  return Notify(code, &nm.hdr);
}

int ListView::Insert(const LVITEMA& in) {
  if (in.iItem < 0 || in.iSubItem != 0) return -1;
  Item it;
  it.texts.assign(1, "");
  it.callback.assign(1, false);
  if (in.mask & LVIF_TEXT) {
    it.callback[0] = IsCallbackText(in.pszText);
    if (!it.callback[0] && in.pszText) {
      std::string t = in.pszText;
      it.texts[0] = t.substr(0, (size_t)ClipLength(t, LabelEditor::kMaxText));
    }
  }
  if (in.mask & LVIF_IMAGE) it.image = in.iImage;
  if (in.mask & LVIF_PARAM) it.data = in.lParam;
  if (in.mask & LVIF_INDENT) it.indent = in.iIndent;
  UINT state = (in.mask & LVIF_STATE) ? (in.state & in.stateMask) : 0;
  int at = std::min(in.iItem, Count());
  DWORD style = Style();
  // A sorting style overrides the requested index. The scan goes past equal texts, so a new item
  // lands after those with the same text. Stored texts are compared, in which a callback item
  // counts as empty.
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    bool desc = (style & LVS_SORTDESCENDING) != 0;
    at = 0;
    while (at < Count()) {
      int c = strcasecmp(m_items[(size_t)at].texts[0].c_str(), it.texts[0].c_str());
      if (desc ? c < 0 : c > 0) break;
      ++at;
    }
  }
  if ((m_exStyle & LVS_EX_CHECKBOXES) && !(state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
  m_items.insert(m_items.begin() + at, it);
  // Focus, mark and the item being edited are plain indices, so those at or after the new item
  // move up by one; -1 stays -1.
  if (m_focus >= at) ++m_focus;
  if (m_mark >= at) ++m_mark;
  if (m_editing >= at) ++m_editing;
  NotifyItem(LVN_INSERTITEM, at, 0, 0, 0, 0);
  // The state is set once the item is in the list, so single selection, focus and notifications
  // work as for other changes. The parent may have removed items while it answered LVN_INSERTITEM,
  // hence the check.
  if (state && Valid(at)) SetOneState(at, state, in.stateMask);
  UpdateScroll();
  Redraw();
  return at;
}

bool ListView::SetItem(const LVITEMA& in) {
  // A sub-item above 0 needs an existing column; sub-item 0 is accepted even without columns.
  if (!Valid(in.iItem) || in.iSubItem < 0 || (in.iSubItem > 0 && in.iSubItem >= std::max(1, (int)m_columns.size())))
    return false;
  Item& it = m_items[(size_t)in.iItem];
  if (in.mask & LVIF_TEXT) {
    size_t s = (size_t)in.iSubItem;
    // texts and callback grow together, so one index serves both.
    if (it.texts.size() <= s) {
      it.texts.resize(s + 1);
      it.callback.resize(s + 1, false);
    }
    it.callback[s] = IsCallbackText(in.pszText);
    std::string t = in.pszText && !it.callback[s] ? in.pszText : "";
    it.texts[s] = t.substr(0, (size_t)ClipLength(t, LabelEditor::kMaxText));
  }
  // Image, data, indent and state belong to the whole item, so they are ignored when a sub-item is
  // set.
  if (in.iSubItem == 0) {
    if (in.mask & LVIF_IMAGE) it.image = in.iImage;
    if (in.mask & LVIF_PARAM) it.data = in.lParam;
    if (in.mask & LVIF_INDENT) it.indent = in.iIndent;
    // State comes last because its notifications let the parent change m_items, after which the
    // reference above might no longer hold.
    if (in.mask & LVIF_STATE) SetOneState(in.iItem, in.state, in.stateMask);
  }
  RECT b = ItemBounds(in.iItem);
  InvalidateRect(m_hwnd, &b, TRUE);
  return true;
}

bool ListView::GetItem(LVITEMA* out) const {
  if (!out || !Valid(out->iItem) || out->iSubItem < 0) return false;
  const Item& it = m_items[(size_t)out->iItem];
  if (out->mask & LVIF_TEXT) {
    // Stored texts are copied; callback texts answer the marker, as the parent owns them.
    size_t s = (size_t)out->iSubItem;
    if (s < it.callback.size() && it.callback[s]) out->pszText = LPSTR_TEXTCALLBACKA;
    else if (out->pszText && !IsCallbackText(out->pszText))
      CopyOut(s < it.texts.size() ? it.texts[s] : "", out->pszText, out->cchTextMax);
  }
  if (out->mask & LVIF_IMAGE) out->iImage = it.image;
  if (out->mask & LVIF_PARAM) out->lParam = it.data;
  if (out->mask & LVIF_INDENT) out->iIndent = it.indent;
  // Only bits in the caller's stateMask are reported; an image left to the parent comes back above
  // as I_IMAGECALLBACK, without asking.
  if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
  return true;
}

// Changes the bits in mask for one item: LVN_ITEMCHANGING lets the parent refuse, then the state,
// focus and mark are updated and LVN_ITEMCHANGED follows. Returns false if refused or if the item
// has gone. The index must be valid on entry.
bool ListView::SetOneState(int i, UINT state, UINT mask) {
  Item& it = m_items[(size_t)i];
  UINT next = (it.state & ~mask) | (state & mask);
  // With single selection the others are deselected first. The inner calls clear the selected bit,
  // so they do not enter this loop again.
  if ((Style() & LVS_SINGLESEL) && (next & LVIS_SELECTED) && !(it.state & LVIS_SELECTED))
    for (int k = 0; k < Count(); ++k)
      if (k != i && (m_items[(size_t)k].state & LVIS_SELECTED)) SetOneState(k, 0, LVIS_SELECTED);
  // No change means no notifications, so callers may set a state that is already there.
  if (next == it.state) return true;
  UINT old = it.state;
  if (NotifyItem(LVN_ITEMCHANGING, i, 0, next, old, LVIF_STATE)) return false;  // the parent refused
  if (!Valid(i)) return false;
  m_items[(size_t)i].state = next;
  if ((next & LVIS_FOCUSED) && m_focus != i) {
    // The previous item loses the focus through a call of its own, which sets m_focus to -1; the
    // new index is stored after that.
    if (Valid(m_focus) && m_focus != i) SetOneState(m_focus, 0, LVIS_FOCUSED);
    m_focus = i;
  } else if (!(next & LVIS_FOCUSED) && m_focus == i) {
    m_focus = -1;
  }
  if (next & LVIS_SELECTED) m_mark = i;
  NotifyItem(LVN_ITEMCHANGED, i, 0, next, old, LVIF_STATE);
  RECT b = ItemBounds(i);
  InvalidateRect(m_hwnd, &b, TRUE);
  return true;
}

bool ListView::SetState(int i, UINT state, UINT mask) {
  // Index -1 addresses all items and answers true even if the parent refused some of the changes.
  if (i == -1) {
    for (int k = 0; k < Count(); ++k) SetOneState(k, state, mask);
    return true;
  }
  return Valid(i) && SetOneState(i, state, mask);
}

bool ListView::Delete(int i) {
  if (!Valid(i)) return false;
  // The edit ends while its item still exists, so the cancel is reported for the right index.
  if (m_editing == i) m_editor.Cancel();
  NotifyItem(LVN_DELETEITEM, i, 0, 0, 0, 0);
  // The parent may have changed the list while it answered, so the index is checked again before
  // the erase.
  if (!Valid(i)) return false;
  m_items.erase(m_items.begin() + i);
  // Deleting item 3 turns a focus on 5 into 4 and a focus on 3 into -1.
  auto shift = [i](int& v) {
    if (v == i) v = -1;
    else if (v > i) --v;
  };
  shift(m_focus);
  shift(m_mark);
  shift(m_editing);
  // With fewer rows the old top may lie too far down, and SetTop pulls it back into range. It does
  // nothing if the top still fits, so the scroll bar is refreshed separately.
  SetTop(m_top);
  UpdateScroll();
  Redraw();
  return true;
}

void ListView::DeleteAll() {
  m_editor.Cancel();
  // A parent answering TRUE to LVN_DELETEALLITEMS does without the item-by-item notifications.
  if (!NotifyItem(LVN_DELETEALLITEMS, -1, 0, 0, 0, 0))
    for (int i = 0; i < Count(); ++i) NotifyItem(LVN_DELETEITEM, i, 0, 0, 0, 0);
  m_items.clear();
  m_focus = m_mark = m_editing = -1;
  m_top = 0;
  UpdateScroll();
  Redraw();
}

// Looks for the next item that has all the wanted state bits; with none given, the next item in
// the direction matches. The start item itself is left out, and start -1 begins at item 0 when
// going forward and finds nothing when going backward.
int ListView::NextItem(int start, UINT flags) const {
  UINT want = (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0) |
              (flags & 0x0004 ? LVIS_CUT : 0) | (flags & 0x0008 ? LVIS_DROPHILITED : 0);
  auto match = [&](int i) { return Valid(i) && (m_items[(size_t)i].state & want) == want; };
  // Up and down step a whole row at a time: with 3 per row, LVNI_BELOW from item 4 tries 7, 10 and
  // so on in the same column.
  int step = 1;
  if (flags & LVNI_ABOVE) step = -PerRow();
  else if (flags & LVNI_BELOW) step = PerRow();
  else if (flags & LVNI_TOLEFT) step = -1;
  if (start < -1 || start >= Count()) return -1;
  if (step < 0 && start < 0) return -1;
  for (int i = start < 0 ? 0 : start + step; i >= 0 && i < Count(); i += step)
    if (match(i)) return i;
  return -1;
}

int ListView::Find(int start, const LVFINDINFOA* info) const {
  if (!info || start < -1 || start >= Count()) return -1;
  int n = Count();
  for (int k = 0; k < n; ++k) {
    // Searches round the end: from start 2 among 5 items the order is 3, 4, 0, 1, 2, so the start
    // item comes last.
    int i = (start + 1 + k) % n;
    const Item& it = m_items[(size_t)i];
    // The two criteria are alternatives: an item matches by its data or by its text. Texts are
    // compared without regard to case, and LVFI_PARTIAL needs only the beginning to agree.
    if ((info->flags & LVFI_PARAM) && it.data == info->lParam) return i;
    if ((info->flags & (LVFI_STRING | LVFI_PARTIAL)) && info->psz) {
      std::string t = Text(i, 0);
      size_t len = strlen(info->psz);
      bool hit = (info->flags & LVFI_PARTIAL) ? strncasecmp(t.c_str(), info->psz, len) == 0
                                                : strcasecmp(t.c_str(), info->psz) == 0;
      if (hit) return i;
    }
  }
  return -1;
}

void ListView::Sort(PFNLVCOMPARE compare, LPARAM lParam) {
  if (!compare) return;
  // m_editing is not carried over to the new order, so a running edit has to end first.
  m_editor.Cancel();
  // Focus and mark follow their items.
  LPARAM focusData = Valid(m_focus) ? m_items[(size_t)m_focus].data : 0;
  // Indices are sorted instead of items so that old positions can be traced: if the order comes
  // out as 2, 0, 1, a focus on item 0 moves to 1. The sort is stable, so items the callback calls
  // equal keep their order.
  std::vector<size_t> order(m_items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return compare(m_items[a].data, m_items[b].data, lParam) < 0;
  });
  std::vector<Item> sorted;
  sorted.reserve(m_items.size());
  int newFocus = -1, newMark = -1;
  for (size_t k = 0; k < order.size(); ++k) {
    if ((int)order[k] == m_focus) newFocus = (int)k;
    if ((int)order[k] == m_mark) newMark = (int)k;
    sorted.push_back(std::move(m_items[order[k]]));
  }
  (void)focusData;
  m_items = std::move(sorted);
  m_focus = newFocus;
  m_mark = newMark;
  Redraw();
}

// Deselects the others, then selects and focuses this item. With -1 it just clears the selection,
// and the focus stays.
void ListView::SelectOnly(int i) {
  for (int k = 0; k < Count(); ++k)
    if (k != i && (m_items[(size_t)k].state & LVIS_SELECTED)) SetOneState(k, 0, LVIS_SELECTED);
  if (Valid(i)) SetOneState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

bool ListView::ExtendsSelection() const {
  // GetKeyState sets the high bit of a held key, which makes the result negative.
  return GetKeyState(VK_SHIFT) < 0 && !(Style() & LVS_SINGLESEL);
}

void ListView::SelectRange(int i, bool keepOthers) {
  // The fixed end of the range is the mark, else the focus, else the item itself. With the mark on
  // 5 and i = 2 the range is 2 to 5.
  const int anchor = Valid(m_mark) ? m_mark : Valid(m_focus) ? m_focus : i;
  const int low = std::min(anchor, i), high = std::max(anchor, i);
  for (int k = 0; k < Count(); ++k) {
    const bool inside = k >= low && k <= high;
    const bool selected = m_items[(size_t)k].state & LVIS_SELECTED;
    if (inside && !selected) SetOneState(k, LVIS_SELECTED, LVIS_SELECTED);
    else if (!inside && selected && !keepOthers) SetOneState(k, 0, LVIS_SELECTED);
  }
  if (Valid(i)) SetOneState(i, LVIS_FOCUSED, LVIS_FOCUSED);
  // Selecting moves the mark to each item; the range keeps its anchor so the next
  // Shift press spans again from the same item.
  m_mark = anchor;
}

void ListView::MoveFocus(int i) {
  // The list must not be empty, as clamp needs its upper bound to be at least 0; KeyDown returns
  // before this for an empty list.
  i = std::clamp(i, 0, Count() - 1);
  // Shift extends the selection, Ctrl moves the focus alone and a plain key selects just the new
  // item.
  if (ExtendsSelection()) SelectRange(i, false);
  else if (GetKeyState(VK_CONTROL) < 0) SetOneState(i, LVIS_FOCUSED, LVIS_FOCUSED);
  else SelectOnly(i);
  EnsureVisible(i);
}

void ListView::KeyDown(WPARAM vk) {
  NMLVKEYDOWN k{};
  k.wVKey = (WORD)vk;
  Notify(LVN_KEYDOWN, &k.hdr);
  // Tested after the notification, since the parent may have emptied the list while answering it.
  if (!Count()) return;
  int from = Valid(m_focus) ? m_focus : 0;
  int per = PerRow();
  switch (vk) {
    // With no focused item, up and down go to the first item instead of stepping from it.
    case VK_UP: MoveFocus(Valid(m_focus) ? from - per : 0); break;
    case VK_DOWN: MoveFocus(Valid(m_focus) ? from + per : 0); break;
    case VK_LEFT: if (!Report()) MoveFocus(from - 1); break;
    case VK_RIGHT: if (!Report()) MoveFocus(from + 1); break;
    case VK_HOME: MoveFocus(0); break;
    case VK_END: MoveFocus(Count() - 1); break;
    // Moves one row less than a page so that a row of the old view stays visible: with 10 rows of
    // one item, from item 15 to 6.
    case VK_PRIOR: MoveFocus(from - per * std::max(1, PageRows() - 1)); break;
    case VK_NEXT: MoveFocus(from + per * std::max(1, PageRows() - 1)); break;
    case VK_SPACE:
      if (HasCheckBoxes() && Valid(m_focus)) ToggleCheck(m_focus);
      else if (GetKeyState(VK_CONTROL) < 0 && !(Style() & LVS_SINGLESEL))
        SetOneState(from, m_items[(size_t)from].state ^ LVIS_SELECTED, LVIS_SELECTED);
      else SelectOnly(from);
      break;
    case VK_RETURN: Notify(NM_RETURN); break;
    case VK_F2: if (Style() & LVS_EDITLABELS) EditLabel(from); break;
  }
}

void ListView::MouseDown(POINT pt, bool right, bool dbl) {
  m_editor.End(true);
  if (GetFocus() != m_hwnd) SetFocus(m_hwnd);
  if (pt.y < HeaderHeight()) {
    // A click on a column header asks the parent to sort (LVN_COLUMNCLICK).
    int x = 0;
    for (size_t c = 0; c < m_columns.size(); ++c) {
      if (pt.x >= x && pt.x < x + m_columns[c].cx && !(Style() & LVS_NOSORTHEADER) && !right)
        NotifyItem(LVN_COLUMNCLICK, -1, (int)c, 0, 0, 0, pt);
      x += m_columns[c].cx;
    }
    return;
  }
  UINT flags = 0;
  int i = HitTest(pt, &flags, nullptr);
  // Taken before the selection changes below: only a press on an item that was already focused and
  // selected may open the label editor on release.
  bool wasOnlySelection = Valid(i) && i == m_focus && (m_items[(size_t)i].state & LVIS_SELECTED);
  // Every press on a check box turns it over, a double click's second one too.
  if (!right && Valid(i) && (flags & LVHT_ONITEMSTATEICON)) ToggleCheck(i);
  // A double click ends here without recording a press, so its button release sends no further
  // click.
  if (dbl) {
    NMITEMACTIVATE nm{};
    nm.iItem = i;
    nm.ptAction = pt;
    Notify(right ? NM_RDBLCLK : NM_DBLCLK, &nm.hdr);
    return;
  }
  if (!Valid(i)) {
    // A press on empty space clears the selection unless Ctrl is held.
    if (!(GetKeyState(VK_CONTROL) < 0)) SelectOnly(-1);
  } else if (!right && ExtendsSelection()) {
    // Shift spans from the selection mark; with Ctrl the range joins the selection.
    SelectRange(i, GetKeyState(VK_CONTROL) < 0);
  } else if (!right && GetKeyState(VK_CONTROL) < 0 && !(Style() & LVS_SINGLESEL)) {
    SetOneState(i, (m_items[(size_t)i].state ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  } else if (!(m_items[(size_t)i].state & LVIS_SELECTED) || !right) {
    if (!(right && (m_items[(size_t)i].state & LVIS_SELECTED))) SelectOnly(i);
  }
  m_pressed = true;
  m_pressRight = right;
  m_dragStarted = false;
  m_pressAt = pt;
  // May be -1 for a press on empty space; the click is then still reported, but no drag can start.
  m_pressItem = i;
  m_editOnUp = !right && wasOnlySelection && (flags & LVHT_ONITEMLABEL) && (Style() & LVS_EDITLABELS);
  // Capture brings the release here even if the pointer has left the window by then.
  SetCapture(m_hwnd);
}

void ListView::MouseUp(POINT pt, bool right) {
  if (!m_pressed || right != m_pressRight) return;
  // Cleared before the capture is released and the parent called, so the release cannot be handled
  // twice.
  m_pressed = false;
  if (GetCapture() == m_hwnd) ReleaseCapture();
  if (m_dragStarted) return;
  NMITEMACTIVATE nm{};
  nm.iItem = m_pressItem;
  nm.ptAction = pt;
  // The parent may destroy the control while it answers the click.
  const HWND self = m_hwnd;
  const LRESULT handled = Notify(right ? NM_RCLICK : NM_CLICK, &nm.hdr);
  if (right) ContextMenuAfterRightClick(self, handled, pt);
  else if (IsWindow(self) && m_editOnUp && Valid(m_pressItem)) EditLabel(m_pressItem);
}

HWND ListView::EditLabel(int i) {
  // Ending an earlier edit calls the parent, which may change the list, so the index is checked
  // only afterwards.
  m_editor.End(true);
  if (!Valid(i)) return nullptr;
  EnsureVisible(i);
  NMLVDISPINFOA di{};
  std::string text = Text(i, 0);
  di.item.mask = LVIF_TEXT | LVIF_PARAM;
  di.item.iItem = i;
  di.item.pszText = text.data();
  di.item.lParam = m_items[(size_t)i].data;
  if (Notify(LVN_BEGINLABELEDITA, &di.hdr)) return nullptr;  // the parent refused
  if (!Valid(i)) return nullptr;
  RECT r = ItemPart(i, LVIR_LABEL);
  // In the icon view the label area has room for two lines, but the edit box gets the height of
  // one.
  if (View() == LVS_ICON) r.bottom = r.top + m_textHeight + 4;
  m_editing = i;
  // The callback takes the index from m_editing and not from i, because Insert and Delete keep
  // that one up to date while the box is open. It is cleared before the parent is told.
  return m_editor.Begin(m_hwnd, r, text, Font(), [this](bool commit, const std::string& t) {
    int at = m_editing;
    m_editing = -1;
    if (!Valid(at)) return;
    NMLVDISPINFOA end{};
    std::string copy = t;
    end.item.mask = LVIF_TEXT | LVIF_PARAM;
    end.item.iItem = at;
    // A null text tells the parent that the edit was cancelled.
    end.item.pszText = commit ? copy.data() : nullptr;
    end.item.cchTextMax = (int)copy.size() + 1;
    end.item.lParam = m_items[(size_t)at].data;
    // A TRUE answer keeps the new text (unless the label's text belongs to the parent).
    if (Notify(LVN_ENDLABELEDITA, &end.hdr) && commit && Valid(at) && !m_items[(size_t)at].callback[0])
      m_items[(size_t)at].texts[0] = copy;
    Redraw();
  });
}

HIMAGELIST ListView::DragImage(int i, POINT* origin) {
  if (!Valid(i)) return nullptr;
  RECT icon = ItemPart(i, LVIR_ICON), label = ItemPart(i, LVIR_LABEL);
  RECT all{};
  // The image covers icon and label together, with both placed relative to the union's corner: an
  // icon starting at x 20 and a label at x 38 are drawn at 0 and 18.
  UnionRect(&all, &icon, &label);
  int w = std::max(1, (int)(all.right - all.left)), h = std::max(1, (int)(all.bottom - all.top));
  HIMAGELIST images = m_images[View() == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL];
  RECT t{label.left - all.left, label.top - all.top, label.right - all.left, label.bottom - all.top};
  HIMAGELIST out = ItemDragImage(w, h, images, Image(i), POINT{icon.left - all.left, icon.top - all.top}, t,
                                 Text(i, 0), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  if (origin) {
    *origin = POINT{all.left, all.top};
    ClientToScreen(m_hwnd, origin);
  }
  return out;
}

LRESULT ListView::ControlMessage(UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case LVM_GETITEMCOUNT: return Count();
    case LVM_INSERTITEMA: return l ? Insert(*(const LVITEMA*)l) : -1;
    case LVM_SETITEMA: return l && SetItem(*(const LVITEMA*)l);
    case LVM_GETITEMA: return GetItem((LVITEMA*)l);
    case LVM_SETITEMTEXTA: return SetItemText((int)w, (const LVITEMA*)l);
    case LVM_GETITEMTEXTA: return GetItemText((int)w, (LVITEMA*)l);
    case LVM_DELETEITEM: return Delete((int)w);
    case LVM_DELETEALLITEMS: DeleteAll(); return TRUE;
    case LVM_SETITEMSTATE: return SetItemState((int)w, (const LVITEMA*)l);
    case LVM_GETITEMSTATE: return ItemState((int)w, (UINT)l);
    case LVM_GETSELECTEDCOUNT: return SelectedCount();
    case LVM_GETNEXTITEM: return NextItem((int)w, (UINT)l);
    case LVM_FINDITEMA: return Find((int)w, (const LVFINDINFOA*)l);
    case LVM_SORTITEMS: Sort((PFNLVCOMPARE)l, (LPARAM)w); return TRUE;
    // Only reserves memory, for up to 1,048,576 items; the number of items does not change.
    case LVM_SETITEMCOUNT: m_items.reserve((size_t)std::min<WPARAM>(w, 1u << 20)); return TRUE;
    case LVM_GETSELECTIONMARK: return m_mark;
    case LVM_SETSELECTIONMARK: return SetMark((int)l);
    case LVM_INSERTCOLUMNA: return InsertColumn((int)w, (const LVCOLUMNA*)l);
    case LVM_DELETECOLUMN: return DeleteColumn((int)w);
    case LVM_GETCOLUMNA: return GetColumn((int)w, (LVCOLUMNA*)l);
    case LVM_SETCOLUMNA: return SetColumn((int)w, (const LVCOLUMNA*)l);
    case LVM_GETCOLUMNWIDTH: return ColumnWidth((int)w);
    // The width is read as a signed word, so the negative LVSCW_AUTOSIZE values arrive intact.
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth((int)w, (short)LOWORD(l));
    case LVM_SETIMAGELIST: return (LRESULT)SetImageList(w, (HIMAGELIST)l);
    case LVM_GETIMAGELIST: return w <= LVSIL_STATE ? (LRESULT)m_images[w] : 0;
    case LVM_GETITEMRECT: return GetItemRect((int)w, (RECT*)l);
    case LVM_GETSUBITEMRECT: return GetSubItemRect((int)w, (RECT*)l);
    case LVM_GETITEMPOSITION: return GetItemPosition((int)w, (POINT*)l);
    case LVM_HITTEST: return HitTestInfo((LVHITTESTINFO*)l, false);
    case LVM_SUBITEMHITTEST: return HitTestInfo((LVHITTESTINFO*)l, true);
    case LVM_ENSUREVISIBLE: return ShowItem((int)w);
    case LVM_SCROLL: return ScrollBy((int)l);
    // m_top counts rows, while the message wants an item index: row 2 with 3 items per row is item
    // 6.
    case LVM_GETTOPINDEX: return m_top * PerRow();
    case LVM_GETCOUNTPERPAGE: return PageRows() * PerRow();
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE: Redraw(); return TRUE;
    case LVM_EDITLABELA: return (LRESULT)EditLabel((int)w);
    case LVM_GETEDITCONTROL: return (LRESULT)m_editor.Edit();
    case LVM_CREATEDRAGIMAGE: return (LRESULT)DragImage((int)w, (POINT*)l);
    // A mask of 0 means that all style bits are replaced.
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return SetExtendedStyle(w ? (DWORD)w : 0xFFFFFFFF, (DWORD)l);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return m_exStyle;
    case LVM_SETBKCOLOR: return SetColour(m_bk, (COLORREF)l);
    case LVM_GETBKCOLOR: return m_bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_bk;
    case LVM_SETICONSPACING: return SetIconSpacing((short)LOWORD(l), (short)HIWORD(l));
    case LVM_FIRST + 36: return SetColour(m_text, (COLORREF)l);    // text colour
    case LVM_FIRST + 38: return SetColour(m_textBk, (COLORREF)l);  // text background
  }
  return SharedMessage(m, w, l);
}

BOOL ListView::SetItemText(int i, const LVITEMA* in) {
  if (!in) return FALSE;
  // Works on a copy, as the index comes from the message and only the text may be changed,
  // whatever the caller's mask says.
  LVITEMA it = *in;
  it.iItem = i;
  it.mask = LVIF_TEXT;
  return SetItem(it);
}

int ListView::GetItemText(int i, LVITEMA* out) const {
  if (!out || !Valid(i) || out->iSubItem < 0) return 0;
  // Unlike GetItem, this asks the parent for a callback text and copies the answer.
  return CopyOut(Text(i, out->iSubItem), out->pszText, out->cchTextMax);
}

BOOL ListView::SetItemState(int i, const LVITEMA* in) { return in && SetState(i, in->state, in->stateMask); }

UINT ListView::ItemState(int i, UINT mask) const { return Valid(i) ? (m_items[(size_t)i].state & mask) : 0; }

int ListView::SelectedCount() const {
  return (int)std::count_if(m_items.begin(), m_items.end(), [](const Item& it) { return it.state & LVIS_SELECTED; });
}

int ListView::SetMark(int i) {
  int old = m_mark;
  // An index that is not an item clears the mark.
  m_mark = Valid(i) ? i : -1;
  return old;
}

int ListView::InsertColumn(int at, const LVCOLUMNA* c) {
  if (!c || at < 0) return -1;
  Column col;
  if (c->mask & LVCF_FMT) col.fmt = c->fmt;
  if (c->mask & LVCF_WIDTH) col.cx = std::max(0, c->cx);
  if ((c->mask & LVCF_TEXT) && c->pszText && !IsCallbackText(c->pszText)) col.text = c->pszText;
  // A position past the end appends the column. Without LVCF_SUBITEM the column takes its final
  // position as its sub-item.
  at = std::min(at, (int)m_columns.size());
  col.subItem = (c->mask & LVCF_SUBITEM) ? c->iSubItem : at;
  m_columns.insert(m_columns.begin() + at, col);
  Redraw();
  return at;
}

BOOL ListView::DeleteColumn(int i) {
  if (!ValidColumn(i)) return FALSE;
  m_columns.erase(m_columns.begin() + i);
  Redraw();
  return TRUE;
}

BOOL ListView::GetColumn(int i, LVCOLUMNA* c) const {
  if (!c || !ValidColumn(i)) return FALSE;
  const Column& col = m_columns[(size_t)i];
  if (c->mask & LVCF_FMT) c->fmt = col.fmt;
  if (c->mask & LVCF_WIDTH) c->cx = col.cx;
  if (c->mask & LVCF_TEXT) CopyOut(col.text, c->pszText, c->cchTextMax);
  if (c->mask & LVCF_SUBITEM) c->iSubItem = col.subItem;
  return TRUE;
}

BOOL ListView::SetColumn(int i, const LVCOLUMNA* c) {
  if (!c || !ValidColumn(i)) return FALSE;
  Column& col = m_columns[(size_t)i];
  if (c->mask & LVCF_FMT) col.fmt = c->fmt;
  if (c->mask & LVCF_WIDTH) col.cx = std::max(0, c->cx);
  if ((c->mask & LVCF_TEXT) && c->pszText && !IsCallbackText(c->pszText)) col.text = c->pszText;
  Redraw();
  return TRUE;
}

int ListView::ColumnWidth(int i) const {
  if (!Report()) return m_cellW;
  return ValidColumn(i) ? m_columns[(size_t)i].cx : 0;
}

BOOL ListView::SetColumnWidth(int i, int cx) {
  // Outside the report view there are no separate columns, so the width applies to all cells
  // whatever index is given.
  if (!Report()) {
    m_cellW = std::max(1, cx);
    Redraw();
    return TRUE;
  }
  if (!ValidColumn(i)) return FALSE;
  if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
    // As wide as the widest text of the column (and its header).
    MeasureDC dc(Font());
    int widest = 0;
    auto measure = [&](const std::string& t) {
      SIZE sz{};
      GetTextExtentPoint32A(dc, t.c_str(), (int)t.size(), &sz);
      widest = std::max(widest, (int)sz.cx);
    };
    if (cx == LVSCW_AUTOSIZE_USEHEADER) measure(m_columns[(size_t)i].text);
    for (int k = 0; k < Count(); ++k) measure(Text(k, i));
    // The extra 12 pixels cover the inset of 3 on each side that PaintItem takes off a cell and
    // leave 6 spare.
    cx = widest + 12;
  }
  m_columns[(size_t)i].cx = std::max(0, cx);
  Redraw();
  return TRUE;
}

HIMAGELIST ListView::SetImageList(WPARAM which, HIMAGELIST list) {
  if (which > LVSIL_STATE) return nullptr;
  // The previous list is handed back and not destroyed. Metrics has to follow because row and cell
  // sizes depend on the image size.
  HIMAGELIST old = m_images[which];
  m_images[which] = list;
  Metrics();
  Redraw();
  return old;
}

BOOL ListView::GetItemRect(int i, RECT* r) const {
  // On entry r->left holds the code of the wanted part; it is read before the rectangle is
  // overwritten.
  if (!r || !Valid(i)) return FALSE;
  *r = ItemPart(i, r->left);
  return TRUE;
}

BOOL ListView::GetSubItemRect(int i, RECT* r) const {
  if (!r || !Valid(i)) return FALSE;
  // The caller passes sub-item and part inside the rectangle itself, so both are saved before the
  // result is written over them.
  const int sub = r->top, part = r->left;
  if (sub == 0) {
    *r = ItemPart(i, part);
    return TRUE;
  }
  // A value cell exists in the report view only; its label is the whole cell.
  if (!Report() || !ValidColumn(sub)) return FALSE;
  const RECT b = ItemBounds(i);
  int x = 0;
  for (int c = 0; c < sub; ++c) x += m_columns[(size_t)c].cx;
  // A value cell has no icon, so its icon part is an empty rectangle at the left edge.
  const int right = part == LVIR_ICON ? x : x + m_columns[(size_t)sub].cx;
  *r = RECT{x, b.top, right, b.bottom};
  return TRUE;
}

BOOL ListView::GetItemPosition(int i, POINT* p) const {
  if (!p || !Valid(i)) return FALSE;
  RECT b = ItemBounds(i);
  *p = POINT{b.left, b.top};
  return TRUE;
}

int ListView::HitTestInfo(LVHITTESTINFO* hit, bool subItems) const {
  if (!hit) return -1;
  int sub = 0;
  int i = HitTest(hit->pt, &hit->flags, subItems ? &sub : nullptr);
  hit->iItem = i;
  if (subItems) hit->iSubItem = sub;
  return i;
}

BOOL ListView::ShowItem(int i) {
  if (!Valid(i)) return FALSE;
  EnsureVisible(i);
  return TRUE;
}

BOOL ListView::ScrollBy(int dy) {
  int step = Report() ? m_rowHeight : m_cellH;
  // The distance in pixels becomes whole rows, rounded away from 0 so that a small request still
  // moves: with rows of 17, 20 gives 2 and -1 gives -1.
  SetTop(m_top + (dy >= 0 ? (dy + step - 1) / step : -((-dy + step - 1) / step)));
  return TRUE;
}

DWORD ListView::SetExtendedStyle(DWORD mask, DWORD style) {
  DWORD old = m_exStyle;
  m_exStyle = (m_exStyle & ~mask) | (style & mask);
  // Comes after the new style is stored, as it checks there whether the items need check boxes.
  GiveCheckBoxes();
  Redraw();
  return old;
}

BOOL ListView::SetColour(COLORREF& slot, COLORREF colour) {
  slot = colour;
  Redraw();
  return TRUE;
}

LRESULT ListView::SetIconSpacing(int cx, int cy) {
  // The old spacing goes back in one value, width in the low word and height in the high word. A
  // size of 0 or less leaves the current one.
  LRESULT old = MAKELONG((WORD)m_cellW, (WORD)m_cellH);
  if (cx > 0) m_cellW = cx;
  if (cy > 0) m_cellH = cy;
  Redraw();
  return old;
}

LRESULT ListView::OnCreate() {
  Metrics();
  UpdateScroll();
  return Default();
}

void ListView::OnFontChanged() { Metrics(); }

LRESULT ListView::OnSize() {
  UpdateScroll();
  // A larger window fits more rows, so the old top may now leave blank space at the end; SetTop
  // moves it back.
  SetTop(m_top);
  return 0;
}

LRESULT ListView::OnStyleChanged() {
  Metrics();
  UpdateScroll();
  Redraw();
  return 0;
}

LRESULT ListView::OnButtonUp(POINT at, bool right) {
  MouseUp(at, right);
  return 0;
}

LRESULT ListView::OnMouseMove(POINT at) {
  if (m_pressed && !m_dragStarted && Valid(m_pressItem)) {
    if (PastDragDistance(at)) {
      // The parent takes the drag over from here (and usually sets its own capture).
      m_dragStarted = true;
      // The press is closed before the parent hears of the drag, so the later button release does
      // not count as a click. The parent gets the point of the press, not the present pointer
      // position.
      m_pressed = false;
      if (GetCapture() == m_hwnd) ReleaseCapture();
      NotifyItem(m_pressRight ? LVN_BEGINRDRAG : LVN_BEGINDRAG, m_pressItem, 0, 0, 0, 0, m_pressAt);
    }
  }
  return 0;
}

LRESULT ListView::OnNcDestroy() {
  m_editor.Cancel();
  // Without LVS_SHAREIMAGELISTS the control owns its image lists. The entries are cleared at once,
  // so the destroyed handles cannot be used by the code that follows.
  if (!(Style() & LVS_SHAREIMAGELISTS))
    for (HIMAGELIST& list : m_images)
      if (list) ImageList_Destroy(list), list = nullptr;
  // Sends the delete notifications while the items still exist, which lets the parent release what
  // their data refers to.
  DeleteAll();
  return Default();
}

void ListView::PaintItem(HDC dc, int i, const RECT& clip) {
  const Item& it = m_items[(size_t)i];
  RECT bounds = ItemBounds(i);
  RECT tmp;
  if (!IntersectRect(&tmp, &bounds, &clip)) return;
  bool focused = GetFocus() == m_hwnd;
  // Without the focus a selection shows only with LVS_SHOWSELALWAYS, whereas a drop highlight
  // shows in either case.
  bool selected = (it.state & (LVIS_SELECTED | LVIS_DROPHILITED)) &&
                  (focused || (Style() & LVS_SHOWSELALWAYS) || (it.state & LVIS_DROPHILITED));
  COLORREF text = m_text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : m_text;
  COLORREF textBk = m_textBk;
  NMLVCUSTOMDRAW cd{};
  LRESULT want = 0;
  // Set by Paint when the parent asked for item notifications. The parent may then change both
  // text colours or draw the item itself.
  if (m_customItems) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = bounds;
    cd.nmcd.dwItemSpec = (DWORD_PTR)i;
    cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (i == m_focus && focused ? CDIS_FOCUS : 0);
    cd.nmcd.lItemlParam = it.data;
    cd.clrText = text;
    cd.clrTextBk = textBk;
    want = Notify(NM_CUSTOMDRAW, &cd.nmcd.hdr);
    if (want & CDRF_SKIPDEFAULT) return;
    text = cd.clrText;
    textBk = cd.clrTextBk;
  }
  HIMAGELIST images = m_images[View() == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL];
  RECT icon = ItemPart(i, LVIR_ICON), label = ItemPart(i, LVIR_LABEL);
  RECT sel = Report() ? ItemPart(i, LVIR_SELECTBOUNDS) : label;
  // Without full row select the highlight begins at the label, so the icon stays on the plain
  // background.
  if (Report() && !(m_exStyle & LVS_EX_FULLROWSELECT)) sel.left = label.left;
  if (selected) FillSolid(dc, sel, GetSysColor(COLOR_HIGHLIGHT));
  else if (textBk != CLR_DEFAULT && textBk != CLR_NONE) FillSolid(dc, label, textBk);
  if (HasCheckBoxes()) {
    RECT box = CheckBoxRect(i);
    const bool checked = ((it.state & LVIS_STATEIMAGEMASK) >> 12) == 2;
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
  }
  int img = images ? Image(i) : -1;
  if (img >= 0) {
    int iw = 0, ih = 0;
    ImageList_GetIconSize(images, &iw, &ih);
    UINT style = ILD_TRANSPARENT | (selected ? ILD_SELECTED : 0) | ((it.state & LVIS_CUT) ? ILD_BLEND25 : 0);
    ImageList_Draw(images, img, dc, icon.left, icon.top + (icon.bottom - icon.top - ih) / 2, style);
  }
  SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
  if (Report()) {
    int x = 0;
    // Runs once even without columns, so the item's own text is still drawn across the whole
    // width.
    for (size_t c = 0; c < std::max<size_t>(1, m_columns.size()); ++c) {
      int cx = m_columns.empty() ? bounds.right : m_columns[c].cx;
      // The first cell starts behind the check box and icon, while x goes on counting from the
      // true column edge.
      RECT cell{c == 0 ? label.left : x, bounds.top, x + cx, bounds.bottom};
      x += cx;
      if (cell.right <= clip.left || cell.left >= clip.right) continue;
      // The highlight covers only the first column here, so the texts after it return to the
      // normal colour.
      if (c > 0 && selected && !(m_exStyle & LVS_EX_FULLROWSELECT)) SetTextColor(dc, text);
      int fmt = m_columns.empty() ? LVCFMT_LEFT : m_columns[c].fmt & 3;
      InflateRect(&cell, -3, 0);
      std::string t = Text(i, (int)c);
      DrawTextA(dc, t.c_str(), (int)t.size(), &cell,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                    (fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT));
    }
    if (m_exStyle & LVS_EX_GRIDLINES) FillSolid(dc, RECT{0, bounds.bottom - 1, bounds.right, bounds.bottom}, FlatLine());
  } else {
    std::string t = Text(i, 0);
    RECT r = label;
    DrawTextA(dc, t.c_str(), (int)t.size(), &r,
              DT_NOPREFIX | DT_END_ELLIPSIS |
                  (View() == LVS_ICON ? DT_CENTER | DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER));
  }
  // Drawn after the texts and fills, which would otherwise paint over the frame.
  if (i == m_focus && focused) DrawFocusRect(dc, &sel);
  if (want & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    Notify(NM_CUSTOMDRAW, &cd.nmcd.hdr);
  }
}

void ListView::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hwnd, &ps);
  if (!dc) return;
  RECT rc = Client();
  RECT clip = ps.rcPaint;
  FillSolid(dc, clip, m_bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_bk);
  HGDIOBJ old = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = rc;
  LRESULT want = Notify(NM_CUSTOMDRAW, &cd.nmcd.hdr);
  // The parent's answer to the first stage decides for this paint whether PaintItem notifies it
  // for each item.
  m_customItems = (want & CDRF_NOTIFYITEMDRAW) != 0;
  if (!(want & CDRF_SKIPDEFAULT)) {
    int per = PerRow();
    int first = m_top * per;
    // One row more than a full page, for a last row that is partly visible: with m_top 2, 3 per
    // row and a page of 4, items 6 to 20 are painted.
    int last = std::min(Count(), first + (PageRows() + 1) * per);
    for (int i = first; i < last; ++i) PaintItem(dc, i, clip);
    int hh = HeaderHeight();
    if (hh) {
      // The header is painted after the items and so covers anything they drew in its strip.
      RECT head{0, 0, rc.right, hh};
      FillSolid(dc, head, FlatFace());
      FillSolid(dc, RECT{0, hh - 1, rc.right, hh}, FlatLine());
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      int x = 0;
      for (const Column& c : m_columns) {
        RECT cell{x + 4, 0, x + c.cx - 4, hh};
        DrawTextA(dc, c.text.c_str(), (int)c.text.size(), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                      ((c.fmt & 3) == LVCFMT_RIGHT ? DT_RIGHT : (c.fmt & 3) == LVCFMT_CENTER ? DT_CENTER : 0));
        x += c.cx;
        FillSolid(dc, RECT{x - 1, 2, x, hh - 2}, FlatLine());
      }
    }
  }
  if (want & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    Notify(NM_CUSTOMDRAW, &cd.nmcd.hdr);
  }
  // The control's font must be out of the DC before EndPaint gives it back.
  SelectObject(dc, old);
  EndPaint(m_hwnd, &ps);
}

}  // namespace pkcomctl
