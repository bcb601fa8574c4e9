// The window that hosts a thumbnail list logic T (a PKThumbnailListInterface):
// makes its vertical scroll bar, turns window messages into the logic's
// operations and implements the logic's platform operations. T names the
// window class (T::GetClassName).
#pragma once

#include "KxString.h"
#include "KxWWindowImplT.h"
#include "PKThumbnailListInterface.h"
#include "kxwWindowState.h"
#include "win32/gdi_user.h"
#include "win32/user.h"

// Sent to the parent with a status text in lParam (the list pop-ups show it).
constexpr UINT kPKWStatusTextMessage = 2025;

// The object is window and list logic in one: the message switch calls T's handlers, and T's
// operations end in the overrides below. T is a dependent base class, so its members are reached
// through this->; a bare name would not be looked up in T.
template <class T>
class PKWThumbnailListCtrl : public KxWWindowImplT<KxWindow>, public T {
 public:
  using KxWWindowImplT<KxWindow>::Create;

  void GetWndClassName(KxString* out) override { this->GetClassName(out); }

  void Invalidate() override { RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE); }
  HWND GetWindowHandle() override { return m_hWnd; }
  // A missing bar leaves the zeroed rectangle, so nothing is taken off: a client 200 wide with a
  // 17 wide bar gives a right edge of 183, without a bar 200.
  void GetListRect(RECT* out) override {
    ::GetClientRect(m_hWnd, out);
    if (IsRectEmpty(out)) return;
    RECT bar{};
    if (HWND scroll = GetDlgItem(m_hWnd, this->GetScrollBarId())) ::GetWindowRect(scroll, &bar);
    out->right -= bar.right - bar.left;
  }
  void NotifyItemChosen() override { NotifyParent(1); }
  void NotifySelectionChanged() override { NotifyParent(2); }
  // SendMessageA returns after the parent has handled the text, so the pointer need only stay
  // valid for this call.
  void ShowHint(const char* text) override {
    SendMessageA(GetParent(m_hWnd), kPKWStatusTextMessage, 0, (LPARAM)text);
  }

  int ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override {
    if (mapId != 0) return 0;
    POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    switch (message) {
      case WM_CREATE:
        return this->RunMapEntry(result, [&] {
          RECT client{};
          ::GetClientRect(m_hWnd, &client);
          int width = GetSystemMetrics(SM_CXVSCROLL);
          CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, client.right - width, 0, width,
                          client.bottom, m_hWnd, (HMENU)(INT_PTR)this->GetScrollBarId(), kxwGetInstanceHandle(),
                          nullptr);
          // The bar already exists here, so the logic can find it by its id during its own set-up.
          this->OnCreate();
          return 0;
        });
      case WM_DESTROY: return this->RunMapEntry(result, [&] { this->OnDestroy(); });
      case WM_SIZE: return this->RunMapEntry(result, [&] { this->UpdateScrollBar(); });
      // This switch has no WM_PAINT case; the logic gets its device context here, which is why
      // Invalidate asks for RDW_ERASE. Returning 1 tells Windows the background is done.
      case WM_ERASEBKGND:
        return this->RunMapEntry(result, [&] {
          this->OnEraseBackground((HDC)wParam);
          return 1;
        });
      case WM_KEYUP:
        if (wParam != VK_RETURN) return 0;
        return this->RunMapEntry(result, [&] {
          // The parent hears of the selection (2) before the choice (1), the same codes the two
          // Notify overrides send.
          NotifyParent(2);
          NotifyParent(1);
        });
      case WM_KEYDOWN: return this->RunMapEntry(result, [] {});
      case WM_VSCROLL: return this->RunMapEntry(result, [&] { OnVScroll(LOWORD(wParam), (HWND)lParam); });
      case WM_MOUSEMOVE: return this->RunMapEntry(result, [&] { this->OnMouseMove(pt); });
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        return this->RunMapEntry(result, [&] {
          // Capture brings the release here even when the pointer has left the window; pt is read
          // as signed because its coordinates can then be negative.
          SetCapture(m_hWnd);
          this->OnLButtonDown(pt, message == WM_LBUTTONDBLCLK);
        });
      case WM_LBUTTONUP:
        return this->RunMapEntry(result, [&] {
          ReleaseCapture();
          this->OnLButtonUp(pt);
        });
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK:
        return this->RunMapEntry(result, [&] {
          SetCapture(m_hWnd);
          this->OnRButtonDown(pt, message == WM_RBUTTONDBLCLK);
        });
      case WM_RBUTTONUP:
        return this->RunMapEntry(result, [&] {
          ReleaseCapture();
          this->OnRButtonUp(pt);
        });
      case WM_MOUSEWHEEL:
        return this->RunMapEntry(result, [&] {
          // Forward turns scroll back up the list.
          int amount = (short)HIWORD(wParam) > 0 ? -1 : 1;
          // Only the sign of the wheel delta counts: 120 gives -1 and -240 gives 1, one step
          // either way.
          this->Scroll(amount, 1, this->GetScrollBarId());
          Invalidate();
        });
      case WM_SIZING:
        return this->RunMapEntry(result, [&] {
          this->UpdateScrollBar();
          return DefWindowProc(m_hWnd, message, wParam, lParam);
        });
      case WM_MOUSELEAVE: return this->RunMapEntry(result, [&] { this->OnMouseLeave(); });
    }
    return 0;
  }

 private:
  void NotifyParent(int code) {
    SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)MAKELONG(GetDlgCtrlID(m_hWnd), code), (LPARAM)m_hWnd);
  }
  void OnVScroll(int request, HWND bar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &si);
    int amount = 0;
    switch (request) {
      case SB_LINEUP: amount = -1; break;
      case SB_LINEDOWN: amount = 1; break;
      case SB_PAGEUP: amount = -(int)si.nPage; break;
      case SB_PAGEDOWN: amount = (int)si.nPage; break;
      case SB_THUMBTRACK:
      // Scroll takes a relative amount, so the thumb's place becomes a difference: dragged from 40
      // to 55 it gives 15. nTrackPos has 32 bits, the position in the message itself only 16.
      case SB_THUMBPOSITION: amount = si.nTrackPos - si.nPos; break;
      case SB_TOP: amount = -si.nMax; break;
      case SB_BOTTOM: amount = si.nMax; break;
    }
    // The flag is 1 for single steps and 0 for amounts taken from the bar's SCROLLINFO.
    bool lines = request == SB_LINEUP || request == SB_LINEDOWN;
    this->Scroll(amount, lines ? 1 : 0, GetDlgCtrlID(bar));
    Invalidate();
  }
};
