/*
 * Keeps each item in two places joined by index: its text in a COMBOBOX child, its images, indent
 * and data in m_items. Whatever adds or removes an item must therefore change both. The program's
 * messages enter at ControlMessage, while the child's own messages pass through ChildProc, which
 * hands painting back to PaintCombo. The edit is a child of the combo box, so its notifications
 * climb through ChildProc to ControlMessage and leave as this control's WM_COMMAND.
 */
#include "ComboBoxEx.h"

#include <algorithm>
#include <cstring>

namespace pkcomctl {
namespace {
// Window property on the combo box child that holds the handle of its owner; ChildProc finds the
// C++ object through it.
const char kOwner[] = "PkComboBoxExOwner";
// Width in pixels kept free at the right for the arrow box, by PlaceEdit as well as by PaintCombo.
constexpr int kArrow = 16;
}

void ComboBoxEx::Create() {
  RECT rc = Client();
  DWORD type = Style() & 3;
  // An editable box's edit is this control's own (beside the item's image):
  // the combo box it holds only shows the list.
  const DWORD inner = type == CBS_SIMPLE ? CBS_SIMPLE : CBS_DROPDOWNLIST;
  // The child carries this window's control ID. It is made without CBS_SORT, so an item stays at
  // the index where it was put and m_items can match it by position.
  m_combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | inner, 0, 0,
                            rc.right, rc.bottom, m_hwnd, (HMENU)(UINT_PTR)GetDlgCtrlID(m_hwnd), nullptr, nullptr);
  if (!m_combo) return;
  // The property has to be there before the procedure is swapped: without an owner ChildProc sends
  // everything to DefWindowProcA and the combo box's own procedure is bypassed.
  SetPropA(m_combo, kOwner, (HANDLE)m_hwnd);
  m_comboOld = (WNDPROC)SetWindowLongPtrA(m_combo, GWLP_WNDPROC, (LONG_PTR)ChildProc);
  if (type == CBS_DROPDOWN || type == CBS_SIMPLE) {
    m_edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, m_combo, nullptr,
                             nullptr, nullptr);
    PlaceEdit();
  }
  FollowCombo();
}

// The window is as tall as the closed combo box it holds, without scroll
// bars: the height it was made with is the extent of the list, kept by that
// combo box.
void ComboBoxEx::FollowCombo() {
  // A simple box shows its list all the time, so there is no closed height to follow.
  if (!m_combo || (Style() & 3) == CBS_SIMPLE) return;
  // A scroll bar style belongs to the drop-down list, not to the closed box.
  if (const DWORD style = Style(); style & (WS_VSCROLL | WS_HSCROLL))
    SetWindowLongA(m_hwnd, GWL_STYLE, (LONG)(style & ~(WS_VSCROLL | WS_HSCROLL)));
  RECT box{}, own{};
  GetWindowRect(m_combo, &box);
  GetWindowRect(m_hwnd, &own);
  if (box.bottom - box.top == own.bottom - own.top) return;
  // Only the height changes. SWP_FRAMECHANGED makes the window recompute its frame, which a
  // changed GWL_STYLE needs before it shows.
  SetWindowPos(m_hwnd, nullptr, 0, 0, own.right - own.left, box.bottom - box.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Lays the edit between the image and the arrow box. With 16-pixel images in a combo box 120 wide,
// left is 2 + 16 + 4 = 22 and the width 120 - 22 - 16 - 2 = 80. Very small boxes give 0, not a
// negative size. Runs again whenever the size or the image list changes.
void ComboBoxEx::PlaceEdit() {
  if (!m_edit) return;
  RECT rc{};
  GetClientRect(m_combo, &rc);
  int iw = 0, ih = 0;
  if (m_images) ImageList_GetIconSize(m_images, &iw, &ih);
  int left = 2 + (m_images ? iw + 4 : 0);
  MoveWindow(m_edit, left, 2, std::max(0, (int)rc.right - left - kArrow - 2), std::max(0, (int)rc.bottom - 4), TRUE);
}

// Inserts the text into the combo box first and the rest into m_items only once that has
// succeeded, so a failure leaves both lists as they were. A negative iItem appends, an index equal
// to Count() is still accepted, and a larger one answers -1. Fields whose mask bit is missing keep
// the defaults of Item; a callback or null text is stored as an empty string.
int ComboBoxEx::Insert(const COMBOBOXEXITEMA& in) {
  if (!m_combo) return -1;
  int at = in.iItem < 0 ? Count() : (int)in.iItem;
  if (at > Count()) return -1;
  const char* text = (in.mask & CBEIF_TEXT) && in.pszText && !IsCallbackText(in.pszText) ? in.pszText : "";
  int r = (int)SendMessageA(m_combo, CB_INSERTSTRING, (WPARAM)at, (LPARAM)text);
  if (r < 0) return -1;
  Item it;
  if (in.mask & CBEIF_IMAGE) it.image = in.iImage;
  if (in.mask & CBEIF_SELECTEDIMAGE) it.selImage = in.iSelectedImage;
  if (in.mask & CBEIF_INDENT) it.indent = in.iIndent;
  if (in.mask & CBEIF_LPARAM) it.data = in.lParam;
  m_items.insert(m_items.begin() + r, it);
  Redraw();
  return r;
}

// Changes just the fields named in the mask. An iItem of -1 means the selected item, and with
// nothing selected CB_GETCURSEL answers -1 too, which Valid turns down.
bool ComboBoxEx::SetItem(const COMBOBOXEXITEMA& in) {
  int i = (int)in.iItem;
  if (i == -1) i = (int)SendMessageA(m_combo, CB_GETCURSEL, 0, 0);
  if (!Valid(i)) return false;
  Item& it = m_items[(size_t)i];
  if ((in.mask & CBEIF_TEXT) && in.pszText && !IsCallbackText(in.pszText)) {
    // A combo box has no message to replace a string, so it is deleted and inserted again at the
    // same index; selection and item data are read first because the deletion loses them. These
    // messages go straight to m_combo: sent to m_hwnd, CB_DELETESTRING would also erase the
    // m_items entry that `it` refers to.
    int cur = (int)SendMessageA(m_combo, CB_GETCURSEL, 0, 0);
    LPARAM data = SendMessageA(m_combo, CB_GETITEMDATA, (WPARAM)i, 0);
    SendMessageA(m_combo, CB_DELETESTRING, (WPARAM)i, 0);
    SendMessageA(m_combo, CB_INSERTSTRING, (WPARAM)i, (LPARAM)in.pszText);
    SendMessageA(m_combo, CB_SETITEMDATA, (WPARAM)i, data);
    if (cur == i) SendMessageA(m_combo, CB_SETCURSEL, (WPARAM)i, 0);
  }
  if (in.mask & CBEIF_IMAGE) it.image = in.iImage;
  if (in.mask & CBEIF_SELECTEDIMAGE) it.selImage = in.iSelectedImage;
  if (in.mask & CBEIF_INDENT) it.indent = in.iIndent;
  if (in.mask & CBEIF_LPARAM) it.data = in.lParam;
  InvalidateRect(m_combo, nullptr, TRUE);
  return true;
}

// Fills in the fields the mask asks for. The text is clipped to the caller's buffer: a cchTextMax
// of 10 takes at most 9 bytes and the terminator.
bool ComboBoxEx::GetItem(COMBOBOXEXITEMA* out) const {
  if (!out) return false;
  int i = (int)out->iItem;
  if (i == -1) i = (int)SendMessageA(m_combo, CB_GETCURSEL, 0, 0);
  if (!Valid(i)) return false;
  const Item& it = m_items[(size_t)i];
  if ((out->mask & CBEIF_TEXT) && out->pszText && out->cchTextMax > 0) {
    int len = (int)SendMessageA(m_combo, CB_GETLBTEXTLEN, (WPARAM)i, 0);
    // CB_GETLBTEXT writes a terminator as well, hence the extra byte; a length of CB_ERR counts as
    // 0.
    std::string t((size_t)std::max(0, len) + 1, '\0');
    SendMessageA(m_combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)t.data());
    t.resize(strlen(t.c_str()));
    CopyOut(t, out->pszText, out->cchTextMax);
  }
  if (out->mask & CBEIF_IMAGE) out->iImage = it.image;
  if (out->mask & CBEIF_SELECTEDIMAGE) out->iSelectedImage = it.selImage;
  if (out->mask & CBEIF_INDENT) out->iIndent = it.indent;
  if (out->mask & CBEIF_LPARAM) out->lParam = it.data;
  return true;
}

LRESULT ComboBoxEx::ControlMessage(UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_CREATE: Create(); break;
    // The box takes the keyboard through the control it holds: the focus
    // given to it (a tab, a label's letter) goes on to the edit or the list.
    case WM_SETFOCUS:
      if (HWND inner = m_edit ? m_edit : m_combo) SetFocus(inner);
      return 0;
    case WM_SIZE:
      if (m_combo) MoveWindow(m_combo, 0, 0, LOWORD(l), HIWORD(l), TRUE);
      PlaceEdit();
      return 0;
    case WM_SETFONT:
      // Kept here too, since PaintCombo draws the text with Font(). A new font can change the
      // height of the closed box, so the window follows it afterwards.
      m_font = (HFONT)w;
      if (m_edit) SendMessageA(m_edit, WM_SETFONT, w, l);
      if (m_combo) SendMessageA(m_combo, WM_SETFONT, w, l);
      FollowCombo();
      return 0;
    case WM_SETTEXT:
      // Goes on to the default procedure as well, which keeps the window's own text.
      if (m_edit) SetWindowTextA(m_edit, (LPCSTR)l);
      break;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (m_edit) return SendMessageA(m_edit, m, w, l);
      // Without an edit the window's text is that of the selected item, or empty when nothing is
      // selected.
      if (int cur = m_combo ? (int)SendMessageA(m_combo, CB_GETCURSEL, 0, 0) : -1; cur >= 0) {
        int len = (int)SendMessageA(m_combo, CB_GETLBTEXTLEN, (WPARAM)cur, 0);
        std::string t((size_t)std::max(0, len) + 1, '\0');
        SendMessageA(m_combo, CB_GETLBTEXT, (WPARAM)cur, (LPARAM)t.data());
        t.resize(strlen(t.c_str()));
        return m == WM_GETTEXT ? CopyOut(t, (char*)l, (int)w) : (LRESULT)t.size();
      }
      if (m == WM_GETTEXT && l && w) *(char*)l = 0;
      return 0;
    case CBEM_INSERTITEMA: return l ? Insert(*(const COMBOBOXEXITEMA*)l) : -1;
    case CBEM_SETITEMA: return l && SetItem(*(const COMBOBOXEXITEMA*)l);
    case CBEM_GETITEMA: return GetItem((COMBOBOXEXITEMA*)l);
    case CBEM_SETIMAGELIST: {
      HIMAGELIST old = m_images;
      // The previous list goes back to the caller and is not destroyed here. The edit moves
      // because its left edge depends on the image width.
      m_images = (HIMAGELIST)l;
      PlaceEdit();
      Redraw();
      return (LRESULT)old;
    }
    case CBEM_GETIMAGELIST: return (LRESULT)m_images;
    case CBEM_GETCOMBOCONTROL: return (LRESULT)m_combo;
    case CBEM_GETEDITCONTROL: return (LRESULT)m_edit;
    case CB_DELETESTRING: {
      if (!Valid((int)w)) return CB_ERR;
      m_items.erase(m_items.begin() + (int)w);
      return SendMessageA(m_combo, m, w, l);
    }
    case CB_RESETCONTENT:
      m_items.clear();
      return SendMessageA(m_combo, m, w, l);
    case CB_SETITEMDATA:
      if (!Valid((int)w)) return CB_ERR;
      // Item data lives in m_items, so CB_GETITEMDATA must answer from there and not from the
      // combo box.
      m_items[(size_t)w].data = l;
      return TRUE;
    case CB_GETITEMDATA: return Valid((int)w) ? m_items[(size_t)w].data : CB_ERR;
    case CB_SETCURSEL: {
      LRESULT r = SendMessageA(m_combo, m, w, l);
      if (m_edit) {
        // The edit takes over the selected text. A failed selection, such as index -1, empties it,
        // and so does a text of 260 bytes or more, which would not fit in buf with its terminator.
        char buf[260] = "";
        if (r >= 0 && SendMessageA(m_combo, CB_GETLBTEXTLEN, w, 0) < (LRESULT)sizeof buf)
          SendMessageA(m_combo, CB_GETLBTEXT, w, (LPARAM)buf);
        SetWindowTextA(m_edit, buf);
      }
      InvalidateRect(m_combo, nullptr, TRUE);
      return r;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      // Plain strings become items without images.
      COMBOBOXEXITEMA it{};
      it.mask = CBEIF_TEXT;
      it.iItem = m == CB_ADDSTRING ? -1 : (INT_PTR)(int)w;
      it.pszText = (LPSTR)l;
      return Insert(it);
    }
    case WM_COMMAND:
      // The child's notifications reach the parent as the ComboBoxEx's own.
      if ((HWND)l == m_combo) {
        if (HIWORD(w) == CBN_SELCHANGE || HIWORD(w) == CBN_SELENDOK) {
          int cur = (int)SendMessageA(m_combo, CB_GETCURSEL, 0, 0);
          // Sent to this window, not to m_combo, so that the case above copies the text into the
          // edit before the parent hears of the change and reads it.
          if (m_edit && cur >= 0) SendMessageA(m_hwnd, CB_SETCURSEL, (WPARAM)cur, 0);
        }
        Command(HIWORD(w));
        return 0;
      }
      if ((HWND)l == m_edit && HIWORD(w) == EN_CHANGE) {
        Command(CBN_EDITCHANGE);
        return 0;
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing to draw, but the begin and end pair validates the window; otherwise WM_PAINT would
      // keep coming.
      BeginPaint(m_hwnd, &ps);
      EndPaint(m_hwnd, &ps);
      return 0;
    }
  }
  // The other messages in this range need no change to m_items, so the combo box answers them
  // directly.
  if (m >= CB_GETEDITSEL && m <= CB_GETDROPPEDSTATE && m_combo) return SendMessageA(m_combo, m, w, l);
  return SharedMessage(m, w, l);
}

// Draws the closed box in place of the combo box's own painting: background, frame, arrow, then
// the selected item.
void ComboBoxEx::PaintCombo(HWND combo) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(combo, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(combo, &rc);
  bool enabled = IsWindowEnabled(m_hwnd);
  FillSolid(dc, rc, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  FrameSolid(dc, rc, GetFocus() == combo || GetFocus() == m_edit ? GetSysColor(COLOR_HIGHLIGHT) : FlatLine());
  // The arrow box on the right.
  RECT arrow{rc.right - kArrow, rc.top + 1, rc.right - 1, rc.bottom - 1};
  FillSolid(dc, arrow, FlatFace());
  int ax = (arrow.left + arrow.right) / 2 - 3, ay = (arrow.top + arrow.bottom) / 2 - 1;
  // Three rows, each a pixel shorter at both ends, make the triangle: 7, 5, then 3 pixels wide. In
  // a box 100 wide the arrow box spans 84 to 99, ax is 88, and the rows start at 88, 89 and 90.
  for (int k = 0; k < 3; ++k) FillSolid(dc, RECT{ax + k, ay + k, ax + 7 - k, ay + k + 1}, GetSysColor(COLOR_BTNTEXT));
  int cur = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
  int x = 3;
  if (Valid(cur)) {
    const Item& it = m_items[(size_t)cur];
    x += it.indent * 10;
    int iw = 0, ih = 0;
    if (m_images && ImageList_GetIconSize(m_images, &iw, &ih)) {
      // The selected image wins over the plain one, and -1 stands for none. x moves on even
      // without an image, so texts line up across items.
      int img = it.selImage >= 0 ? it.selImage : it.image;
      if (img >= 0) ImageList_Draw(m_images, img, dc, x, (rc.bottom - ih) / 2, ILD_TRANSPARENT);
      x += iw + 4;
    }
    // With an edit present, that window shows the text itself.
    if (!m_edit) {
      int len = (int)SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)cur, 0);
      std::string t((size_t)std::max(0, len) + 1, '\0');
      SendMessageA(combo, CB_GETLBTEXT, (WPARAM)cur, (LPARAM)t.data());
      HGDIOBJ old = SelectObject(dc, Font());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      RECT tr{x, rc.top, arrow.left - 2, rc.bottom};
      DrawTextA(dc, t.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      SelectObject(dc, old);
    }
  }
  EndPaint(combo, &ps);
}

// Subclass procedure of the combo box. The object is looked up through the owner's extra bytes for
// each message, so once ControlProc has cleared them the message gets default handling instead of
// reaching a deleted object.
LRESULT ComboBoxEx::ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto owner = (HWND)GetPropA(h, kOwner);
  auto* self = owner ? (ComboBoxEx*)GetWindowLongPtrA(owner, 0) : nullptr;
  if (!self) return DefWindowProcA(h, m, w, l);
  WNDPROC old = self->m_comboOld;
  if (m == WM_PAINT) {
    self->PaintCombo(h);
    return 0;
  }
  // PaintCombo fills the whole client area, so erasing first would only flicker.
  if (m == WM_ERASEBKGND) return 1;
  if (m == WM_COMMAND && (HWND)l == self->m_edit) return SendMessageA(owner, m, w, l);
  if (m == WM_NCDESTROY) {
    // Last message of the child: the property and the procedure are undone here, and the saved
    // procedure still gets the message below.
    RemovePropA(h, kOwner);
    SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)old);
  }
  return CallWindowProcA(old, h, m, w, l);
}

}  // namespace pkcomctl
