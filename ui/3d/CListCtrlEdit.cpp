/*
 * Edits one list cell through a number edit laid over it. BeginEdit records the cell and the
 * list's style, opens the edit and fills it from the cell; Enter or a lost focus leads to
 * CommitEdit, Escape to EndEdit. CommitEdit reads the edit before EndEdit destroys it, then lets
 * the list's parent accept or refuse the text. m_editing marks an open edit and keeps one edit
 * from being reported twice.
 */
#include "CListCtrlEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "KxString.h"
#include "win32/user.h"

namespace PKTOOL {

CEditInplace::~CEditInplace() {
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

int CEditInplace::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                       DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    // Without this answer a dialog would take Enter and Escape for its default and cancel buttons.
    case WM_GETDLGCODE:
      *result = DLGC_WANTALLKEYS;
      return 1;
    case WM_KEYDOWN:
      // The list may destroy this edit before SendMessageA returns, so hwnd must not be used
      // afterwards.
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) ::SendMessageA(::GetParent(hwnd), WM_KEYDOWN, wParam, lParam);
      *result = 0;
      return 1;
    default:
      return 0;  // the edit control's own handling; characters are not filtered here
  }
}

CListCtrlEdit::~CListCtrlEdit() {
  if (m_edit.GetHandle() && IsWindow(m_edit.GetHandle())) ::DestroyWindow(m_edit.GetHandle());
}

void CListCtrlEdit::SetEditFormat(double step, double maximum, double minimum, double fallback, int decimals,
                                  const char* format) {
  m_edit.SetRealFormat(step, maximum, minimum, fallback, decimals, format);
}

int CListCtrlEdit::HitTestSubItem(NMLVDISPINFOA* info) {
  if (!info || !m_hWnd) return 0;
  LVHITTESTINFO hit{};
  ::GetCursorPos(&hit.pt);
  ::ScreenToClient(m_hWnd, &hit.pt);
  const int item = (int)::SendMessageA(m_hWnd, LVM_SUBITEMHITTEST, 0, (LPARAM)&hit);
  if (item < 0 || item != info->item.iItem) return 0;
  info->item.iSubItem = hit.iSubItem;
  return 1;
}

RECT CListCtrlEdit::CellRect() const {
  // LVM_GETSUBITEMRECT reads its request from the rectangle, left as the part and top as the
  // sub-item, then overwrites it with the answer.
  RECT r{LVIR_LABEL, m_subItem, 0, 0};
  ::SendMessageA(m_hWnd, LVM_GETSUBITEMRECT, (WPARAM)m_item, (LPARAM)&r);
  return r;
}

void CListCtrlEdit::BeginEdit(NMLVDISPINFOA* info, int* result) {
  if (result) *result = 0;
  if (!info || !m_hWnd || info->item.iSubItem == 0) return;
  // An edit still open on another cell is closed here without reporting its text.
  if (m_editing) EndEdit();
  m_editing = 1;
  m_item = info->item.iItem;
  m_subItem = info->item.iSubItem;
  m_savedStyle = (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE);
  // Single selection is lifted while the edit is open; EndEdit restores it from m_savedStyle.
  if (m_savedStyle & LVS_SINGLESEL) ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)(m_savedStyle & ~LVS_SINGLESEL));
  SetItemState(m_item, LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  RECT r = CellRect();
  // A cell from 40 to 57 gets an edit from 39 to 60; the scroll handler repeats the one pixel at
  // the top.
  r.top -= 1;
  r.bottom += 3;
  m_edit.Create(m_hWnd, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, kEditId, "", r.left, r.top,
                r.right - r.left, r.bottom - r.top);
  ::SendMessageA(m_edit.GetHandle(), WM_SETFONT, (WPARAM)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0), 0);
  char text[33] = "";
  ListViewGetItemText(m_item, m_subItem, text, 33);
  const int mode = m_edit.GetMode();
  if (mode == KxWEdit::kInt || mode == KxWEdit::kIntPositive) m_edit.SetInt(std::atoi(text));
  else if (mode == KxWEdit::kReal || mode == KxWEdit::kRealPositive) m_edit.SetReal(std::atof(text), nullptr);
  ::SendMessageA(m_edit.GetHandle(), EM_SETSEL, 0, -1);
  ::SendMessageA(m_edit.GetHandle(), EM_SCROLLCARET, 0, 0);
  ::SetFocus(m_edit.GetHandle());
  if (result) *result = 1;
}

void CListCtrlEdit::EndEdit() {
  if (!m_editing) return;
  // Must be cleared before DestroyWindow: destroying the focused edit sends EN_KILLFOCUS, which
  // reaches CommitEdit and has to find no edit open.
  m_editing = 0;
  if (m_edit.GetHandle() && IsWindow(m_edit.GetHandle())) ::DestroyWindow(m_edit.GetHandle());
  if (m_savedStyle & LVS_SINGLESEL) {
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)m_savedStyle);
  } else if (!(::SendMessageA(m_hWnd, LVM_GETITEMSTATE, (WPARAM)m_item, LVIS_SELECTED) & LVIS_SELECTED)) {
    SetItemState(m_item, LVIS_SELECTED, LVIS_SELECTED);
  }
}

KxString CListCtrlEdit::EditedText() {
  char buffer[64] = "";
  if (m_edit.GetHandle()) ::GetWindowTextA(m_edit.GetHandle(), buffer, sizeof buffer);
  const int mode = m_edit.GetMode();
  const bool real = mode == KxWEdit::kReal || mode == KxWEdit::kRealPositive;
  const bool whole = mode == KxWEdit::kInt || mode == KxWEdit::kIntPositive;
  if (!real && !whole) return KxString(buffer);
  char* end = nullptr;
  double value = real ? std::strtod(buffer, &end) : double(std::strtol(buffer, &end, 10));
  // No digits were read, so the fallback stands in, and it is clamped like a typed value. With a
  // range of 1 to 50, "80" gives 50 and "12abc" gives 12. The minimum must not exceed the maximum.
  if (end == buffer) value = m_edit.m_dFallback;
  value = std::clamp(value, m_edit.m_dMinimum, m_edit.m_dMaximum);
  char out[64];
  // At least four characters wide with one decimal, so 2.5 becomes " 2.5" with a leading blank.
  if (real) std::snprintf(out, sizeof out, "%4.1f", value);
  else std::snprintf(out, sizeof out, "%d", int(value));
  return KxString(out);
}

void CListCtrlEdit::CommitEdit() {
  if (!m_editing) return;
  KxString text = EditedText();
  EndEdit();
  NMLVDISPINFOA info{};
  info.hdr.hwndFrom = m_hWnd;
  info.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(m_hWnd);
  info.hdr.code = LVN_ENDLABELEDITA;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = m_item;
  info.item.iSubItem = m_subItem;
  // Points into the local text, so the parent may use it only during the notification and must
  // copy what it keeps.
  info.item.pszText = const_cast<char*>((const char*)text);
  const LRESULT accepted = ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info);
  // The parent may point pszText at other text, which is then what the cell shows, or set it to
  // null to leave the cell alone.
  if (accepted && info.item.pszText) SetItemText(m_item, m_subItem, info.item.pszText);
}

void CListCtrlEdit::FocusItem() {
  // The list may have become shorter since the edit was opened, hence the range test on the
  // remembered item.
  if (m_item >= 0 && m_item < GetItemCount())
    SetItemState(m_item, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
}

int CListCtrlEdit::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                        DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) CommitEdit();
      else if (wParam == VK_ESCAPE) EndEdit();
      else return 0;
      FocusItem();
      *result = 0;
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) != kEditId || HIWORD(wParam) != EN_KILLFOCUS) return 0;
      CommitEdit();
      *result = 0;
      return 1;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      if (!m_editing) return 0;
      // The list scrolls first, then the edit follows its cell.
      *result = DefWindowProc(hwnd, message, wParam, lParam);
      RECT r = CellRect();
      HWND edit = m_edit.GetHandle();
      ::SetWindowPos(edit, nullptr, r.left, r.top - 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      ::InvalidateRect(edit, nullptr, TRUE);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace PKTOOL
