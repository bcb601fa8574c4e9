// A resizable dialog: its controls follow anchors as the dialog is sized, it
// cannot be made smaller than it started, and (when asked) a size grip sits
// in its lower-right corner. A subclass lists its anchors in RegisterAnchors,
// which the initialisation runs first. Edge flags of an anchor: the control
// keeps its distance to the left (1), top (2), right (4) and bottom (8) edge
// of the client area; 1 and 4 together stretch it horizontally, 4 alone moves
// it, 1 alone leaves it and neither stretches it; the same for 2 and 8
// vertically.
// User-interface thread only.
#pragma once

#include "KxGeometryFwd.h"
#include "KxSizeT.h"
#include "KxTArray.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_msg.h"
#include "win32/user_wnd.h"

struct ANCHORINFO {
  int id;
  int flags;
};

template <class Base = KxWDialogImplT<KxWindow>>
class KxWResizeDlgBaseT : public Base {
public:
  enum : int { kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8 };
  // The first id the grip looks for; the first unused one from there is its id.
  static constexpr int kFirstGripId = 19000;

  explicit KxWResizeDlgBaseT(int sizeGrip) : m_sizeGrip(sizeGrip) {}

  // The subclass appends its anchors (AddAnchor).
  virtual void RegisterAnchors() {}
  void AddAnchor(int id, int flags) { m_anchors.Add(ANCHORINFO{id, flags}); }

  // The subclass's initialisation calls it first.
  int OnInitDialog() override {
    InitResize();
    return 1;
  }

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override {
    if (mapId == 0 && message == WM_GETMINMAXINFO && lParam) {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize.x = m_initialSize.cx;
      info->ptMinTrackSize.y = m_initialSize.cy;
      *result = 0;
      return 1;
    }
    if (mapId == 0 && message == WM_SIZE) {
      OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      *result = 0;
      return 1;
    }
    return Base::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  }

  HWND GetGripWindow() const { return m_grip; }
  const KxSize& GetInitialSize() const { return m_initialSize; }

protected:
  void InitResize() {
    HWND h = this->m_hWnd;
    m_anchors.SetSize(0);
    RegisterAnchors();
    const LONG style = ::GetWindowLongA(h, GWL_STYLE);
    if (!(style & WS_THICKFRAME)) ::SetWindowLongA(h, GWL_STYLE, style | WS_THICKFRAME);
    RECT window{}, client{};
    ::GetWindowRect(h, &window);
    ::GetClientRect(h, &client);
    m_initialSize = KxSize(window.right - window.left, window.bottom - window.top);
    m_lastClient = KxSize(client.right, client.bottom);
    if (!m_sizeGrip) return;
    int id = kFirstGripId;
    while (IdInUse(h, id)) ++id;
    // The grip takes the standard size in the lower right corner (placed here:
    // the platform's scroll bar does not align a size box itself).
    const int gripWidth = ::GetSystemMetrics(SM_CXVSCROLL), gripHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    m_grip = ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | 0x1C,
                               client.right - gripWidth, client.bottom - gripHeight, gripWidth, gripHeight, h,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (!m_grip) {
      m_sizeGrip = 0;
      return;
    }
    AddAnchor(id, kAnchorRight | kAnchorBottom);
  }

  void OnSize(UINT kind, int width, int height) {
    if (m_sizeGrip && m_grip) {
      if (kind == SIZE_MAXIMIZED) ::ShowWindow(m_grip, SW_HIDE);
      else if (kind == SIZE_RESTORED) ::ShowWindow(m_grip, SW_SHOW);
    }
    if (kind == SIZE_MINIMIZED) return;
    HWND h = this->m_hWnd;
    ::SendMessageA(h, WM_SETREDRAW, FALSE, 0);
    const int dx = width - m_lastClient.cx, dy = height - m_lastClient.cy;
    for (int i = 0; i < m_anchors.GetCount(); ++i) MoveAnchored(m_anchors[i], dx, dy);
    m_lastClient = KxSize(width, height);
    ::SendMessageA(h, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
  }

  // One control by the change of the client size.
  void MoveAnchored(const ANCHORINFO& anchor, int dx, int dy) {
    HWND control = ::GetDlgItem(this->m_hWnd, anchor.id);
    if (!control) return;
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, this->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const int f = anchor.flags;
    if ((f & kAnchorLeft) && (f & kAnchorRight)) {
      r.right += dx;
    } else {
      if (!(f & kAnchorLeft)) r.right += dx;
      if (f & kAnchorRight) r.left += dx;
    }
    if ((f & kAnchorTop) && (f & kAnchorBottom)) {
      r.bottom += dy;
    } else {
      if (!(f & kAnchorTop)) r.bottom += dy;
      if (f & kAnchorBottom) r.top += dy;
    }
    ::MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  }

  // Whether a window of the dialog uses the id, nested windows included.
  static bool IdInUse(HWND parent, int id) {
    if (::GetDlgItem(parent, id)) return true;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (IdInUse(child, id)) return true;
    return false;
  }

  KxSize m_lastClient;
  KxSize m_initialSize;
  HWND m_grip = nullptr;
  int m_sizeGrip;
  KxTArray<ANCHORINFO> m_anchors;
};
