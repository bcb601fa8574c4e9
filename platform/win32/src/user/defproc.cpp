// The default window procedure (non-client size and hit testing, the move and
// size loops, text, closing), the system classes, monitors and the display hook.
#include <algorithm>
#include <cstring>

#include "UserState.h"
#include "win32/gdi.h"

namespace pkuser {
namespace {

LRESULT DesktopProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd, m, w, l); }

}  // namespace

// Registers one built-in class. `bg` is a system colour index plus one, so that 0 can mean no
// brush although colour index 0 exists: COLOR_MENU + 1 is 5 and gives the brush of colour 4.
void AddSystemClass(const char* name, WNDPROC proc, UINT style, int extra, HCURSOR cursor, int bg) {
  auto c = std::make_unique<WndClass>();
  c->name = name;
  c->proc = proc;
  c->style = style | CS_GLOBALCLASS;
  c->wndExtra = extra;
  c->system = true;
  c->cursor = cursor;
  c->background = bg ? GetSysColorBrush(bg - 1) : nullptr;
  c->atom = S().nextAtom++;
  S().classes.push_back(std::move(c));
}

namespace {

// Takes a screen point and tests from the inside out where areas overlap: client area, sizing
// edges, plain border, caption with its buttons, menu bar, scroll bars. The first match wins, so
// the order of the tests decides who owns a shared pixel.
LRESULT HitTest(HWND hwnd, POINT pt) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return HTNOWHERE;
  RECT wr = ScreenRect(w);
  if (!PtInRect(&wr, pt)) return HTNOWHERE;
  POINT o = ClientOrigin(w);
  RECT cr{o.x, o.y, o.x + w->client.right - w->client.left, o.y + w->client.bottom - w->client.top};
  // The client test precedes the edge tests, so a window whose client area reaches its outer edge
  // reports HTCLIENT there and offers no sizing edge.
  if (PtInRect(&cr, pt)) return HTCLIENT;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  int frame = 0;
  if (w->style & WS_THICKFRAME) frame = GetSystemMetrics(SM_CXFRAME);
  // A maximized window gets no sizing codes; its frame falls through to the HTBORDER test below.
  if (frame && !(w->style & WS_MAXIMIZE)) {
    // Right and bottom are exclusive: with a frame of 4 and a window from 100 to 300, x 100 to 103
    // is left and 296 to 299 is right. Corners are tested first because a corner point also
    // satisfies both single sides.
    bool left = pt.x < wr.left + frame, right = pt.x >= wr.right - frame;
    bool top = pt.y < wr.top + frame, bottom = pt.y >= wr.bottom - frame;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  RECT m;
  // Caption, scroll bars and menu are left out of the margins, so `inner` still contains them and
  // the code below can place each one by itself.
  ComputeNonClient(w->style & ~(WS_VSCROLL | WS_HSCROLL | WS_CAPTION), w->exStyle, false, &m);
  RECT inner{wr.left + m.left, wr.top + m.top, wr.right - m.right, wr.bottom - m.bottom};
  if (!PtInRect(&inner, pt)) return HTBORDER;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; comparing with the whole mask keeps a
  // window with just a border from getting a caption.
  int cap = ((w->style & WS_CAPTION) == WS_CAPTION) ? CaptionHeightOf(w->exStyle) : 0;
  if (cap && pt.y < inner.top + cap) {
    int bw = CaptionButtonWidthOf(w->exStyle);
    // `x` is the right end of the next button's slot and moves left past each button present. With
    // inner.right 400 and a width of 20, close starts at 380, maximize at 360 and minimize at 340;
    // without a maximize box, minimize starts at 360.
    int x = inner.right;
    if (w->style & WS_SYSMENU) {
      if (pt.x >= x - bw) return HTCLOSE;
      x -= bw;
      if (w->style & WS_MAXIMIZEBOX) {
        if (pt.x >= x - bw) return HTMAXBUTTON;
        x -= bw;
      }
      if (w->style & WS_MINIMIZEBOX) {
        if (pt.x >= x - bw) return HTMINBUTTON;
      }
      // The window icon's place opens the system menu; a tool window's caption
      // has no icon, so all of it up to its buttons drags.
      if (!(w->exStyle & WS_EX_TOOLWINDOW) && pt.x < inner.left + GetSystemMetrics(SM_CXSMICON) + 2) return HTSYSMENU;
    }
    return HTCAPTION;
  }
  int y = inner.top + cap;
  // The same condition as in OnNcCalcSize, where it reserves the room for the bar; the two must
  // agree, or clicks would miss the menu.
  bool hasMenu = !IsChildStyle(w) && w->menu;
  if (hasMenu && pt.y < y + GetSystemMetrics(SM_CYMENU)) return HTMENU;
  // The square where both bars meet belongs to neither.
  if ((w->style & WS_VSCROLL) && pt.x >= cr.right && pt.y < cr.bottom) return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && pt.y >= cr.bottom && pt.x < cr.right) return HTHSCROLL;
  return HTBORDER;
}

// Alt went down with no other key since: its release selects the menu bar.
thread_local bool g_altAlone = false;

// A caption button acts when the button is released over it: the press
// captures the mouse, and a release elsewhere (or Escape) does nothing.
bool CaptionButtonLoop(HWND hwnd, WPARAM hit) {
  // The capture is also the loop's running condition: whoever takes or releases it ends the loop
  // with `chosen` still false.
  SetCapture(hwnd);
  bool chosen = false;
  MSG msg;
  while (IsWindow(hwnd) && GetCapture() == hwnd) {
    // GetMessageA returns 0 for WM_QUIT, which this nested loop has now consumed. Posting it again
    // lets the outer message loop see it and end too.
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
      // The release point is hit tested by message rather than by calling HitTest, so a window
      // procedure that answers WM_NCHITTEST itself is respected. The point is in screen
      // coordinates, as that message expects.
      chosen = SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELONG((WORD)msg.pt.x, (WORD)msg.pt.y)) == (LRESULT)hit;
      break;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    // Mouse moves are dropped so that the window doesn't react to them as ordinary moves while the
    // button is held.
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  return chosen;
}

// The move and size loops: the window follows the mouse until the button is
// released (or Escape puts it back where it was).
void SizeMoveLoop(HWND hwnd, WPARAM command) {
  // Masking the low four bits leaves the command: SC_MOVE | HTCAPTION is 0xF012 and becomes
  // 0xF010. For SC_SIZE the same four bits name the dragged edge.
  bool move = (command & 0xFFF0) == SC_MOVE;
  int edge = (int)(command & 0x0F);  // WMSZ_*: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7, 8
  RECT start;
  GetWindowRect(hwnd, &start);
  HWND parent = GetParent(hwnd);
  // GetParent also returns the owner of a popup, hence the style test: a WS_CHILD window alone is
  // positioned in its parent's client coordinates.
  bool child = parent && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD);
  POINT origin;
  GetCursorPos(&origin);
  SetCapture(hwnd);
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  MSG msg;
  bool done = false;
  while (!done && IsWindow(hwnd) && GetCapture() == hwnd) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE:
      // The release is handled as one last move, so the window ends exactly where the button came
      // up.
      case WM_LBUTTONUP: {
        int dx = msg.pt.x - origin.x, dy = msg.pt.y - origin.y;
        // Each step begins again from the starting rectangle and the total mouse distance.
        // Clamping or a change made by the window in one step therefore doesn't add up over the
        // drag.
        RECT r = start;
        if (move) {
          OffsetRect(&r, dx, dy);
        } else {
          if (edge == 1 || edge == 4 || edge == 7) r.left += dx;
          if (edge == 2 || edge == 5 || edge == 8) r.right += dx;
          if (edge == 3 || edge == 4 || edge == 5) r.top += dy;
          if (edge == 6 || edge == 7 || edge == 8) r.bottom += dy;
          MINMAXINFO mmi{};
          // Defaults are filled in before the message goes out, so a window that ignores
          // WM_GETMINMAXINFO still gets the system minimum and a maximum too large to matter.
          mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
          mmi.ptMaxTrackSize = {100000, 100000};
          SendMessageA(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
          int wdt = std::clamp<int>(r.right - r.left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
          int hgt = std::clamp<int>(r.bottom - r.top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
          // The limited size is applied to the dragged side, and the opposite side stays put. With
          // left 100, right 300 and a minimum width of 112, dragging the left edge by 150 gives
          // 250, then 300 - 112 = 188.
          if (edge == 1 || edge == 4 || edge == 7) r.left = r.right - wdt;
          else r.right = r.left + wdt;
          if (edge == 3 || edge == 4 || edge == 5) r.top = r.bottom - hgt;
          else r.bottom = r.top + hgt;
        }
        // The window may change `r` through the pointer. It is still in screen coordinates here,
        // so the conversion for a child has to come after this call.
        SendMessageA(hwnd, move ? WM_MOVING : WM_SIZING, move ? 0 : (WPARAM)edge, (LPARAM)&r);
        if (child) {
          POINT p{r.left, r.top};
          ScreenToClient(parent, &p);
          // Shifts the whole rectangle into parent coordinates and keeps its size: a left edge of
          // 150 over a parent client origin of 100 becomes 50.
          OffsetRect(&r, p.x - r.left, p.y - r.top);
        }
        // For a move SWP_NOSIZE applies, so a width or height that a WM_MOVING handler wrote into
        // `r` has no effect.
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (move ? SWP_NOSIZE : 0));
        if (msg.message == WM_LBUTTONUP) done = true;
        break;
      }
      case WM_KEYDOWN:
        // Both keys end the loop. Return keeps the current place, while Escape first restores the
        // starting position and size.
        if (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN) {
          if (msg.wParam == VK_ESCAPE) {
            RECT r = start;
            if (child) {
              POINT p{r.left, r.top};
              ScreenToClient(parent, &p);
              OffsetRect(&r, p.x - r.left, p.y - r.top);
            }
            SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
          }
          done = true;
        }
        break;
      // These are swallowed so that typing and further clicks during the drag don't reach the
      // application.
      case WM_KEYUP:
      case WM_CHAR:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        break;
      default:
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  // Balances WM_ENTERSIZEMOVE on every way out of the loop, a quit or lost capture included,
  // unless the window was destroyed meanwhile.
  if (IsWindow(hwnd)) SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

void EnsureSystemClasses() {
  static bool done = false;
  if (done) return;
  // The flag is set before the work, so a call made again during the registration returns at once
  // instead of adding the classes twice.
  done = true;
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  AddSystemClass("#32769", DesktopProc, 0, 0, arrow, COLOR_BACKGROUND + 1);
  AddSystemClass("#32770", DefDlgProcA, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA, arrow, 0);
  AddSystemClass("#32768", MenuWindowProc, CS_DBLCLKS | CS_SAVEBITS, 0, arrow, COLOR_MENU + 1);
  AddSystemClass("BUTTON", ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 16, arrow, 0);
  AddSystemClass("STATIC", StaticProc, CS_DBLCLKS, 16, arrow, 0);
  AddSystemClass("EDIT", EditProc, CS_DBLCLKS, 16, LoadCursorA(nullptr, IDC_IBEAM), 0);
  AddSystemClass("LISTBOX", ListBoxProc, CS_DBLCLKS, 16, arrow, 0);
  AddSystemClass("COMBOBOX", ComboBoxProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 16, arrow, 0);
  AddSystemClass("ComboLBox", DropListProc, CS_SAVEBITS, 16, arrow, 0);
  AddSystemClass("SCROLLBAR", ScrollBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 16, arrow, 0);
  AddSystemClass("MDICLIENT", MdiClientProc, 0, 16, arrow, COLOR_APPWORKSPACE + 1);
  RegisterCommonControlClasses();
}

// The flag is per thread, so this has to run on the thread that receives the Alt key messages.
void NoteKeyBesideAlt() { g_altAlone = false; }

}  // namespace pkuser

using namespace pkuser;

namespace {

// Handlers of the default window procedure, one a message, each with the
// message's parameters as DefWindowProcA has decoded them.

LRESULT OnNcCreate(HWND hwnd, const CREATESTRUCTA* cs) {
  Lock lk(S().lock);
  if (Window* w = W(hwnd)) {
    // A name that is really a resource ordinal is a small integer in a pointer, and reading it as
    // a string would fault; the text is then left as it was.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
    // Both bars start with the range 0 to 100 and with page, position and track position 0.
    for (int b = 0; b < 2; ++b) w->scroll[b] = {sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
  }
  // FALSE would refuse the creation of the window.
  return TRUE;
}

// `r` is rgrc[0] of NCCALCSIZE_PARAMS in both forms of the message.
LRESULT OnNcCalcSize(HWND hwnd, RECT* r) {
  // Turns the window rectangle into the client rectangle in place by taking off the margins on
  // each side. A null rectangle or unknown window leaves everything unchanged.
  if (!r) return 0;
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return 0;
  RECT m;
  ComputeNonClient(w->style, w->exStyle, !IsChildStyle(w) && w->menu && !(w->style & WS_MINIMIZE), &m);
  if (w->style & WS_MINIMIZE) m.bottom = 0;
  r->left += m.left;
  r->top += m.top;
  r->right -= m.right;
  r->bottom -= m.bottom;
  return 0;
}

LRESULT OnSetText(HWND hwnd, const char* text) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return FALSE;
  // A null text clears the title.
  w->text = text ? text : "";
  // The text shows in the frame just when there is a full caption, so other windows need no frame
  // update.
  if ((w->style & WS_CAPTION) == WS_CAPTION) w->framePending = true;
  if (S().display && !IsChildStyle(w)) S().display->TextChanged(hwnd, w->text.c_str());
  return TRUE;
}

LRESULT OnGetText(HWND hwnd, size_t capacity, char* buf) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || !buf || capacity == 0) return 0;
  // `capacity` counts the terminating zero: an 11-character text with capacity 5 copies 4
  // characters and returns 4. The zero check above keeps `capacity - 1` from wrapping around to a
  // huge size.
  size_t n = std::min(w->text.size(), capacity - 1);
  memcpy(buf, w->text.data(), n);
  buf[n] = 0;
  return (LRESULT)n;
}

// The length excludes the terminating zero, so a buffer for OnGetText needs one byte more.
LRESULT OnGetTextLength(HWND hwnd) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  return w ? (LRESULT)w->text.size() : 0;
}

// WM_MOVE and WM_SIZE originate here. A window that handles WM_WINDOWPOSCHANGED without passing it
// on doesn't get them from this code.
LRESULT OnWindowPosChanged(HWND hwnd, const WINDOWPOS* wp) {
  if (!wp) return 0;
  if (!(wp->flags & SWP_NOMOVE)) {
    // The position reported is that of the client area's corner, not of the window: relative to
    // the parent's client area for a child, on the screen otherwise.
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    if (HWND p = GetAncestor(hwnd, GA_PARENT); p && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
      ScreenToClient(p, &o);
    SendMessageA(hwnd, WM_MOVE, 0, MAKELONG((WORD)o.x, (WORD)o.y));
  }
  // A frame change can alter the client area while the window keeps its size, so it sends WM_SIZE
  // too, unless SWP_NOCLIENTSIZE says the client area stayed the same.
  if (!(wp->flags & SWP_NOSIZE) || ((wp->flags & SWP_FRAMECHANGED) && !(wp->flags & SWP_NOCLIENTSIZE))) {
    RECT c;
    GetClientRect(hwnd, &c);
    WPARAM kind = IsZoomed(hwnd) ? SIZE_MAXIMIZED : IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED;
    SendMessageA(hwnd, WM_SIZE, kind, MAKELONG(c.right, c.bottom));
  }
  return 0;
}

LRESULT OnActivate(HWND hwnd, UINT state, bool minimized) {
  // A window activated while minimized doesn't take the focus.
  if (state != WA_INACTIVE && !minimized) SetFocus(hwnd);
  return 0;
}

LRESULT OnNcActivate(HWND hwnd) {
  Lock lk(S().lock);
  // The caption looks different when active, so the frame is marked for repainting; TRUE lets the
  // activation change go ahead.
  if (Window* w = W(hwnd)) w->framePending = true;
  return TRUE;
}

// The parent of a child window, or null.
HWND ChildsParent(HWND hwnd) {
  // The lock is released on return, so the callers send their messages to the parent without
  // holding it.
  Lock lk(S().lock);
  Window* w = W(hwnd);
  return w && IsChildStyle(w) ? w->parent : nullptr;
}

LRESULT OnMouseActivate(HWND hwnd, WPARAM top, LPARAM hitAndMessage) {
  // The parent is asked first, and through its own default handling the parent's parent, up to the
  // top-level window. A nonzero answer on the way is final.
  if (HWND p = ChildsParent(hwnd))
    if (LRESULT r = SendMessageA(p, WM_MOUSEACTIVATE, top, hitAndMessage)) return r;
  return MA_ACTIVATE;
}

LRESULT OnSetCursor(HWND hwnd, WPARAM over, LPARAM hitAndMessage) {
  HWND p = ChildsParent(hwnd);
  // A parent that returns TRUE has chosen the cursor. If it handles the message by default it
  // returns FALSE, and the child's own choice below is set after it and wins.
  if (p && SendMessageA(p, WM_SETCURSOR, over, hitAndMessage)) return TRUE;
  HCURSOR c = nullptr;
  // The hit code is the low word and is read as signed, since codes such as HTERROR are negative.
  switch ((short)LOWORD(hitAndMessage)) {
    case HTCLIENT: c = (HCURSOR)GetClassLongPtrA(hwnd, GCLP_HCURSOR); break;
    case HTLEFT: case HTRIGHT: c = LoadCursorA(nullptr, IDC_SIZEWE); break;
    case HTTOP: case HTBOTTOM: c = LoadCursorA(nullptr, IDC_SIZENS); break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: c = LoadCursorA(nullptr, IDC_SIZENWSE); break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: c = LoadCursorA(nullptr, IDC_SIZENESW); break;
    default: c = LoadCursorA(nullptr, IDC_ARROW);
  }
  // A class without a cursor leaves the current one in place, which lets the window set its own.
  if (c) SetCursor(c);
  return FALSE;
}

// The class background fills the client area; without a brush nothing is erased.
LRESULT OnEraseBackground(HWND hwnd, HDC dc) {
  HBRUSH br = (HBRUSH)GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND);
  // Zero reports that the background still needs erasing; 1 below reports that it is done.
  if (!br || !dc) return 0;
  RECT c;
  GetClientRect(hwnd, &c);
  FillRect(dc, &c, br);
  return 1;
}

LRESULT OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  // Nothing is drawn, but the pair validates the update region; without it WM_PAINT would keep
  // coming.
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  return 0;
}

// `at` is the press's screen point, passed on in its packed form to the system commands.
LRESULT OnNcLButtonDown(HWND hwnd, WPARAM hit, LPARAM at) {
  switch (hit) {
    case HTMENU: {
      int item = MenuBarItemAt(hwnd, POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
      // A negative item means the press hit the bar beside its items, and nothing opens.
      if (item >= 0) MenuBarLoop(hwnd, item, true, false);
      break;
    }
    case HTCAPTION: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, at); break;
    case HTCLOSE:
      // The loop returns after the button is released, so the command is sent at that moment and
      // not at the press.
      if (CaptionButtonLoop(hwnd, hit)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, at);
      break;
    case HTMINBUTTON:
      if (CaptionButtonLoop(hwnd, hit)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, at);
      break;
    case HTMAXBUTTON:
      if (CaptionButtonLoop(hwnd, hit))
        SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, at);
      break;
    case HTVSCROLL:
    case HTHSCROLL:
      TrackWindowScrollBar(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ, POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
      break;
    default:
      // The eight edge codes run from HTLEFT (10) to HTBOTTOMRIGHT (17) in the order of the WMSZ_
      // values, so 17 - 10 + 1 = 8 is the bottom-right edge that SizeMoveLoop reads from the low
      // bits.
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + 1), at);
  }
  return 0;
}

LRESULT OnNcLButtonDoubleClick(HWND hwnd, WPARAM hit, LPARAM at) {
  if (hit == HTCAPTION && (GetWindowLongA(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
    SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, at);
  return 0;
}

// `command` is the system command with its low four bits (the size edge or
// HTCAPTION) kept; `key` is SC_KEYMENU's mnemonic character (0: the bar's first item).
LRESULT OnSysCommand(HWND hwnd, WPARAM command, LPARAM key) {
  switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE:
      // A maximized window is neither moved nor sized by the mouse.
      if (!IsZoomed(hwnd)) SizeMoveLoop(hwnd, command);
      return 0;
    // Sent as WM_CLOSE so that the window procedure can ask or refuse; the default answer to it
    // destroys the window.
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); return 0;
    case SC_KEYMENU: {
      // Alt or F10 alone selects the bar's first item; Alt with a letter
      // opens the menu of that mnemonic. An owned window without a menu (a
      // tool window) leaves the menu keys to its enabled owner's menu bar.
      if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) return 0;
      if (!GetMenu(hwnd)) {
        HWND owner = GetWindow(hwnd, GW_OWNER);
        // A disabled owner, such as one behind a modal dialog, or a hidden one must not have its
        // menu opened from here. The owner's root runs the same steps, so a chain of owned windows
        // is climbed until a menu is found.
        if (owner && IsWindowEnabled(owner) && IsWindowVisible(owner))
          return SendMessageA(GetAncestor(owner, GA_ROOT), WM_SYSCOMMAND, command, key);
        return 0;
      }
      if (key == 0) {
        MenuBarLoop(hwnd, 0, false, true);
        return 0;
      }
      int item = MenuBarItemForKey(hwnd, (int)key);
      if (item >= 0) MenuBarLoop(hwnd, item, true, true);
      else MessageBeep(0);
      return 0;
    }
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
  }
  return 0;
}

// The release of the right button asks the window under it for its context
// menu at the cursor's screen position.
LRESULT OnRButtonUp(HWND hwnd, LPARAM at) {
  // The message carries client coordinates, while WM_CONTEXTMENU expects screen coordinates.
  POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  ClientToScreen(hwnd, &screen);
  SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, MAKELONG(screen.x, screen.y));
  return 0;
}

// The menu key's virtual-key code.
constexpr WPARAM kMenuKey = 0x5D;

// Shift+F10 and the menu key ask the focused window for its context menu with
// no position (-1, -1): the window chooses where it opens.
void AskForContextMenuByKey(HWND hwnd) { SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, (LPARAM)-1); }

bool IsAltKey(WPARAM vk) { return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU; }

// Alt pressed and released alone, or F10, selects the menu bar.
LRESULT OnSysKeyDown(HWND hwnd, WPARAM vk, bool altHeld) {
  // Set by Alt itself, also when it repeats while held, and cleared by any other system key.
  // OnSysKeyUp reads it when Alt is released.
  g_altAlone = IsAltKey(vk);
  if (vk == VK_F4 + 0 && altHeld) {
    // Alt+F4 closes the top-level window, whichever of its children has the focus.
    HWND top = GetAncestor(hwnd, GA_ROOT);
    SendMessageA(top ? top : hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (vk == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
    AskForContextMenuByKey(hwnd);
  } else if (vk == VK_F10) {
    SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
  }
  return 0;
}

LRESULT OnSysKeyUp(HWND hwnd, WPARAM vk) {
  if (IsAltKey(vk) && g_altAlone) {
    // Cleared before sending, because the menu command may run its own message loop before it
    // returns.
    g_altAlone = false;
    SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
  }
  return 0;
}

LRESULT OnSysChar(HWND hwnd, WPARAM ch) {
  g_altAlone = false;
  // Alt with a letter arrives here, for example 'f' as 102, and becomes the mnemonic that
  // OnSysCommand looks up. Space and the control characters below it, such as Enter, Tab and
  // Escape, are not mnemonics.
  if (ch != VK_SPACE && ch >= 0x20) SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)ch);
  return 0;
}

LRESULT OnRemoteCall(HWND hwnd, WPARAM call, LPARAM argument) {
  // Sent as a message, the call runs on the thread that owns the window rather than on the
  // sender's.
  if (call == kRemoteBringToTop) return BringWindowToTop(hwnd);
  if (call == kRemoteShow) return ShowWindow(hwnd, (int)argument);
  return 0;
}

// A child passes the message on to its parent unchanged; a top-level window ignores it.
LRESULT PassToParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND p = ChildsParent(hwnd);
  return p ? SendMessageA(p, message, wParam, lParam) : 0;
}

}  // namespace

// Unpacks each message's parameters and hands them to its handler; a message not listed here
// returns 0.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: return OnNcCreate(hwnd, (const CREATESTRUCTA*)lParam);
    case WM_NCCALCSIZE: return OnNcCalcSize(hwnd, (RECT*)lParam);
    case WM_NCHITTEST: return HitTest(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT: return OnSetText(hwnd, (const char*)lParam);
    case WM_GETTEXT: return OnGetText(hwnd, (size_t)wParam, (char*)lParam);
    case WM_GETTEXTLENGTH: return OnGetTextLength(hwnd);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(hwnd, (const WINDOWPOS*)lParam);
    case WM_ACTIVATE: return OnActivate(hwnd, LOWORD(wParam), HIWORD(wParam) != 0);
    case WM_NCACTIVATE: return OnNcActivate(hwnd);
    case WM_MOUSEACTIVATE: return OnMouseActivate(hwnd, wParam, lParam);
    case WM_SETCURSOR: return OnSetCursor(hwnd, wParam, lParam);
    case WM_ERASEBKGND: return OnEraseBackground(hwnd, (HDC)wParam);
    case WM_NCPAINT: PaintNonClient(hwnd); return 0;
    case WM_PAINT: return OnPaint(hwnd);
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return OnNcLButtonDoubleClick(hwnd, wParam, lParam);
    case WM_SYSCOMMAND: return OnSysCommand(hwnd, wParam, lParam);
    // 0x2000 in the high word is bit 29 of lParam, set while Alt is held. F10 pressed alone
    // arrives as the same message with the bit clear.
    case WM_SYSKEYDOWN: return OnSysKeyDown(hwnd, wParam, (HIWORD(lParam) & 0x2000) != 0);
    case WM_KEYDOWN: g_altAlone = false; return 0;
    case WM_KEYUP:
      if (wParam == kMenuKey) AskForContextMenuByKey(hwnd);
      return 0;
    case WM_RBUTTONUP: return OnRButtonUp(hwnd, lParam);
    case PK_WM_REMOTECALL: return OnRemoteCall(hwnd, wParam, lParam);
    case WM_SYSKEYUP: return OnSysKeyUp(hwnd, wParam);
    case WM_SYSCHAR: return OnSysChar(hwnd, wParam);
    case WM_CANCELMODE:
      // Giving up the capture also ends a running CaptionButtonLoop or SizeMoveLoop, since both
      // check it before each message.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return (LRESULT)GetSysColorBrush(COLOR_WINDOW);
    case WM_CONTEXTMENU:
    // Each parent that handles these by default passes them further up, so a wheel turn over a
    // nested child can reach the window that scrolls.
    case WM_MOUSEWHEEL: return PassToParent(hwnd, message, wParam, lParam);
    case WM_VKEYTOITEM:
    // -1 tells the list box to carry out its own action for the key.
    case WM_CHARTOITEM: return -1;
    case WM_QUERYDRAGICON: return (LRESULT)GetClassLongPtrA(hwnd, GCLP_HICON);
    case WM_GETICON: return 0;
  }
  return 0;
}

// --- Monitors ----------------------------------------------------------------------------

namespace {
// Returns a copy with at least one entry: if none were set, a single 1920 by 1080 monitor with 40
// rows kept out of its work area. Callers rely on this when they use entry 0, and they hold the
// lock while calling.
std::vector<PkMonitorSpec> Monitors() {
  auto& m = S().monitors;
  if (m.empty()) return {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};
  return m;
}
// A handle is the monitor's index plus a base, so the first one isn't null. It names a position in
// the list, and after pkSetMonitors the same handle means whatever now stands there.
HMONITOR MonitorHandle(size_t i) { return (HMONITOR)(uintptr_t)(0x60000 + i); }
// The squared distance from a point to the rectangle, 0 inside it. Right and bottom are exclusive,
// hence the + 1: for a right edge of 1920, x = 1920 is 1 pixel away.
long Distance(const RECT& r, POINT p) {
  long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
  long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
  return dx * dx + dy * dy;
}
}  // namespace

void pkSetMonitors(const PkMonitorSpec* monitors, int count) {
  Lock lk(S().lock);
  // A count of zero or less empties the list, which brings back the default monitor.
  S().monitors.assign(monitors, monitors + std::max(count, 0));
  if (Window* d = W(S().desktop)) {
    auto m = Monitors();
    // The desktop window covers the first monitor, which is also the primary one; its client area
    // has the same size but starts at 0, 0.
    d->rect = m[0].monitor;
    d->client = {0, 0, m[0].monitor.right - m[0].monitor.left, m[0].monitor.bottom - m[0].monitor.top};
  }
}

void pkSetDisplay(PkDisplay* display) {
  Lock lk(S().lock);
  // Just the pointer is kept, so the object has to outlive its use here. Null turns the
  // notifications off.
  S().display = display;
}

PkDisplay* pkGetDisplay() {
  Lock lk(S().lock);
  return S().display;
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  Lock lk(S().lock);
  auto m = Monitors();
  // The monitor with the largest intersection; otherwise the nearest.
  long best = 0;
  // SIZE_MAX stands for no monitor found yet.
  size_t bi = SIZE_MAX;
  for (size_t i = 0; i < m.size(); ++i) {
    RECT r;
    if (IntersectRect(&r, rect, &m[i].monitor)) {
      long a = (long)(r.right - r.left) * (r.bottom - r.top);
      // On equal areas the earlier monitor stays. A rectangle from x 1800 to 2100, 100 high, over
      // two 1920-wide monitors side by side gives 12000 and 18000, so the second is chosen.
      if (a > best) best = a, bi = i;
    }
  }
  if (bi != SIZE_MAX) return MonitorHandle(bi);
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
  // With no overlap, the distance is measured from the centre of the rectangle; again the earlier
  // monitor wins a tie.
  POINT c{(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
  long bd = -1;
  for (size_t i = 0; i < m.size(); ++i) {
    long d = Distance(m[i].monitor, c);
    if (bd < 0 || d < bd) bd = d, bi = i;
  }
  return MonitorHandle(bi);
}

HMONITOR MonitorFromPoint(POINT p, DWORD flags) {
  // The point becomes a 1 by 1 rectangle, because an empty one intersects nothing.
  RECT r{p.x, p.y, p.x + 1, p.y + 1};
  return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  // Without a valid window the primary monitor is the answer, also for MONITOR_DEFAULTTONEAREST,
  // since there is no position to measure from.
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorHandle(0);
  if (IsRectEmpty(&r)) r = {r.left, r.top, r.left + 1, r.top + 1};
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  if (!info) return FALSE;
  Lock lk(S().lock);
  auto m = Monitors();
  size_t i = (uintptr_t)monitor - 0x60000;
  // The handle itself is compared with the base because the subtraction above wraps around for
  // smaller values.
  if ((uintptr_t)monitor < 0x60000 || i >= m.size()) return FALSE;
  info->rcMonitor = m[i].monitor;
  info->rcWork = m[i].work;
  info->dwFlags = i == 0 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
  std::vector<PkMonitorSpec> m;
  {
    // The list is copied and the lock released before the callbacks run, so a callback may take
    // its time or change the monitors without disturbing this enumeration.
    Lock lk(S().lock);
    m = Monitors();
  }
  for (size_t i = 0; i < m.size(); ++i) {
    RECT r = m[i].monitor;
    // The callback receives the part of the monitor inside `clip`, and monitors wholly outside it
    // are skipped.
    if (clip && !IntersectRect(&r, &r, clip)) continue;
    // A callback that returns FALSE stops the enumeration, and the caller gets FALSE as well.
    if (!proc(MonitorHandle(i), nullptr, &r, data)) return FALSE;
  }
  return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT, PVOID value, UINT) {
  // The work area of the primary monitor is the one setting answered; any other action, or a null
  // `value`, returns FALSE and writes nothing.
  if (action == SPI_GETWORKAREA && value) {
    MONITORINFO mi{sizeof mi};
    GetMonitorInfoA(MonitorHandle(0), &mi);
    *(RECT*)value = mi.rcWork;
    return TRUE;
  }
  return FALSE;
}
