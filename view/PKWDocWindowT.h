// The Windows side common to the page and story windows over their logic class
// T (a PKDocWindow): the MDI child window class and its creation, the MDI
// child window procedure, the MDI messages both windows answer alike, and the
// size limits applied while the user sizes the window.
//
// The window's user data holds the logic object as a KxWindow (as
// KxWindow::RelativeWindow stores it), so the application's window walking and
// this procedure read the same value.
#pragma once

#include <algorithm>
#include <cstring>

#include "KxString.h"
#include "KxWExceptionBoundary.h"
#include "KxWWindowImplT.h"
#include "PKCommandTable.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

// The close command of the main window, through which closing a document
// window asks its save question.
constexpr WORD kCommandFileClose = kCmdFileClose;
// Restores the main window's default status-bar text.
constexpr UINT kMessageRestoreStatus = 2024;

template <class T>
class PKWDocWindowT : public KxWWindowImplT<T> {
 public:
  // WS_CHILD | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, empty title, default place and size.
  HWND CreateWindowHandle() override {
    if (!Create(WS_CHILD | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, "", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                CW_USEDEFAULT))
      return nullptr;
    return this->m_hWnd;
  }

  // Registers the class on first use and creates the MDI child in the
  // application's MDI client; 1 when made.
  int Create(DWORD style, const char* title, int x, int y, int width, int height) {
    KxString name;
    this->GetWndClassName(&name);
    WNDCLASSEXA existing;
    if (!::GetClassInfoExA(kxwGetInstanceHandle(), name, &existing)) {
      WNDCLASSEXA wc;
      std::memset(&wc, 0, sizeof wc);
      wc.cbSize = sizeof wc;
      this->GetWndClassInfo(&wc);
      wc.lpfnWndProc = MDIChildProc;
      wc.lpszClassName = name;
      if (!::RegisterClassExA(&wc)) return 0;
    }
    this->m_pfnSuperWindowProc = ::DefMDIChildProcA;
    HWND h = ::CreateMDIWindowA(name, title, style, x, y, width, height, kxwGetClientWnd(),
                                (HINSTANCE)kxwGetInstanceHandle(), (LPARAM)this);
    if (!h) {
      this->Detach();
      return 0;
    }
    return 1;
  }

  // Large and small icon 107 of the program besides the framework's defaults.
  void GetWndClassInfo(WNDCLASSEXA* wc) override {
    KxWWindowImplT<T>::GetWndClassInfo(wc);
    wc->hIcon = ::LoadIconA(kxwGetInstanceHandle(), MAKEINTRESOURCEA(107));
    wc->hIconSm = wc->hIcon;
  }

  static LRESULT MDIChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
      if (message == WM_NCCREATE) {
        auto* cs = (CREATESTRUCTA*)lParam;
        auto* mc = cs ? (MDICREATESTRUCTA*)cs->lpCreateParams : nullptr;
        auto* object = mc ? (PKWDocWindowT*)mc->lParam : nullptr;
        if (object) {
          object->BindHandle(hwnd);
          object->OnAttach();
          object->RelativeWindow();
        }
        return ::DefMDIChildProcA(hwnd, message, wParam, lParam);
      }
      PKWDocWindowT* object = FromHandle(hwnd);
      if (message == WM_NCDESTROY) {
        if (object) {
          ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
          object->BindHandle(nullptr);
          object->OnFinalMessage(hwnd);
        }
        return ::DefMDIChildProcA(hwnd, message, wParam, lParam);
      }
      if (!object) return ::DefMDIChildProcA(hwnd, message, wParam, lParam);
      LRESULT result = 0;
      if (object->ProcessWindowMessage(hwnd, message, wParam, lParam, &result, 0)) return result;
      return object->DefWindowProc(hwnd, message, wParam, lParam);
    } catch (...) {
      KxWAlertCurrentException(kxwGetMainWnd());
      return 0;
    }
  }

  static PKWDocWindowT* FromHandle(HWND hwnd) {
    auto* window = (KxWindow*)::GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    return window ? dynamic_cast<PKWDocWindowT*>(window) : nullptr;
  }

  // The MDI messages both windows answer alike; answered with 0 and no default
  // processing, so a window asked to close is not destroyed here.
  int ProcessDocWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    HWND main = kxwGetMainWnd();
    switch (message) {
      case WM_MDIACTIVATE:
        try {
          this->OnActivate((HWND)lParam == hwnd ? 1 : 0);
        } catch (...) {
          KxWAlertCurrentException(main);
        }
        break;
      case WM_MENUSELECT: {
        const UINT flags = HIWORD(wParam);
        const WORD item = (flags & MF_POPUP) ? 0 : LOWORD(wParam);
        if (main) ::PostMessageA(main, WM_MENUSELECT, WPARAM(DWORD(MAKELONG(item, flags))), lParam);
        break;
      }
      case WM_CLOSE:
        if (main) ::PostMessageA(main, WM_COMMAND, WPARAM(kCommandFileClose), 0);
        break;
      case kMessageRestoreStatus:
        if (main) ::PostMessageA(main, message, wParam, lParam);
        break;
      default:
        return 0;
    }
    *result = 0;
    return 1;
  }

  // How far a scroll-bar code moves the window's contents, read from the bar:
  // line codes by line, page codes by the bar's page, the thumb to its track
  // position, top and bottom by the bar's range. 0 for any other code.
  static int ScrollAmount(HWND bar, int code, int line, int* amount) {
    SCROLLINFO si{sizeof si, SIF_ALL};
    if (bar) ::GetScrollInfo(bar, SB_CTL, &si);
    switch (code) {
      case SB_LINEUP: *amount = -line; break;
      case SB_LINEDOWN: *amount = line; break;
      case SB_PAGEUP: *amount = -int(si.nPage); break;
      case SB_PAGEDOWN: *amount = int(si.nPage); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: *amount = si.nTrackPos - si.nPos; break;
      case SB_TOP: *amount = -si.nMax; break;
      case SB_BOTTOM: *amount = si.nMax; break;
      default: return 0;
    }
    return 1;
  }

  // Puts the limited client size back into the requested window rectangle by
  // moving the edge the user drags (for corners, the edge of that side).
  static void ApplySizeLimits(HWND hwnd, int edge, RECT* rect, SIZE minimum, const SIZE* maximum) {
    RECT window, client;
    ::GetWindowRect(hwnd, &window);
    ::GetClientRect(hwnd, &client);
    const int frameW = (window.right - window.left) - (client.right - client.left);
    const int frameH = (window.bottom - window.top) - (client.bottom - client.top);
    int w = (rect->right - rect->left) - frameW;
    int h = (rect->bottom - rect->top) - frameH;
    if (maximum) {
      w = std::min<int>(w, maximum->cx);
      h = std::min<int>(h, maximum->cy);
    }
    w = std::max<int>(w, minimum.cx);
    h = std::max<int>(h, minimum.cy);
    const bool moveLeft = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT;
    const bool moveTop = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_TOP || edge == WMSZ_TOPRIGHT;
    if (moveLeft) rect->left = rect->right - (w + frameW);
    else rect->right = rect->left + w + frameW;
    if (moveTop) rect->top = rect->bottom - (h + frameH);
    else rect->bottom = rect->top + h + frameH;
  }
};

}  // namespace PKTOOL
