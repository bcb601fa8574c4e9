// The standard controls' behaviour: buttons, statics, list boxes, combo boxes
// and scroll bars, with their notifications (the edit control is edit.cpp's).
// Drawing follows with the drawing layer; the state and messages here are what
// dialogs and wrappers use.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "UserState.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/resources.h"

namespace pkuser {
namespace {

struct ListItem {
  std::string text;
  LPARAM data = 0;
  bool selected = false;  // list boxes with several selections only
};

struct ControlState {
  UINT check = 0;
  bool pushed = false;
  std::vector<ListItem> items;
  int cur = -1;
  bool dropped = false;
  int limit = 0x7FFFFFFE;
  HFONT font = nullptr;
  HICON icon = nullptr;  // an icon static's icon, not owned
  HBITMAP bitmap = nullptr;  // a bitmap static's picture, not owned
  // A combo box: its open drop-down list and the height it was made with
  // (the closed box and the list together). The list: its combo box and the
  // entry under the mouse.
  HWND dropList = nullptr;
  int madeHeight = 0;
  HWND combo = nullptr;
  int hot = -1;
  HWND edit = nullptr;       // an editable combo box's edit
  bool settingText = false;  // the combo box is setting its edit's text itself
  int top = 0;               // a list box's first shown row
  int madeWithBar = -1;      // a list box made with WS_VSCROLL (1) or without (0); -1: not yet seen
};

std::map<HWND, ControlState>& States() {
  static auto* m = new std::map<HWND, ControlState>;
  return *m;
}

ControlState& St(HWND h) {
  Lock lk(S().lock);
  return States()[h];
}

void Forget(HWND h) {
  Lock lk(S().lock);
  States().erase(h);
}

DWORD Style(HWND h) { return (DWORD)GetWindowLongA(h, GWL_STYLE); }

void Notify(HWND h, UINT code) {
  HWND parent = GetParent(h);
  if (parent) SendMessageA(parent, WM_COMMAND, MAKELONG((WORD)GetDlgCtrlID(h), (WORD)code), (LPARAM)h);
}

LRESULT CommonControl(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_NCDESTROY: Forget(h); break;
    case WM_SETFONT:
      St(h).font = (HFONT)w;
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)St(h).font;
  }
  return DefWindowProcA(h, m, w, l);
}

// Painting in one flat style: the parent chooses the colours through
// WM_CTLCOLOR*; text in the control's font (the GUI font by default).
struct Painter {
  HWND h;
  PAINTSTRUCT ps;
  HDC dc;
  RECT rc;
  HGDIOBJ oldFont = nullptr;
  HBRUSH background = nullptr;
  Painter(HWND hwnd, UINT ctlColor) : h(hwnd) {
    dc = BeginPaint(h, &ps);
    GetClientRect(h, &rc);
    if (!dc) return;
    HFONT f = St(h).font;
    oldFont = SelectObject(dc, f ? (HGDIOBJ)f : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    HWND parent = GetParent(h);
    background = parent ? (HBRUSH)SendMessageA(parent, ctlColor, (WPARAM)dc, (LPARAM)h) : nullptr;
    if (!background)
      background = GetSysColorBrush(ctlColor == WM_CTLCOLOREDIT || ctlColor == WM_CTLCOLORLISTBOX ? COLOR_WINDOW
                                                                                                : COLOR_BTNFACE);
  }
  ~Painter() {
    if (dc && oldFont) SelectObject(dc, oldFont);
    EndPaint(h, &ps);
  }
  std::string Text() {
    char buf[1024] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
  }
};

// An owner-drawn control asks its parent to draw the whole item into the
// paint context, with its pushed, disabled and focus states.
void PaintOwnerDrawn(HWND h, UINT type, UINT state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  DRAWITEMSTRUCT di{};
  di.CtlType = type;
  di.CtlID = (UINT)GetDlgCtrlID(h);
  di.itemAction = ODA_DRAWENTIRE;
  di.itemState = state | (IsWindowEnabled(h) ? 0 : ODS_DISABLED) | (GetFocus() == h ? ODS_FOCUS : 0);
  di.hwndItem = h;
  di.hDC = dc;
  GetClientRect(h, &di.rcItem);
  if (HWND parent = GetParent(h)) SendMessageA(parent, WM_DRAWITEM, di.CtlID, (LPARAM)&di);
  EndPaint(h, &ps);
}

void PaintButton(HWND h) {
  DWORD style = Style(h);
  DWORD type = style & BS_TYPEMASK;
  if (type == BS_OWNERDRAW) {
    PaintOwnerDrawn(h, ODT_BUTTON, St(h).pushed ? ODS_SELECTED : 0);
    return;
  }
  Painter p(h, WM_CTLCOLORBTN);
  if (!p.dc) return;
  ControlState& s = St(h);
  std::string text = p.Text();
  if (type == BS_GROUPBOX) {
    // A frame with its title over the top edge; what lies inside is the
    // controls' own, so the inside is not painted.
    RECT f = p.rc;
    f.top += 6;
    FrameRect(p.dc, &f, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT t{8, 0, p.rc.right - 8, 14};
    if (!text.empty()) {
      RECT extent = t;
      DrawTextA(p.dc, text.c_str(), -1, &extent, DT_SINGLELINE | DT_CALCRECT);
      extent.right = std::min(extent.right + 2, t.right);
      extent.left -= 2;
      FillRect(p.dc, &extent, p.background);
    }
    DrawTextA(p.dc, text.c_str(), -1, &t, DT_SINGLELINE);
    return;
  }
  FillRect(p.dc, &p.rc, p.background);
  bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
             type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  if (box && !(style & BS_PUSHLIKE)) {
    int size = 13, top = (p.rc.bottom - size) / 2;
    RECT b{0, top, size, top + size};
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    if (s.check == BST_INDETERMINATE && !radio) {
      // The third state: a grey square, neither ticked nor empty.
      FillRect(p.dc, &b, GetSysColorBrush(COLOR_WINDOW));
      FrameRect(p.dc, &b, GetSysColorBrush(COLOR_BTNSHADOW));
      RECT mark = b;
      InflateRect(&mark, -3, -3);
      FillRect(p.dc, &mark, GetSysColorBrush(COLOR_GRAYTEXT));
    } else {
      // A tick in a box, a dot in a circle.
      UINT state = (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | DFCS_FLAT |
                   (s.check ? DFCS_CHECKED : 0) | (IsWindowEnabled(h) ? 0 : DFCS_INACTIVE);
      DrawFrameControl(p.dc, &b, DFC_BUTTON, state);
    }
    RECT t{size + 4, 0, p.rc.right, p.rc.bottom};
    DrawTextA(p.dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER);
    return;
  }
  bool down = s.pushed || ((style & BS_PUSHLIKE) && s.check);
  if (down) FillRect(p.dc, &p.rc, GetSysColorBrush(COLOR_BTNSHADOW));
  FrameRect(p.dc, &p.rc, GetSysColorBrush(type == BS_DEFPUSHBUTTON || GetFocus() == h ? COLOR_HIGHLIGHT
                                                                                      : COLOR_BTNSHADOW));
  DrawTextA(p.dc, text.c_str(), -1, &p.rc, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
}

void PaintStatic(HWND h) {
  DWORD style = Style(h);
  if ((style & 0x1F) == SS_OWNERDRAW) {
    PaintOwnerDrawn(h, ODT_STATIC, 0);
    return;
  }
  Painter p(h, WM_CTLCOLORSTATIC);
  if (!p.dc) return;
  UINT type = style & 0x1F;
  // A white rectangle is filled with the window colour (white in the plain style).
  FillRect(p.dc, &p.rc, type == SS_WHITERECT ? GetSysColorBrush(COLOR_WINDOW) : p.background);
  if (style & SS_SUNKEN) FrameRect(p.dc, &p.rc, GetSysColorBrush(COLOR_BTNSHADOW));
  if (type == SS_ICON) {
    if (HICON icon = St(h).icon) DrawIcon(p.dc, 0, 0, icon);
    return;
  }
  if (type == SS_BITMAP) {
    BITMAP info{};
    HBITMAP picture = St(h).bitmap;
    if (!picture || !GetObjectA(picture, sizeof info, &info)) return;
    HDC source = CreateCompatibleDC(p.dc);
    HGDIOBJ old = SelectObject(source, picture);
    BitBlt(p.dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    return;
  }
  if (type == SS_LEFTNOWORDWRAP) {
    // One line from the left, cut at the control's right edge.
    DrawTextA(p.dc, p.Text().c_str(), -1, &p.rc, DT_LEFT | DT_SINGLELINE);
    return;
  }
  if (type > SS_RIGHT) return;  // bitmaps and frames draw nothing textual
  UINT align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  DrawTextA(p.dc, p.Text().c_str(), -1, &p.rc, align | DT_WORDBREAK);
}

int AddItem(std::vector<ListItem>& items, const char* text, bool sorted, int at) {
  std::string t = text ? text : "";
  if (at < 0 || at > (int)items.size()) at = (int)items.size();
  if (sorted) {
    at = 0;
    while (at < (int)items.size() && strcasecmp(items[at].text.c_str(), t.c_str()) <= 0) ++at;
  }
  items.insert(items.begin() + at, {t, 0, false});
  return at;
}

// List messages shared by list boxes (LB_*) and combo boxes (CB_*).
bool ListMessage(HWND h, ControlState& s, UINT m, WPARAM w, LPARAM l, bool sorted, LRESULT* r, bool combo) {
  const int err = -1;
  auto valid = [&](WPARAM i) { return (int)w >= 0 && (size_t)(int)i < s.items.size(); };
  UINT base = combo ? 0 : 1;
  auto is = [&](UINT cb, UINT lb) { return m == (combo ? cb : lb); };
  (void)base;
  if (is(CB_ADDSTRING, LB_ADDSTRING)) return *r = AddItem(s.items, (const char*)l, sorted, -1), true;
  if (is(CB_INSERTSTRING, LB_INSERTSTRING)) {
    if ((int)w > (int)s.items.size()) return *r = err, true;
    int at = AddItem(s.items, (const char*)l, false, (int)w);
    if (s.cur >= at) ++s.cur;
    return *r = at, true;
  }
  if (is(CB_DELETESTRING, LB_DELETESTRING)) {
    if (!valid(w)) return *r = err, true;
    s.items.erase(s.items.begin() + (int)w);
    if (s.cur == (int)w) s.cur = -1;
    else if (s.cur > (int)w) --s.cur;
    return *r = (LRESULT)s.items.size(), true;
  }
  if (is(CB_RESETCONTENT, LB_RESETCONTENT)) return s.items.clear(), s.cur = -1, *r = 0, true;
  if (is(CB_GETCOUNT, LB_GETCOUNT)) return *r = (LRESULT)s.items.size(), true;
  if (is(CB_GETCURSEL, LB_GETCURSEL)) return *r = s.cur, true;
  if (is(CB_SETCURSEL, LB_SETCURSEL)) {
    if ((int)w < 0 || (size_t)(int)w >= s.items.size()) {
      s.cur = -1;
      return *r = err, true;
    }
    s.cur = (int)w;
    if (combo) SetWindowTextA(h, s.items[s.cur].text.c_str());
    return *r = s.cur, true;
  }
  if (is(CB_GETLBTEXT, LB_GETTEXT)) {
    if (!valid(w) || !l) return *r = err, true;
    strcpy((char*)l, s.items[(int)w].text.c_str());
    return *r = (LRESULT)s.items[(int)w].text.size(), true;
  }
  if (is(CB_GETLBTEXTLEN, LB_GETTEXTLEN)) return *r = valid(w) ? (LRESULT)s.items[(int)w].text.size() : err, true;
  if (is(CB_GETITEMDATA, LB_GETITEMDATA)) return *r = valid(w) ? s.items[(int)w].data : err, true;
  if (is(CB_SETITEMDATA, LB_SETITEMDATA)) {
    if (!valid(w)) return *r = err, true;
    s.items[(int)w].data = l;
    return *r = 1, true;
  }
  if (is(CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT)) {
    int n = (int)s.items.size();
    for (int k = 1; k <= n; ++k) {
      int i = ((int)w + k) % n;
      if (i < 0) i += n;
      if (l && strcasecmp(s.items[i].text.c_str(), (const char*)l) == 0) return *r = i, true;
    }
    return *r = err, true;
  }
  return false;
}

}  // namespace

LRESULT ButtonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  DWORD type = Style(h) & BS_TYPEMASK;
  switch (m) {
    case WM_GETDLGCODE:
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    case WM_NCHITTEST:
      // The pointer passes through a group box to the controls it frames.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case BM_GETCHECK: return St(h).check;
    case BM_SETCHECK:
      St(h).check = (UINT)w & 3;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case BM_GETSTATE: return St(h).check | (St(h).pushed ? BST_PUSHED : 0) | (GetFocus() == h ? BST_FOCUS : 0);
    case BM_SETSTATE: St(h).pushed = w != 0; return 0;
    case BM_SETSTYLE:
      SetWindowLongA(h, GWL_STYLE, (LONG)((Style(h) & ~BS_TYPEMASK) | (w & BS_TYPEMASK)));
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(h)) return 0;
      [[fallthrough]];
    case WM_LBUTTONUP:
      if (m == WM_LBUTTONUP) {
        // Only a release that ends this button's own press clicks it.
        bool pressed = GetCapture() == h;
        bool wasPushed = St(h).pushed;
        if (pressed) ReleaseCapture();
        RECT c;
        GetClientRect(h, &c);
        St(h).pushed = false;
        if (wasPushed) InvalidateRect(h, nullptr, TRUE);
        if (!pressed || !PtInRect(&c, {GET_X_LPARAM(l), GET_Y_LPARAM(l)})) return 0;
      }
      if (type == BS_AUTOCHECKBOX) St(h).check = St(h).check ? 0 : 1;
      else if (type == BS_AUTO3STATE) St(h).check = (St(h).check + 1) % 3;
      else if (type == BS_AUTORADIOBUTTON) {
        // The other automatic radio buttons of the group are cleared.
        HWND parent = GetParent(h);
        St(h).check = 1;
        for (HWND c = GetNextDlgGroupItem(parent, h, FALSE); c && c != h; c = GetNextDlgGroupItem(parent, c, FALSE))
          if ((Style(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessageA(c, BM_SETCHECK, 0, 0);
      }
      Notify(h, BN_CLICKED);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      St(h).pushed = true;
      SetCapture(h);
      if (GetFocus() != h) SetFocus(h);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse (a popup opened by the press): the
      // release will not come here, so the button stops looking pushed.
      if (St(h).pushed && (HWND)l != h) {
        St(h).pushed = false;
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    case WM_MOUSEMOVE:
      // While held, the button looks pushed only with the pointer over it.
      if (GetCapture() == h && (w & MK_LBUTTON)) {
        RECT c;
        GetClientRect(h, &c);
        bool inside = PtInRect(&c, {GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        if (inside != St(h).pushed) {
          St(h).pushed = inside;
          InvalidateRect(h, nullptr, TRUE);
        }
      }
      return 0;
    case WM_KEYUP:
      if (w == VK_SPACE) SendMessageA(h, BM_CLICK, 0, 0);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(h, nullptr, TRUE);
      if (Style(h) & BS_NOTIFY) Notify(h, m == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:  // drawn again greyed or not
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_PAINT: PaintButton(h); return 0;
    case WM_ERASEBKGND: return 1;
  }
  return CommonControl(h, m, w, l);
}

LRESULT StaticProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST: return (Style(h) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (Style(h) & SS_NOTIFY) Notify(h, STN_CLICKED);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(h, m, w, l);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case STM_SETICON: {
      // The static shows the icon; the previous one goes back to the caller.
      HICON previous = St(h).icon;
      St(h).icon = (HICON)w;
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)previous;
    }
    case STM_GETICON: return (LRESULT)St(h).icon;
    case STM_SETIMAGE: {
      // A bitmap static shows the picture at its top left and takes its size;
      // the previous picture goes back to the caller.
      if (w != IMAGE_BITMAP) return 0;
      HBITMAP previous = St(h).bitmap;
      St(h).bitmap = (HBITMAP)l;
      BITMAP info{};
      if ((Style(h) & 0x1F) == SS_BITMAP && l && GetObjectA((HBITMAP)l, sizeof info, &info))
        SetWindowPos(h, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)previous;
    }
    case STM_GETIMAGE: return w == IMAGE_BITMAP ? (LRESULT)St(h).bitmap : 0;
    case WM_PAINT: PaintStatic(h); return 0;
    case WM_ERASEBKGND: return 1;
  }
  return CommonControl(h, m, w, l);
}

// The selection messages of a list box that holds several selections; a list
// box of one selection answers them as the system's does (LB_ERR), except
// LB_GETSEL, which tells whether the item is the current one.
bool MultiSelMessage(HWND h, ControlState& s, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
  const bool multi = (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  const int n = (int)s.items.size();
  switch (m) {
    case LB_SETSEL: {
      // wParam: select or not; lParam: the item, or -1 for all of them.
      if (!multi) return *r = LB_ERR, true;
      const int at = (int)l;
      if (at < -1 || at >= n) return *r = LB_ERR, true;
      for (int i = 0; i < n; ++i)
        if (at == -1 || i == at) s.items[i].selected = w != 0;
      if (at >= 0) s.cur = at;
      InvalidateRect(h, nullptr, TRUE);
      return *r = 0, true;
    }
    case LB_GETSEL:
      if ((int)w < 0 || (int)w >= n) return *r = LB_ERR, true;
      return *r = multi ? (s.items[(int)w].selected ? 1 : 0) : ((int)w == s.cur ? 1 : 0), true;
    case LB_GETSELCOUNT: {
      if (!multi) return *r = LB_ERR, true;
      int count = 0;
      for (const ListItem& item : s.items) count += item.selected ? 1 : 0;
      return *r = count, true;
    }
    case LB_GETSELITEMS: {
      // wParam: room in the buffer of ints at lParam; answers how many it holds.
      if (!multi) return *r = LB_ERR, true;
      int* out = (int*)l;
      int count = 0;
      for (int i = 0; i < n && count < (int)w; ++i)
        if (s.items[i].selected) {
          if (out) out[count] = i;
          ++count;
        }
      return *r = count, true;
    }
  }
  return false;
}

// List box messages and styles this file answers beyond the header's.
constexpr UINT kLbGetTopIndex = 0x018E, kLbSetTopIndex = 0x0197, kLbGetItemHeight = 0x01A1;
constexpr LONG kLbsOwnerDrawFixed = 0x0010, kLbsOwnerDrawVariable = 0x0020;

int RowHeightOf(HWND h) {
  HDC dc = GetDC(h);
  HFONT f = St(h).font;
  HGDIOBJ old = SelectObject(dc, f ? (HGDIOBJ)f : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return std::max<int>(1, tm.tmHeight + 2);
}

// A list box's rows that fit its client area (at least one).
int ListBoxVisibleRows(HWND h) {
  RECT rc{};
  GetClientRect(h, &rc);
  return std::max<int>(1, (rc.bottom - rc.top) / RowHeightOf(h));
}

// Keeps the first shown row within the list and, when asked, the current
// row in view; the vertical scroll bar follows.
void ListBoxScrollTo(HWND h, int top, bool showCurrent) {
  ControlState& s = St(h);
  const int n = (int)s.items.size(), rows = ListBoxVisibleRows(h);
  if (showCurrent && s.cur >= 0) {
    if (s.cur < top) top = s.cur;
    else if (s.cur >= top + rows) top = s.cur - rows + 1;
  }
  top = std::max(0, std::min(top, n - rows));
  const bool moved = top != s.top;
  s.top = top;
  // A list box made with a scroll bar shows it only while some rows do not
  // fit (always, disabled when they do, with LBS_DISABLENOSCROLL). Its height,
  // and so the rows that fit, stays as the bar comes and goes.
  if (s.madeWithBar < 0) s.madeWithBar = (Style(h) & WS_VSCROLL) ? 1 : 0;
  if (s.madeWithBar == 1) ShowScrollBar(h, SB_VERT, n > rows || (Style(h) & LBS_DISABLENOSCROLL));
  if (Style(h) & WS_VSCROLL) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(0, n - 1);
    si.nPage = (UINT)rows;
    si.nPos = top;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
  if (moved) InvalidateRect(h, nullptr, TRUE);
}

// The rows from the first shown one down: the selected ones in the
// selection colours; owner-drawn lists draw their rows through the parent.
void PaintListBox(HWND h) {
  Painter p(h, WM_CTLCOLORLISTBOX);
  if (!p.dc) return;
  FillRect(p.dc, &p.rc, IsWindowEnabled(h) ? p.background : GetSysColorBrush(COLOR_BTNFACE));
  const ControlState& s = St(h);
  const int row = RowHeightOf(h);
  const bool multi = (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  const bool ownerDrawn = (Style(h) & (kLbsOwnerDrawFixed | kLbsOwnerDrawVariable)) != 0;
  for (int i = std::max(0, s.top), y = 0; i < (int)s.items.size() && y < p.rc.bottom; ++i, y += row) {
    const bool selected = multi ? s.items[(size_t)i].selected : i == s.cur;
    RECT r{0, y, p.rc.right, y + row};
    if (ownerDrawn) {
      DRAWITEMSTRUCT d{};
      d.CtlType = ODT_LISTBOX;
      d.CtlID = (UINT)GetDlgCtrlID(h);
      d.itemID = (UINT)i;
      d.itemAction = ODA_DRAWENTIRE;
      d.itemState = selected ? ODS_SELECTED : 0;
      d.hwndItem = h;
      d.hDC = p.dc;
      d.rcItem = r;
      d.itemData = (ULONG_PTR)s.items[(size_t)i].data;
      SendMessageA(GetParent(h), WM_DRAWITEM, (WPARAM)d.CtlID, (LPARAM)&d);
      continue;
    }
    if (selected) FillRect(p.dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(p.dc, GetSysColor(!IsWindowEnabled(h) ? COLOR_GRAYTEXT
                                   : selected           ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT));
    r.left += 3;
    DrawTextA(p.dc, s.items[(size_t)i].text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

LRESULT ListBoxProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r;
  ControlState& s = St(h);
  const int before = s.cur;
  const size_t count = s.items.size();
  if (ListMessage(h, s, m, w, l, Style(h) & LBS_SORT, &r, false)) {
    // The rows and the current one may have changed: both stay in view.
    if (s.cur != before || s.items.size() != count) {
      ListBoxScrollTo(h, s.top, s.cur != before);
      InvalidateRect(h, nullptr, TRUE);
    }
    return r;
  }
  if (MultiSelMessage(h, s, m, w, l, &r)) return r;
  switch (m) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: PaintListBox(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: ListBoxScrollTo(h, s.top, false); break;
    case kLbGetTopIndex: return s.top;
    case kLbSetTopIndex: ListBoxScrollTo(h, (int)w, false); return 0;
    case kLbGetItemHeight: return RowHeightOf(h);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(h);
      const int at = s.top + (short)HIWORD(l) / RowHeightOf(h);
      if (at < 0 || at >= (int)s.items.size()) return 0;
      if (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) s.items[(size_t)at].selected = !s.items[(size_t)at].selected;
      const bool changed = at != s.cur;
      s.cur = at;
      ListBoxScrollTo(h, s.top, true);
      InvalidateRect(h, nullptr, TRUE);
      if ((Style(h) & LBS_NOTIFY) && (changed || (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))))
        Notify(h, LBN_SELCHANGE);
      if (m == WM_LBUTTONDBLCLK && (Style(h) & LBS_NOTIFY)) Notify(h, LBN_DBLCLK);
      return 0;
    }
    case WM_MOUSEWHEEL:
      ListBoxScrollTo(h, s.top - (short)HIWORD(w) / 120 * 3, false);
      return 0;
    case WM_VSCROLL: {
      const int rows = ListBoxVisibleRows(h);
      int top = s.top;
      switch (LOWORD(w)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= rows; break;
        case SB_PAGEDOWN: top += rows; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = (short)HIWORD(w); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = (int)s.items.size(); break;
        default: return 0;
      }
      ListBoxScrollTo(h, top, false);
      return 0;
    }
    case WM_KEYDOWN: {
      int n = (int)s.items.size();
      if (!n) return 0;
      int c = s.cur;
      if (w == VK_DOWN) c = std::min(c + 1, n - 1);
      else if (w == VK_UP) c = std::max(c - 1, 0);
      else if (w == VK_HOME) c = 0;
      else if (w == VK_END) c = n - 1;
      else return 0;
      if (c != s.cur) {
        s.cur = c;
        ListBoxScrollTo(h, s.top, true);
        InvalidateRect(h, nullptr, TRUE);
        if (Style(h) & LBS_NOTIFY) Notify(h, LBN_SELCHANGE);
      }
      return 0;
    }
  }
  return CommonControl(h, m, w, l);
}

// A drop-down combo box's window is as tall as its closed box: the height it
// was made with is the extent of its list, so it covers none of the controls
// below it. The box is one line of its font high.
void FitClosedCombo(HWND h, HFONT font) {
  if ((Style(h) & 0x3) == CBS_SIMPLE) return;
  // A scroll bar style belongs to the drop-down list: the closed box shows
  // none (it would stand beside the arrow as an empty grey block).
  if (const LONG style = GetWindowLongA(h, GWL_STYLE); style & (WS_VSCROLL | WS_HSCROLL))
    SetWindowLongA(h, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  RECT r{};
  GetWindowRect(h, &r);
  if (!St(h).madeHeight) St(h).madeHeight = r.bottom - r.top;
  SetWindowPos(h, nullptr, 0, 0, r.right - r.left, tm.tmHeight + 8,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// ---- A combo box's drop-down list: a popup below the closed box listing the
// entries. A click on an entry chooses it; a press anywhere else, Escape or
// the combo box losing the focus closes it unchanged.

int DropRowHeight(HWND combo) {
  HDC dc = GetDC(combo);
  HFONT f = St(combo).font;
  HGDIOBJ old = SelectObject(dc, f ? (HGDIOBJ)f : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(combo, dc);
  return std::max<int>(1, tm.tmHeight + 2);
}

// The rows of an open list that show at once, and its first shown row.
int DropRows(HWND list, HWND combo) {
  RECT rc{};
  GetClientRect(list, &rc);
  return std::max<int>(1, rc.bottom / DropRowHeight(combo));
}

// Scrolls the open list so that its first shown row is `top` (kept within
// the list), with the entry under the keys in view when asked.
void ScrollDropList(HWND list, int top, bool showHot) {
  HWND combo = St(list).combo;
  if (!combo) return;
  const int n = (int)St(combo).items.size(), rows = DropRows(list, combo), hot = St(list).hot;
  if (showHot && hot >= 0) {
    if (hot < top) top = hot;
    else if (hot >= top + rows) top = hot - rows + 1;
  }
  top = std::clamp(top, 0, std::max(0, n - rows));
  if (top != St(list).top) InvalidateRect(list, nullptr, FALSE);
  St(list).top = top;
  if (GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, n - 1), (UINT)rows, top, 0};
    SetScrollInfo(list, SB_VERT, &si, TRUE);
  }
}

// Chooses the entry (when one is given and it is not the current one) and
// closes the list: the parent hears that the list closed, then of the new
// choice, as a keyboard choice tells it.
void CloseDropList(HWND combo, int choose) {
  ControlState& s = St(combo);
  HWND list = s.dropList;
  if (!list) return;
  s.dropList = nullptr;
  s.dropped = false;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  Notify(combo, CBN_CLOSEUP);
  if (choose >= 0 && choose != St(combo).cur) {
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)choose, 0);
    Notify(combo, CBN_SELCHANGE);
  }
}

// The list: as many rows as the height the box was made with leaves below
// it (eight when it leaves none), with a scroll bar when not all fit.
void OpenDropList(HWND combo) {
  Notify(combo, CBN_DROPDOWN);  // the parent may fill the list now
  RECT box{};
  GetWindowRect(combo, &box);
  const int row = DropRowHeight(combo);
  const int count = std::max<int>(1, (int)St(combo).items.size());
  const int room = St(combo).madeHeight - (box.bottom - box.top);
  const int rows = std::min(count, room >= row ? room / row : 8);
  const DWORD bar = count > rows ? WS_VSCROLL : 0;
  HWND list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", WS_POPUP | WS_BORDER | bar, box.left,
                              box.bottom, box.right - box.left, rows * row + 2, GetAncestor(combo, GA_ROOT), nullptr,
                              nullptr, nullptr);
  if (!list) return;
  ControlState& s = St(combo);
  s.dropList = list;
  s.dropped = true;
  St(list).combo = combo;
  St(list).hot = s.cur;
  ScrollDropList(list, 0, true);
  ShowWindow(list, SW_SHOWNOACTIVATE);
  SetCapture(list);
}

void PaintDropList(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  HWND combo = St(h).combo;
  RECT rc{};
  GetClientRect(h, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  if (combo && IsWindow(combo)) {
    const int row = DropRowHeight(combo), hot = St(h).hot, top = St(h).top;
    std::vector<ListItem> items = St(combo).items;
    HFONT f = St(combo).font;
    HGDIOBJ old = SelectObject(dc, f ? (HGDIOBJ)f : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (int i = std::max(0, top), y = 0; i < (int)items.size() && y < rc.bottom; ++i, y += row) {
      RECT r{0, y, rc.right, y + row};
      if (i == hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(i == hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      r.left += 3;
      DrawTextA(dc, items[(size_t)i].text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    SelectObject(dc, old);
  }
  EndPaint(h, &ps);
}

// The entry at a point of the list's client area, or -1 outside it.
int DropRowAt(HWND h, LPARAM l) {
  HWND combo = St(h).combo;
  RECT rc{};
  GetClientRect(h, &rc);
  POINT pt{(short)LOWORD(l), (short)HIWORD(l)};
  if (!combo || !PtInRect(&rc, pt)) return -1;
  const int row = St(h).top + pt.y / DropRowHeight(combo);
  return row < (int)St(combo).items.size() ? row : -1;
}

// Whether a client point of the list lies on its scroll bar.
bool OnDropListBar(HWND h, LPARAM l) {
  if (!(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL)) return false;
  RECT rc{};
  GetClientRect(h, &rc);
  POINT pt{(short)LOWORD(l), (short)HIWORD(l)};
  return pt.x >= rc.right && pt.x < rc.right + GetSystemMetrics(SM_CXVSCROLL) && pt.y >= 0 && pt.y < rc.bottom;
}

// An editable combo box's edit fills the closed box inside its frame, left of the arrow.
int ComboArrowWidth(const RECT& rc) { return std::max<int>(0, std::min<int>(16, rc.right / 2)); }

void PlaceComboEdit(HWND h) {
  HWND edit = St(h).edit;
  if (!edit) return;
  RECT rc{};
  GetClientRect(h, &rc);
  MoveWindow(edit, 1, 1, std::max<int>(0, rc.right - ComboArrowWidth(rc) - 1), std::max<int>(0, rc.bottom - 2), TRUE);
}

// The closed box: the chosen entry (an editable box: its edit) beside an arrow box.
void PaintCombo(HWND h) {
  Painter p(h, WM_CTLCOLOREDIT);
  if (!p.dc) return;
  const bool enabled = IsWindowEnabled(h);
  const ControlState& s = St(h);
  const bool focused = GetFocus() == h || (s.edit && GetFocus() == s.edit);
  FillRect(p.dc, &p.rc, enabled ? p.background : GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(p.dc, &p.rc, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
  const int side = ComboArrowWidth(p.rc);
  RECT arrow{p.rc.right - side, p.rc.top + 1, p.rc.right - 1, p.rc.bottom - 1};
  FillRect(p.dc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
  const int ax = (arrow.left + arrow.right) / 2 - 3, ay = (arrow.top + arrow.bottom) / 2 - 1;
  for (int k = 0; k < 3; ++k) {
    RECT tip{ax + k, ay + k, ax + 7 - k, ay + k + 1};
    FillRect(p.dc, &tip, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  if (s.edit) return;
  std::string text;
  if (s.cur >= 0 && s.cur < (int)s.items.size()) text = s.items[(size_t)s.cur].text;
  RECT t{p.rc.left + 3, p.rc.top, arrow.left - 2, p.rc.bottom};
  DrawTextA(p.dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

LRESULT DropListProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: PaintDropList(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: {
      const int row = DropRowAt(h, l);
      if (row >= 0 && row != St(h).hot) {
        St(h).hot = row;
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (OnDropListBar(h, l)) {
        // The list's own scroll bar, followed until the release; the list
        // keeps the pointer afterwards.
        POINT pt{(short)LOWORD(l), (short)HIWORD(l)};
        ClientToScreen(h, &pt);
        TrackWindowScrollBar(h, SB_VERT, pt);
        if (IsWindow(h) && St(St(h).combo).dropList == h) SetCapture(h);
        return 0;
      }
      if (DropRowAt(h, l) < 0) CloseDropList(St(h).combo, -1);
      return 0;
    case WM_LBUTTONUP: {
      const int row = DropRowAt(h, l);
      if (row >= 0) CloseDropList(St(h).combo, row);
      return 0;
    }
    case WM_VSCROLL: {
      HWND combo = St(h).combo;
      if (!combo) return 0;
      const int rows = DropRows(h, combo);
      int top = St(h).top;
      switch (LOWORD(w)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= rows; break;
        case SB_PAGEDOWN: top += rows; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = (short)HIWORD(w); break;
        default: return 0;
      }
      ScrollDropList(h, top, false);
      return 0;
    }
  }
  return CommonControl(h, m, w, l);
}

// The entry the keys moved to in an open list, or the current one, chosen;
// the parent hears of a change.
void ChooseByKey(HWND h, int c) {
  ControlState& s = St(h);
  if (c != s.cur) {
    SendMessageA(h, CB_SETCURSEL, (WPARAM)c, 0);
    Notify(h, CBN_SELCHANGE);
  }
  if (s.dropList) {
    St(s.dropList).hot = St(h).cur;
    InvalidateRect(s.dropList, nullptr, FALSE);
    ScrollDropList(s.dropList, St(s.dropList).top, true);
  }
}

constexpr int kComboEditId = 1001;

// The editable box's own edit: its text is the box's text, its changes are
// the box's (CBN_EDITUPDATE, CBN_EDITCHANGE), and the focus given to the box
// goes on to it with the whole text selected.
void MakeComboEdit(HWND h) {
  char text[1024] = "";
  DefWindowProcA(h, WM_GETTEXT, sizeof text, (LPARAM)text);
  const DWORD disabled = Style(h) & WS_DISABLED;
  HWND edit = CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | disabled, 0, 0, 0, 0, h,
                              (HMENU)(INT_PTR)kComboEditId, nullptr, nullptr);
  St(h).edit = edit;
  if (!edit) return;
  if (HFONT f = St(h).font) SendMessageA(edit, WM_SETFONT, (WPARAM)f, FALSE);
  PlaceComboEdit(h);
}

LRESULT ComboEditCommand(HWND h, WPARAM w) {
  ControlState& s = St(h);
  switch (HIWORD(w)) {
    case EN_UPDATE:
      if (!s.settingText) Notify(h, CBN_EDITUPDATE);
      break;
    case EN_CHANGE:
      if (!s.settingText) Notify(h, CBN_EDITCHANGE);
      break;
    case EN_SETFOCUS:
      SendMessageA(s.edit, EM_SETSEL, 0, -1);
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, CBN_SETFOCUS);
      break;
    case EN_KILLFOCUS:
      // The focus left the box (not for the box itself).
      if (GetFocus() == h) break;
      CloseDropList(h, -1);
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, CBN_KILLFOCUS);
      break;
  }
  return 0;
}

LRESULT ComboBoxProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r;
  ControlState& s = St(h);
  // The text a choice puts into the edit is no edit of the user's.
  if (m == CB_SETCURSEL) s.settingText = true;
  const bool listMessage = ListMessage(h, s, m, w, l, Style(h) & CBS_SORT, &r, true);
  if (m == CB_SETCURSEL) s.settingText = false;
  if (listMessage) {
    if (m == CB_SETCURSEL && s.edit && GetFocus() == s.edit) SendMessageA(s.edit, EM_SETSEL, 0, -1);
    if (m == CB_SETCURSEL || m == CB_RESETCONTENT || m == CB_DELETESTRING)
      InvalidateRect(h, nullptr, TRUE);
    return r;
  }
  switch (m) {
    case WM_CREATE:
      FitClosedCombo(h, nullptr);
      if ((Style(h) & 0x3) == CBS_DROPDOWN) MakeComboEdit(h);
      break;
    case WM_SETFONT:
      CommonControl(h, m, w, l);
      FitClosedCombo(h, (HFONT)w);
      if (s.edit) SendMessageA(s.edit, WM_SETFONT, w, l);
      return 0;
    case WM_SIZE: PlaceComboEdit(h); break;
    case WM_SETTEXT:
      if (!s.edit) break;
      s.settingText = true;
      SetWindowTextA(s.edit, l ? (const char*)l : "");
      St(h).settingText = false;
      return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (s.edit) return SendMessageA(s.edit, m, w, l);
      break;
    case WM_COMMAND:
      if (s.edit && (HWND)l == s.edit) return ComboEditCommand(h, w);
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // The edit's colours are the parent's choice, as the box's are.
      if (HWND parent = GetParent(h)) return SendMessageA(parent, m, w, l);
      return 0;
    case WM_PAINT: PaintCombo(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE:
      if (s.edit) EnableWindow(s.edit, (BOOL)w);
      InvalidateRect(h, nullptr, TRUE);
      break;
    // An open list keeps Enter and Escape from the dialog.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropList ? DLGC_WANTALLKEYS : 0);
    case CB_SHOWDROPDOWN:
      if ((Style(h) & 0x3) == CBS_SIMPLE) return TRUE;  // its list is always shown
      if (w && !s.dropList) OpenDropList(h);
      else if (!w) CloseDropList(h, -1);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s.dropped;
    case CB_GETEDITSEL:
      return s.edit ? SendMessageA(s.edit, EM_GETSEL, w, l) : CB_ERR;
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      SendMessageA(s.edit, EM_SETSEL, (WPARAM)(short)LOWORD(l), (LPARAM)(short)HIWORD(l));
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press on the box (an editable one: beside its edit) opens or closes the list.
      if (GetFocus() != h && (!s.edit || GetFocus() != s.edit)) SetFocus(h);
      SendMessageA(h, CB_SHOWDROPDOWN, !s.dropList, 0);
      return 0;
    case WM_MOUSEWHEEL:
      if (s.dropList) ScrollDropList(s.dropList, St(s.dropList).top - (short)HIWORD(w) / 120 * 3, false);
      return 0;
    case WM_KILLFOCUS:
      if (s.edit && (HWND)w == s.edit) return 0;  // the box's own edit takes it
      [[fallthrough]];
    case WM_DESTROY:
      CloseDropList(h, -1);
      if (m == WM_KILLFOCUS) {
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, CBN_KILLFOCUS);
      }
      break;
    case WM_SETFOCUS:
      if (s.edit) {
        SetFocus(s.edit);
        return 0;
      }
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, CBN_SETFOCUS);
      break;
    case CB_LIMITTEXT:
      s.limit = w ? (int)w : 0x7FFFFFFE;
      if (s.edit) SendMessageA(s.edit, EM_LIMITTEXT, w, 0);
      return TRUE;
    case WM_CHAR:
      // Characters sent to an editable box are its edit's.
      if (s.edit) return SendMessageA(s.edit, m, w, l);
      return 0;
    case WM_KEYDOWN: {
      if (s.dropList && (w == VK_RETURN || w == VK_ESCAPE)) {
        CloseDropList(h, w == VK_RETURN ? St(s.dropList).hot : -1);
        return 0;
      }
      // Home and End choose the first and the last entry of a list that
      // takes no typing, or of an open list; in a typed box they and the
      // other keys belong to the text.
      const bool listKeys = !s.edit || s.dropList;
      const bool listKey = w == VK_DOWN || w == VK_UP || w == VK_F4 || w == VK_PRIOR || w == VK_NEXT ||
                           ((w == VK_HOME || w == VK_END) && listKeys);
      if (!listKey) return s.edit ? SendMessageA(s.edit, m, w, l) : 0;
      if (w == VK_F4) return SendMessageA(h, CB_SHOWDROPDOWN, !s.dropped, 0), 0;
      const int n = (int)s.items.size();
      if (!n) return 0;
      const int from = s.dropList ? St(s.dropList).hot : s.cur;
      const int page = s.dropList ? DropRows(s.dropList, h) : 1;
      int c = from;
      if (w == VK_DOWN) c = std::min(from + 1, n - 1);
      else if (w == VK_UP) c = std::max(from - 1, 0);
      else if (w == VK_NEXT) c = std::min(std::max(from, 0) + page, n - 1);
      else if (w == VK_PRIOR) c = std::max(from - page, 0);
      else if (w == VK_HOME) c = 0;
      else if (w == VK_END) c = n - 1;
      ChooseByKey(h, c);
      return 0;
    }
  }
  return CommonControl(h, m, w, l);
}

void SetTrackPos(HWND h, int pos, int bar = SB_CTL);

// A scroll bar control's parts along its axis: an arrow at each end as long as
// the bar is thick, the track between them and the thumb on the track.
struct BarParts {
  int arrow = 0, trackStart = 0, trackEnd = 0, thumbStart = 0, thumbLength = 0;
};

struct ThumbDrag {
  HWND bar = nullptr;
  int grab = 0;  // where the thumb was taken, from its start
  int pos = 0;
};
thread_local ThumbDrag t_thumbDrag;

BarParts PartsAlong(int length, int thick, const SCROLLINFO& si) {
  BarParts p;
  p.arrow = std::min(thick, length / 2);
  p.trackStart = p.arrow;
  p.trackEnd = length - p.arrow;
  int track = std::max(0, p.trackEnd - p.trackStart);
  int range = si.nMax - si.nMin + 1;
  p.thumbLength = si.nPage && range > 0 ? std::max(8, (int)(track * (long long)si.nPage / range)) : thick;
  p.thumbLength = std::min(p.thumbLength, track);
  int span = range - std::max<int>((int)si.nPage, 1);
  p.thumbStart = p.trackStart + (span > 0 ? (int)((long long)(si.nPos - si.nMin) * (track - p.thumbLength) / span) : 0);
  return p;
}

BarParts PartsOf(HWND h, const SCROLLINFO& si) {
  RECT r{};
  GetClientRect(h, &r);
  bool vertical = (Style(h) & SBS_VERT) != 0;
  return PartsAlong(vertical ? r.bottom : r.right, vertical ? r.right : r.bottom, si);
}

// A scroll bar in `r`: an arrow button at each end, the track between them
// and, while the range is larger than a page, the thumb on the track. Arrows
// that ESB_DISABLE_* turns off, and both of them while there is nothing to
// scroll, are drawn inactive.
void DrawScrollBar(HDC dc, const RECT& r, bool vertical, const SCROLLINFO& si, UINT disabledArrows) {
  const int length = vertical ? r.bottom - r.top : r.right - r.left;
  const int thick = vertical ? r.right - r.left : r.bottom - r.top;
  if (length <= 0 || thick <= 0) return;
  const BarParts p = PartsAlong(length, thick, si);
  auto along = [&](int from, int to) {
    return vertical ? RECT{r.left, r.top + from, r.right, r.top + to}
                    : RECT{r.left + from, r.top, r.left + to, r.bottom};
  };
  const int range = si.nMax - si.nMin + 1;
  const bool scrolls = range > 0 && (si.nPage == 0 ? si.nMax > si.nMin : (int)si.nPage < range);
  if (!scrolls) disabledArrows = ESB_DISABLE_BOTH;
  RECT track = along(p.trackStart, p.trackEnd);
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  RECT first = along(0, p.arrow), last = along(length - p.arrow, length);
  const UINT firstOff = (disabledArrows & ESB_DISABLE_LTUP) ? DFCS_INACTIVE : 0;
  const UINT lastOff = (disabledArrows & ESB_DISABLE_RTDN) ? DFCS_INACTIVE : 0;
  DrawFrameControl(dc, &first, DFC_SCROLL, (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | firstOff);
  DrawFrameControl(dc, &last, DFC_SCROLL, (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | lastOff);
  // The arrow buttons take the thumb's raised edge, light grey outside: a
  // bar beside a white client area keeps its own outline.
  DrawEdge(dc, &first, EDGE_RAISED, BF_RECT);
  DrawEdge(dc, &last, EDGE_RAISED, BF_RECT);
  if (scrolls && p.thumbLength > 0) {
    RECT thumb = along(p.thumbStart, p.thumbStart + p.thumbLength);
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  }
}

int AlongBar(HWND h, LPARAM l) { return (Style(h) & SBS_VERT) ? (short)HIWORD(l) : (short)LOWORD(l); }

void SendScroll(HWND h, int code, int pos) {
  if (HWND parent = GetParent(h))
    SendMessageA(parent, (Style(h) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKELONG((WORD)code, (WORD)pos), (LPARAM)h);
}

// A press: one line or one page towards the press, or the thumb taken.
void ScrollBarPress(HWND h, LPARAM l) {
  SCROLLINFO si{sizeof si, SIF_ALL};
  GetScrollInfo(h, SB_CTL, &si);
  BarParts p = PartsOf(h, si);
  int at = AlongBar(h, l);
  SetCapture(h);
  if (at < p.trackStart) SendScroll(h, SB_LINEUP, 0);
  else if (at >= p.trackEnd) SendScroll(h, SB_LINEDOWN, 0);
  else if (at < p.thumbStart) SendScroll(h, SB_PAGEUP, 0);
  else if (at >= p.thumbStart + p.thumbLength) SendScroll(h, SB_PAGEDOWN, 0);
  else t_thumbDrag = ThumbDrag{h, at - p.thumbStart, si.nPos};
}

// The thumb follows the pointer; the parent hears of every new position.
void ScrollBarDrag(HWND h, LPARAM l) {
  if (t_thumbDrag.bar != h) return;
  SCROLLINFO si{sizeof si, SIF_ALL};
  GetScrollInfo(h, SB_CTL, &si);
  BarParts p = PartsOf(h, si);
  int room = p.trackEnd - p.trackStart - p.thumbLength;
  int last = si.nMax - std::max<int>((int)si.nPage - 1, 0);
  int span = last - si.nMin;
  int offset = AlongBar(h, l) - t_thumbDrag.grab - p.trackStart;
  int pos = room > 0 ? si.nMin + (int)((long long)offset * span / room) : si.nMin;
  pos = std::clamp(pos, si.nMin, std::max(si.nMin, last));
  if (pos == t_thumbDrag.pos) return;
  t_thumbDrag.pos = pos;
  SetTrackPos(h, pos);
  SendScroll(h, SB_THUMBTRACK, pos);
}

void ScrollBarRelease(HWND h) {
  if (GetCapture() == h) ReleaseCapture();
  if (t_thumbDrag.bar == h) {
    int pos = t_thumbDrag.pos;
    t_thumbDrag = ThumbDrag{};
    SendScroll(h, SB_THUMBPOSITION, pos);
  }
  SendScroll(h, SB_ENDSCROLL, 0);
}

// Whether a bar's range is larger than its page: only then does it scroll.
bool BarScrolls(const SCROLLINFO& si) {
  const int range = si.nMax - si.nMin + 1;
  return range > 0 && (si.nPage == 0 ? si.nMax > si.nMin : (int)si.nPage < range);
}

void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen) {
  const bool vertical = bar == SB_VERT;
  SCROLLINFO si{sizeof si, SIF_ALL};
  if (!GetScrollInfo(hwnd, bar, &si) || !IsWindowEnabled(hwnd) || !BarScrolls(si)) return;
  // The bar runs beside the client area, from its top or left edge, so a
  // point's place along it is its client coordinate.
  RECT client{};
  GetClientRect(hwnd, &client);
  const BarParts p = PartsAlong(vertical ? client.bottom : client.right,
                                GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL), si);
  auto along = [&](POINT pt, bool inScreen) {
    if (inScreen) ScreenToClient(hwnd, &pt);
    return vertical ? (int)pt.y : (int)pt.x;
  };
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  auto send = [&](int code, int pos) { SendMessageA(hwnd, message, MAKELONG((WORD)code, (WORD)pos), 0); };
  const UINT arrowsOff = pkGetScrollBarArrows(hwnd, bar);
  const int at = along(screen, true);
  const bool thumb = at >= p.trackStart && at < p.trackEnd && at >= p.thumbStart && at < p.thumbStart + p.thumbLength;
  if (at < p.trackStart) {
    if (arrowsOff & ESB_DISABLE_LTUP) return;
    send(SB_LINEUP, 0);
  } else if (at >= p.trackEnd) {
    if (arrowsOff & ESB_DISABLE_RTDN) return;
    send(SB_LINEDOWN, 0);
  } else if (at < p.thumbStart) {
    send(SB_PAGEUP, 0);
  } else if (!thumb) {
    send(SB_PAGEDOWN, 0);
  }
  // Until the button is released the thumb follows the pointer, each new
  // position reported as it is tracked; the window decides the position.
  const int grab = at - p.thumbStart;
  const int room = p.trackEnd - p.trackStart - p.thumbLength;
  const int last = si.nMax - std::max<int>((int)si.nPage - 1, 0);
  int pos = si.nPos;
  SetCapture(hwnd);
  MSG msg;
  while (IsWindow(hwnd) && GetCapture() == hwnd) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
      if (!thumb || msg.hwnd != hwnd) continue;
      const POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      const int offset = along(pt, msg.message == WM_NCMOUSEMOVE) - grab - p.trackStart;
      int now = room > 0 ? si.nMin + (int)((long long)offset * (last - si.nMin) / room) : si.nMin;
      now = std::clamp(now, si.nMin, std::max(si.nMin, last));
      if (now == pos) continue;
      pos = now;
      SetTrackPos(hwnd, pos, bar);
      send(SB_THUMBTRACK, pos);
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) {
    if (thumb) send(SB_THUMBPOSITION, pos);
    send(SB_ENDSCROLL, 0);
  }
}

void PaintScrollBarControl(HWND h) {
  Painter p(h, WM_CTLCOLORSCROLLBAR);
  if (!p.dc) return;
  SCROLLINFO si{sizeof si, SIF_ALL};
  GetScrollInfo(h, SB_CTL, &si);
  const UINT arrows = IsWindowEnabled(h) ? pkGetScrollBarArrows(h, SB_CTL) : ESB_DISABLE_BOTH;
  DrawScrollBar(p.dc, p.rc, (Style(h) & SBS_VERT) != 0, si, arrows);
}

// A size grip: three pairs of diagonal lines in the bottom-right corner.
void PaintSizeGrip(HWND h) {
  Painter p(h, WM_CTLCOLORSCROLLBAR);
  if (!p.dc) return;
  FillRect(p.dc, &p.rc, GetSysColorBrush(COLOR_BTNFACE));
  const int size = std::min<int>(p.rc.right, p.rc.bottom);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = SelectObject(p.dc, shadow);
  for (int k = 3; k < size; k += 4) {
    for (int line = 0; line < 2; ++line) {
      SelectObject(p.dc, line == 0 ? light : shadow);
      const int d = k + line;
      MoveToEx(p.dc, p.rc.right - d, p.rc.bottom - 1, nullptr);
      LineTo(p.dc, p.rc.right, p.rc.bottom - 1 - d);
    }
  }
  SelectObject(p.dc, old);
  DeleteObject(shadow);
  DeleteObject(light);
}

// A press on a size grip sizes the nearest window with a sizing frame from
// its bottom-right corner, as a press on that corner of its frame would.
void SizeGripPress(HWND h) {
  HWND target = GetParent(h);
  while (target && !(GetWindowLongA(target, GWL_STYLE) & WS_THICKFRAME)) target = GetParent(target);
  if (!target || IsZoomed(target)) return;
  POINT pt;
  GetCursorPos(&pt);
  SendMessageA(target, WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, MAKELONG((WORD)pt.x, (WORD)pt.y));
}

LRESULT SizeGripProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: SizeGripPress(h); return 0;
    case WM_SETCURSOR:
      SetCursor(LoadCursorA(nullptr, IDC_SIZENWSE));
      return TRUE;
    case WM_PAINT: PaintSizeGrip(h); return 0;
    case WM_ERASEBKGND: return 1;
  }
  return CommonControl(h, m, w, l);
}

LRESULT ScrollBarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (Style(h) & SBS_SIZEGRIP) return SizeGripProc(h, m, w, l);
  switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ScrollBarPress(h, l); return 0;
    case WM_MOUSEMOVE: ScrollBarDrag(h, l); return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == h) ScrollBarRelease(h);
      return 0;
    case SBM_SETPOS: return SetScrollPos(h, SB_CTL, (int)w, (BOOL)l);
    case SBM_GETPOS: return GetScrollPos(h, SB_CTL);
    case SBM_SETRANGE: return SetScrollRange(h, SB_CTL, (int)w, (int)l, FALSE);
    case SBM_GETRANGE: {
      SCROLLINFO si{sizeof si, SIF_RANGE};
      GetScrollInfo(h, SB_CTL, &si);
      if (w) *(int*)w = si.nMin;
      if (l) *(int*)l = si.nMax;
      return 0;
    }
    case SBM_SETSCROLLINFO: return SetScrollInfo(h, SB_CTL, (const SCROLLINFO*)l, (BOOL)w);
    case SBM_GETSCROLLINFO: return GetScrollInfo(h, SB_CTL, (SCROLLINFO*)l);
    case SBM_ENABLE_ARROWS: return EnableScrollBar(h, SB_CTL, (UINT)w);
    case WM_PAINT: PaintScrollBarControl(h); return 0;
    case WM_ERASEBKGND: return 1;
  }
  return CommonControl(h, m, w, l);
}

}  // namespace pkuser

using namespace pkuser;

// --- Scroll bars -----------------------------------------------------------------------

namespace {
SCROLLINFO* Bar(Window* w, int bar) { return bar >= 0 && bar <= 2 ? &w->scroll[bar] : nullptr; }
void Clamp(SCROLLINFO& s) {
  int maxPos = s.nMax - std::max<int>((int)s.nPage - 1, 0);
  if (s.nPage > (UINT)(s.nMax - s.nMin + 1)) s.nPage = (UINT)(s.nMax - s.nMin + 1);
  s.nPos = std::clamp(s.nPos, s.nMin, std::max(s.nMin, maxPos));
}
}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info) return 0;
  Lock lk(S().lock);
  Window* w = W(hwnd);
  SCROLLINFO* s = w ? Bar(w, bar) : nullptr;
  if (!s) return 0;
  if (info->fMask & SIF_RANGE) {
    s->nMin = info->nMin;
    s->nMax = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) s->nPage = info->nPage;
  if (info->fMask & SIF_POS) s->nPos = info->nPos;
  Clamp(*s);
  int pos = s->nPos;
  lk.unlock();
  // A window's own bars are part of its frame.
  if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | (bar == SB_CTL ? 0 : RDW_FRAME));
  return pos;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  const DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : bar == SB_BOTH ? WS_VSCROLL | WS_HSCROLL : 0;
  if (!bits || !IsWindow(hwnd)) return FALSE;
  const DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
  const DWORD wanted = show ? style | bits : style & ~bits;
  if (wanted == style) return TRUE;
  SetWindowLongA(hwnd, GWL_STYLE, (LONG)wanted);
  // The frame is laid out again: the client area gives the bar its room or
  // takes it back.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info) return FALSE;
  Lock lk(S().lock);
  Window* w = W(hwnd);
  SCROLLINFO* s = w ? Bar(w, bar) : nullptr;
  if (!s) return FALSE;
  if (info->fMask & SIF_RANGE) info->nMin = s->nMin, info->nMax = s->nMax;
  if (info->fMask & SIF_PAGE) info->nPage = s->nPage;
  if (info->fMask & SIF_POS) info->nPos = s->nPos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->nTrackPos;
  return TRUE;
}

namespace pkuser {
// The position a dragged thumb shows, read back as the bar's track position.
void SetTrackPos(HWND h, int pos, int bar) {
  Lock lk(S().lock);
  Window* w = W(h);
  if (SCROLLINFO* s = w ? Bar(w, bar) : nullptr) s->nTrackPos = pos;
}
}  // namespace pkuser

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof old, SIF_POS};
  if (!GetScrollInfo(hwnd, bar, &old)) return 0;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  return SetScrollInfo(hwnd, bar, &si, redraw), IsWindow(hwnd);
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return FALSE;
  if (bar == SB_BOTH) {
    w->scrollArrows[SB_HORZ] = w->scrollArrows[SB_VERT] = arrows;
  } else if (bar <= SB_CTL) {
    w->scrollArrows[bar] = arrows;
  } else {
    return FALSE;
  }
  return TRUE;
}

UINT pkGetScrollBarArrows(HWND hwnd, int bar) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  return w && bar >= 0 && bar <= 2 ? w->scrollArrows[bar] : 0;
}
