#include "PKWMultipleTreeView.h"

#include "KxWWindowProcThunk.h"
#include "win32/user.h"

namespace PKTOOL {

bool PKWMultipleTreeView::IsMarked(HTREEITEM item) const {
  return item && (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0;
}

void PKWMultipleTreeView::SetMark(HTREEITEM item, bool marked) {
  if (item) SetItemState(item, marked ? TVIS_SELECTED : 0, TVIS_SELECTED);
}

HTREEITEM PKWMultipleTreeView::NextVisible(HTREEITEM item) const {
  return item ? GetNextItem(item, TVGN_NEXTVISIBLE) : GetRootItem();
}

HTREEITEM PKWMultipleTreeView::GetFirstMarkedItem() const {
  for (HTREEITEM item = GetRootItem(); item; item = NextVisible(item))
    if (IsMarked(item)) return item;
  return nullptr;
}

HTREEITEM PKWMultipleTreeView::GetNextMarkedItem(HTREEITEM item) const {
  if (!item) return nullptr;
  for (item = NextVisible(item); item; item = NextVisible(item))
    if (IsMarked(item)) return item;
  return nullptr;
}

void PKWMultipleTreeView::ClearMarks() {
  for (HTREEITEM item = GetRootItem(); item; item = NextVisible(item))
    if (IsMarked(item)) SetMark(item, false);
}

int PKWMultipleTreeView::MarkRange(HTREEITEM from, HTREEITEM to) {
  HTREEITEM item = GetRootItem();
  for (; item && item != from && item != to; item = NextVisible(item)) SetMark(item, false);
  if (!item) return 0;
  SelectItem(to);
  HTREEITEM other = item == to ? from : to;
  for (; item; item = NextVisible(item)) {
    SetMark(item, true);
    if (item == other) break;
  }
  if (item)
    for (item = NextVisible(item); item; item = NextVisible(item)) SetMark(item, false);
  return 1;
}

void PKWMultipleTreeView::TellOwner() {
  if (m_owner) m_owner->OnTreeSelectionChanged();
}

void PKWMultipleTreeView::ToggleItem(HTREEITEM item) {
  if (!item) return;
  const bool mark = !IsMarked(item);
  HTREEITEM caret = GetSelectedItem();
  const bool caretMark = caret && IsMarked(caret);
  if (caret == item) SelectItem(nullptr);
  SetMark(item, mark);
  if (caret && caret != item) SetMark(caret, caretMark);
  m_anchor = nullptr;
  TellOwner();
}

void PKWMultipleTreeView::OnButtonDown(WPARAM flags, LPARAM point) {
  TVHITTESTINFO hit{};
  hit.pt = POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  ::SendMessageA(m_hWnd, TVM_HITTEST, 0, (LPARAM)&hit);
  HTREEITEM pressed = hit.hItem;
  if (flags & MK_CONTROL) {
    ToggleItem(pressed);
  } else if (flags & MK_SHIFT) {
    if (!m_anchor) m_anchor = GetSelectedItem();
    if (GetSelectedItem() == pressed) SelectItem(nullptr);
    if (m_anchor) {
      MarkRange(m_anchor, pressed);
      TellOwner();
    }
  } else {
    ClearMarks();
    m_anchor = nullptr;
  }
}

bool PKWMultipleTreeView::OnKeyDown(WPARAM key) {
  if ((key == VK_UP || key == VK_DOWN) && GetKeyState(VK_SHIFT) < 0) {
    if (!m_anchor) {
      m_anchor = GetSelectedItem();
      ClearMarks();
    }
    HTREEITEM caret = GetSelectedItem();
    HTREEITEM next = caret ? GetNextItem(caret, key == VK_UP ? TVGN_PREVIOUSVISIBLE : TVGN_NEXTVISIBLE) : nullptr;
    if (next) {
      const bool wasMarked = IsMarked(next);
      SelectItem(next);
      if (!wasMarked) SetMark(caret, true);
    }
    return true;
  }
  if (key >= 0x20) {
    m_anchor = nullptr;
    ClearMarks();
  }
  return false;
}

int PKWMultipleTreeView::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      OnButtonDown(wParam, lParam);
      return 0;  // the tree's own handling follows
    case WM_KEYDOWN:
      if (OnKeyDown(wParam)) {
        *result = 0;
        return 1;
      }
      return 0;
    default:
      return KxWDefaultReflectionHandler(hwnd, message, wParam, lParam, result);
  }
}

}  // namespace PKTOOL
