// The window half of every palette, over its logic class T (a
// PKPaletteWindow): the palette window class, a floating tool window owned by
// the main window with a shade button beside its close box, a caption that
// shades on a double click and drags the palette with snapping to the other
// palettes, the MDI client area and the monitors, no sizing while shaded, a
// close box that only hides, the main window's caption kept drawn active while
// palettes are used, and menu and status messages passed on to the main
// window. A palette's window class derives from it, creates its window in
// CreateWindowHandle (CreatePaletteWindow) and chains its own message map to
// PKWPaletteWindowT::ProcessWindowMessage. User-interface thread only.
#pragma once

#include "KxRect.h"
#include "KxWWindowImplT.h"
#include "PKPaletteWindow.h"
#include "PKWModelessHost.h"
#include "kxwSystemServices.h"
#include "kxwWindowState.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

// Messages and values of the palette frame.
struct PKWPaletteWindowDefs {
  // Asks the main window for its default status text.
  static constexpr UINT kMsgDefaultStatus = 2024;
  static constexpr int kIconId = 107;
  // Window styles: always, and for a palette the user may size.
  static constexpr DWORD kStyle = WS_POPUPWINDOW | WS_CLIPCHILDREN | WS_DLGFRAME;
  static constexpr DWORD kSizableStyle = kStyle | WS_THICKFRAME;
  static constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
  // The theme parts and states of the shade button.
  enum { kThemeMinButton = 15, kThemeMaxButton = 17, kThemeNormal = 1, kThemePushed = 3 };
};

// The main window's status bar shows its default text again (a tool tip of
// window went away).
inline void ResetStatusText(HWND window) {
  if (HWND main = kxwGetMainWnd()) ::SendMessageA(main, PKWPaletteWindowDefs::kMsgDefaultStatus, (WPARAM)window, 0);
}

template <class T>
class PKWPaletteWindowT : public KxWWindowImplT<T> {
public:
  PKWPaletteWindowT() = default;
  // Every palette window class destroys its window in its own destructor
  // (DestroyPaletteWindow), while the whole palette and its child controls
  // still exist. A window still here now would send WM_DESTROY and its
  // children's messages into an object whose palette part is gone: the
  // window is cut loose from the object first, so they reach only the
  // default procedure.
  ~PKWPaletteWindowT() override {
    HWND hwnd = this->m_hWnd;
    if (!hwnd || !::IsWindow(hwnd)) return;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    this->Detach();
    ::DestroyWindow(hwnd);
  }
  // Both creations: the window's (CreatePaletteWindow) and the palette's from its file.
  using KxWWindowImplT<T>::Create;
  using T::Create;

  void GetWndClassInfo(WNDCLASSEXA* wc) override {
    KxWWindowImplT<T>::GetWndClassInfo(wc);
    wc->style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc->cbWndExtra = 4;
    wc->hIcon = ::LoadIconA(kxwGetInstanceHandle(), MAKEINTRESOURCEA(PKWPaletteWindowDefs::kIconId));
    wc->hIconSm = static_cast<HICON>(
        ::LoadImageA(kxwGetInstanceHandle(), MAKEINTRESOURCEA(PKWPaletteWindowDefs::kIconId), IMAGE_ICON, 16, 16, 0));
    wc->hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc->hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc->lpszMenuName = nullptr;
  }

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override {
    if (mapId != 0) return 0;
    switch (message) {
      case WM_SETTEXT:
        return this->RunMapEntry(result, [&] {
          this->DefWindowProc(hwnd, message, wParam, lParam);
          DrawShownCaptionButton();
        });
      case WM_CLOSE:
        return this->RunMapEntry(result, [&] { this->Show(0, 1); });
      case WM_WINDOWPOSCHANGING:
        return this->RunMapEntry(result, [&] { KeepPaletteCaptionActive(reinterpret_cast<WINDOWPOS*>(lParam)); });
      case WM_NCCREATE:
        return this->RunMapEntry(result, [&] { return OnNcCreate(hwnd, wParam, lParam); });
      case WM_NCHITTEST:
        return this->RunMapEntry(result, [&] { return OnNcHitTest(hwnd, wParam, lParam); });
      case WM_NCPAINT:
        return this->RunMapEntry(result, [&] {
          this->DefWindowProc(hwnd, message, wParam, 0);
          DrawShownCaptionButton();
        });
      case WM_NCACTIVATE:
        return this->RunMapEntry(result, [&] {
          LRESULT answer = this->DefWindowProc(hwnd, message, wParam, 0);
          DrawShownCaptionButton();
          return answer;
        });
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONDBLCLK:
        return this->RunMapEntry(result, [&] {
          OnNcLButton(message == WM_NCLBUTTONDBLCLK, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                      static_cast<int>(wParam));
        });
      case WM_MENUSELECT:
        return this->RunMapEntry(result, [&] {
          const UINT flags = HIWORD(wParam);
          const WORD item = (flags & MF_POPUP) ? 0 : LOWORD(wParam);
          ::PostMessageA(kxwGetMainWnd(), WM_MENUSELECT, MAKELONG(item, flags), lParam);
        });
      case PKWPaletteWindowDefs::kMsgDefaultStatus:
        return this->RunMapEntry(result,
                                 [&] { ::PostMessageA(kxwGetMainWnd(), PKWPaletteWindowDefs::kMsgDefaultStatus, wParam, 0); });
    }
    return 0;
  }

  // The shade button in window coordinates: one small caption button to the
  // left of the close box.
  RECT GetCaptionButtonRect() const {
    RECT w{};
    ::GetWindowRect(this->m_hWnd, &w);
    const bool thick = (::GetWindowLongA(this->m_hWnd, GWL_STYLE) & WS_THICKFRAME) != 0;
    const int bw = ::GetSystemMetrics(SM_CXSMSIZE), bh = ::GetSystemMetrics(SM_CYSMSIZE);
    const int fx = ::GetSystemMetrics(thick ? SM_CXFRAME : SM_CXDLGFRAME);
    const int fy = ::GetSystemMetrics(thick ? SM_CYFRAME : SM_CYDLGFRAME);
    const int x = (w.right - w.left) - 2 * fx - bw;
    return RECT{x - bw + 1, fy + 2, x - 1, fy + bh - 2};
  }
  // The window is wide enough for the shade button.
  bool HasCaptionButton() const { return GetCaptionButtonRect().left > 1; }

  // Draws the shade button: the minimise glyph while unshaded, the maximise
  // glyph while shaded.
  void DrawCaptionButton(int pressed) {
    HWND hwnd = this->m_hWnd;
    if (!hwnd) return;
    HDC dc = ::GetWindowDC(hwnd);
    if (!dc) return;
    RECT r = GetCaptionButtonRect();
    bool drawn = false;
    if (kxwIsEnableThemeAPI()) {
      if (HANDLE theme = kxwOpenThemeData(hwnd, L"Window")) {
        const int part = this->IsShaded() ? PKWPaletteWindowDefs::kThemeMaxButton : PKWPaletteWindowDefs::kThemeMinButton;
        const int state = pressed ? PKWPaletteWindowDefs::kThemePushed : PKWPaletteWindowDefs::kThemeNormal;
        drawn = kxwDrawThemeBackground(theme, dc, part, state, &r, nullptr) >= 0;
        kxwCloseThemeData(theme);
      }
    }
    if (!drawn)
      ::DrawFrameControl(dc, &r, DFC_CAPTION,
                         (this->IsShaded() ? DFCS_CAPTIONMAX : DFCS_CAPTIONMIN) | (pressed ? DFCS_PUSHED : 0));
    ::ReleaseDC(hwnd, dc);
  }

protected:
  // Destroys the palette's window and with it its child controls; the first
  // thing each palette window class's destructor does, so that the messages
  // of the destruction reach a whole palette.
  void DestroyPaletteWindow() {
    if (this->m_hWnd && ::IsWindow(this->m_hWnd)) ::DestroyWindow(this->m_hWnd);
  }

  // The creation and painting messages of a palette that makes its controls
  // as its window is created and paints its whole client area itself (the
  // background is never erased): WM_CREATE answers what create() returns (0
  // when it returns nothing), WM_PAINT calls
  // paint(dc) between BeginPaint and EndPaint. 1 when the message was one of
  // the three, its answer in *result.
  template <class Create, class Paint>
  int RunSelfPaintedMessage(UINT message, LRESULT* result, Create&& create, Paint&& paint) {
    switch (message) {
      case WM_CREATE:
        return this->RunMapEntry(result, [&] { return create(); });
      case WM_ERASEBKGND: return this->RunMapEntry(result, [] { return 1; });
      case WM_PAINT:
        return this->RunMapEntry(result, [&] {
          PAINTSTRUCT ps;
          HDC dc = ::BeginPaint(this->m_hWnd, &ps);
          paint(dc);
          ::EndPaint(this->m_hWnd, &ps);
        });
    }
    return 0;
  }

  // Creates the palette's tool window, owned by the main window, at
  // CW_USEDEFAULT (Create places it afterwards); the handle, 0 on failure.
  HWND CreatePaletteWindow(const char* title, DWORD style = PKWPaletteWindowDefs::kStyle) {
    if (!this->Create(kxwGetMainWnd(), style, PKWPaletteWindowDefs::kExStyle, nullptr, title ? title : "",
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
      return nullptr;
    return this->m_hWnd;
  }

  LRESULT OnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (HMENU system = ::GetSystemMenu(hwnd, FALSE))
      for (UINT command : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
        ::EnableMenuItem(system, command, MF_BYCOMMAND | MF_GRAYED);
    return this->DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
  }

  LRESULT OnNcHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LRESULT hit = this->DefWindowProc(hwnd, WM_NCHITTEST, wParam, lParam);
    // A shaded palette cannot be sized.
    if (this->IsShaded() && hit >= HTLEFT && hit <= HTBOTTOMRIGHT) hit = HTBORDER;
    return hit;
  }

  void OnNcLButton(bool doubleClick, int x, int y, int hit) {
    HWND hwnd = this->m_hWnd;
    if (hit != HTCAPTION) {
      this->DefWindowProc(hwnd, doubleClick ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit),
                          MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
      return;
    }
    if (doubleClick) {
      this->ToggleShade();
      DrawShownCaptionButton();
      return;
    }
    ::SetForegroundWindow(hwnd);
    if (HasCaptionButton() && InCaptionButton(POINT{x, y})) {
      TrackCaptionButton();
      return;
    }
    DragByCaption(POINT{x, y});
  }

  void KeepPaletteCaptionActive(const WINDOWPOS* pos) {
    if (!pos || (pos->flags & SWP_NOZORDER)) return;
    const int active = !kxwIsModalDlgVisible() && !IsModelessLoopRunning() ? 1 : 0;
    ::SendMessageA(this->m_hWnd, WM_NCACTIVATE, active, 0);
    if (!(pos->flags & SWP_NOACTIVATE))
      if (HWND main = kxwGetMainWnd()) ::SendMessageA(main, WM_NCACTIVATE, active, 0);
  }

private:
  void DrawShownCaptionButton() {
    if (this->m_hWnd && HasCaptionButton()) DrawCaptionButton(0);
  }
  // The screen point lies in the shade button (left and top inclusive).
  bool InCaptionButton(POINT screen) const {
    RECT w{};
    ::GetWindowRect(this->m_hWnd, &w);
    const RECT b = GetCaptionButtonRect();
    const int x = screen.x - w.left, y = screen.y - w.top;
    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
  }
  static bool IsReleaseOfPrimary(UINT message) {
    if (::GetSystemMetrics(SM_SWAPBUTTON)) return message == WM_RBUTTONUP || message == WM_NCRBUTTONUP;
    return message == WM_LBUTTONUP || message == WM_NCLBUTTONUP;
  }

  // Follows the mouse with the button held: fn(point) for every pointer
  // position, until the primary button is released. The window holds the
  // capture meanwhile; other messages are dispatched.
  template <class Follow>
  void FollowPrimaryButton(Follow&& follow) {
    HWND hwnd = this->m_hWnd;
    ::SetCapture(hwnd);
    MSG msg;
    while (::IsWindow(hwnd) && ::GetCapture() == hwnd) {
      if (!::GetMessageA(&msg, nullptr, 0, 0)) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      const bool released = IsReleaseOfPrimary(msg.message);
      if (released || msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        follow(msg.pt);
        if (released) break;
        continue;
      }
      if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_KEYDOWN ||
          msg.message == WM_KEYUP || msg.message == WM_CHAR)
        continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    if (::GetCapture() == hwnd) ::ReleaseCapture();
  }

  void TrackCaptionButton() {
    bool inside = true;
    DrawCaptionButton(1);
    FollowPrimaryButton([&](POINT p) {
      const bool now = InCaptionButton(p);
      if (now != inside) DrawCaptionButton(now ? 1 : 0);
      inside = now;
    });
    if (inside && ::IsWindow(this->m_hWnd)) this->ToggleShade();
    if (::IsWindow(this->m_hWnd)) DrawCaptionButton(0);
  }

  void DragByCaption(POINT press) {
    HWND hwnd = this->m_hWnd;
    RECT start{};
    ::GetWindowRect(hwnd, &start);
    HDC screen = ::GetDC(nullptr);
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0x40, 0x40, 0x40));
    HGDIOBJ oldPen = screen ? ::SelectObject(screen, pen) : nullptr;
    HGDIOBJ oldBrush = screen ? ::SelectObject(screen, ::GetStockObject(NULL_BRUSH)) : nullptr;
    const int oldMix = screen ? ::SetROP2(screen, R2_NOTXORPEN) : 0;
    auto outline = [&](const KxRect& r) {
      if (screen) ::Rectangle(screen, r.left, r.top, r.right, r.bottom);
    };
    POINT last = press;
    KxRect candidate(start.left, start.top, start.right, start.bottom);
    bool drawn = false;
    FollowPrimaryButton([&](POINT c) {
      if (c.x == last.x && c.y == last.y) return;
      KxRect next(start.left + c.x - press.x, start.top + c.y - press.y, start.right + c.x - press.x,
                  start.bottom + c.y - press.y);
      this->SnapRect(&next);
      if (drawn) outline(candidate);
      outline(next);
      drawn = true;
      candidate = next;
      last = c;
    });
    if (screen) {
      if (drawn) outline(candidate);
      ::SetROP2(screen, oldMix);
      ::SelectObject(screen, oldBrush);
      ::SelectObject(screen, oldPen);
      ::ReleaseDC(nullptr, screen);
    }
    ::DeleteObject(pen);
    if (::IsWindow(hwnd) && (candidate.left != start.left || candidate.top != start.top))
      ::SetWindowPos(hwnd, nullptr, candidate.left, candidate.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
};

}  // namespace PKTOOL
