#include "KxWToolTipCtrl.h"

#include <cstring>

#include "KxString.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/user.h"

void KxWToolTipCtrl::GetWndClassName(KxString* out) { *out = "tooltips_class32"; }

int KxWToolTipCtrl::CreateTip(HWND owner, DWORD style) {
  return Create(owner, WS_POPUP | style, WS_EX_TOOLWINDOW, 0, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                CW_USEDEFAULT);
}

int KxWToolTipCtrl::AddTool(HWND window, const char* text, const RECT* rect, UINT_PTR id) {
  if (!m_hWnd) return 0;
  TOOLINFOA ti;
  std::memset(&ti, 0, sizeof ti);
  ti.cbSize = sizeof ti;
  if (id) {
    ti.hwnd = window;
    ti.uId = id;
  } else {
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = GetParent(window);
    ti.uId = (UINT_PTR)window;
  }
  if (rect) ti.rect = *rect;
  ti.hinst = kxwGetInstanceHandle();
  ti.lpszText = (LPSTR)text;
  return (int)SendMessageA(m_hWnd, TTM_ADDTOOL, 0, (LPARAM)&ti);
}

void KxWToolTipCtrl::SetToolRect(HWND window, UINT_PTR id, const RECT& rect) {
  if (!m_hWnd) return;
  TOOLINFOA ti;
  std::memset(&ti, 0, sizeof ti);
  ti.cbSize = sizeof ti;
  if (id) {
    ti.hwnd = window;
    ti.uId = id;
  } else {
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = GetParent(window);
    ti.uId = (UINT_PTR)window;
  }
  ti.rect = rect;
  SendMessageA(m_hWnd, TTM_NEWTOOLRECT, 0, (LPARAM)&ti);
}

void KxWToolTipCtrl::DelTool(HWND window, UINT_PTR id) {
  if (!m_hWnd) return;
  TOOLINFOA ti;
  std::memset(&ti, 0, sizeof ti);
  ti.cbSize = sizeof ti;
  ti.hwnd = window;
  ti.uId = id;
  SendMessageA(m_hWnd, TTM_DELTOOL, 0, (LPARAM)&ti);
}

int KxWToolTipCtrl::GetToolCount() const {
  return m_hWnd ? (int)SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0) : 0;
}

void KxWToolTipCtrl::RelayEvent(HWND from, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) return;
  MSG msg{};
  msg.hwnd = from;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendMessageA(m_hWnd, TTM_RELAYEVENT, 0, (LPARAM)&msg);
}
