/*
 * Wraps one window handle; many methods pass it straight to the platform, while others add state
 * or extra steps. MoveWindow acts at once or, while the move lock is on, stores its values until
 * UnlockMoveWindow applies them. Smooth moves call the platform directly and do not consult that
 * lock. MDI children are destroyed and activated by messages to the client window. A surface from
 * GetGDI goes back through ReleaseGDI while the object still holds the same handle.
 */
#include "KxWindow.h"

#include <new>

#include "KxButton.h"
#include "KxGdi.h"
#include "KxString.h"
#include "kxwWindowState.h"
#include "qzw/qzwWindow.h"
#include "win32/user.h"

KxWindow::~KxWindow() {
  // The window may already be gone, hence the check. Only timer 0 is stopped here; timers with
  // other ids stay with the window.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::KillTimer(m_hWnd, 0);
  m_hWnd = nullptr;
}

void KxWindow::Destroy() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

void KxWindow::DestroyWindow(HWND hwnd) {
  // The MDI client keeps track of its children, so a child has to be closed through it rather than
  // destroyed directly.
  if (kxwIsMDIChildWnd(hwnd)) SendMessageA(kxwGetClientWnd(), WM_MDIDESTROY, (WPARAM)hwnd, 0);
  else ::DestroyWindow(hwnd);
}

void KxWindow::Activate() {
  if (kxwIsMDIChildWnd(m_hWnd)) SendMessageA(kxwGetClientWnd(), WM_MDIACTIVATE, (WPARAM)m_hWnd, 0);
  else SendMessageA(m_hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
  // Sent in both cases so that the title bar is drawn as active.
  SendMessageA(m_hWnd, WM_NCACTIVATE, TRUE, 0);
}

void KxWindow::LockMoveWindow() {
  m_moveLock = 1;
  // -1 marks a value that no move has supplied yet.
  m_pendingX = m_pendingY = m_pendingWidth = m_pendingHeight = -1;
}

int KxWindow::UnlockMoveWindow() {
  int result = 0;
  if (m_moveLock) {
    // The lock must be off before the call below, or MoveWindow would only store the values again.
    m_moveLock = 0;
    uint32_t flags = 0;
    // The position is dropped only when both parts are -1, so x = -1 with y = 5 still moves the
    // window; the size is dropped when either part is -1.
    if (m_pendingX == -1 && m_pendingY == -1) flags |= 2;
    if (m_pendingWidth == -1 || m_pendingHeight == -1) flags |= 1;
    result = MoveWindow(m_pendingX, m_pendingY, m_pendingWidth, m_pendingHeight, flags);
  }
  m_pendingX = m_pendingY = m_pendingWidth = m_pendingHeight = -1;
  m_moveLock = 0;
  return result;
}

int KxWindow::MoveWindow(int x, int y, int width, int height, uint32_t flags) {
  if (!m_moveLock) {
    ::SetWindowPos(m_hWnd, nullptr, x, y, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE | ((flags & 1) ? SWP_NOSIZE : 0) | ((flags & 2) ? SWP_NOMOVE : 0));
    return 1;
  }
  // Position and size are stored separately, so under the lock a pure move followed by a pure
  // resize keeps both, and a later value replaces an earlier one.
  if (!(flags & 2)) m_pendingX = x, m_pendingY = y;
  if (!(flags & 1)) m_pendingWidth = width, m_pendingHeight = height;
  return 0;
}

int KxWindow::SmoothMoveWindow(int x, int y, int width, int height, uint32_t flags) {
  // The old value is restored instead of 0, so a nested call leaves the outer move's flag set. The
  // restorer also covers the early return below.
  int32_t saved = m_smoothMove;
  m_smoothMove = 1;
  // The flag is put back however the moves end.
  struct Restore {
    int32_t& flag;
    int32_t value;
    ~Restore() { flag = value; }
  } restore{m_smoothMove, saved};
  RECT r;
  ::GetWindowRect(m_hWnd, &r);
  // A child is placed in its parent's client coordinates, so the start rectangle is converted to
  // match x and y. The style test is needed because GetParent also returns the owner of a pop-up
  // window.
  if (HWND p = ::GetParent(m_hWnd); p && (::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_CHILD))
    ::MapWindowPoints(nullptr, p, (POINT*)&r, 2);
  // Division drops the remainder: from left 100 to x = 155 the step is 5, ten steps reach 150, and
  // the last call after the loop sets 155 exactly.
  int dx = (flags & 2) ? 0 : (x - r.left) / 10, dy = (flags & 2) ? 0 : (y - r.top) / 10;
  int dw = (flags & 1) ? 0 : (width - (r.right - r.left)) / 10;
  int dh = (flags & 1) ? 0 : (height - (r.bottom - r.top)) / 10;
  // When every requested change is below 10 pixels all steps are 0, and the method returns 0
  // without moving the window.
  if (!dx && !dy && !dw && !dh) return 0;
  UINT swp = SWP_NOZORDER | SWP_NOACTIVATE | ((flags & 2) ? SWP_NOMOVE : 0) | ((flags & 1) ? SWP_NOSIZE : 0);
  for (int i = 1; i <= 10; ++i)
    ::SetWindowPos(m_hWnd, nullptr, r.left + i * dx, r.top + i * dy, r.right - r.left + i * dw,
                   r.bottom - r.top + i * dh, swp);
  ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, swp);
  return 1;
}

int KxWindow::IsValid() const { return ::IsWindow(m_hWnd) ? 1 : 0; }
int KxWindow::IsVisible() const { return ::IsWindowVisible(m_hWnd) ? 1 : 0; }
int KxWindow::IsEnabled() const { return ::IsWindowEnabled(m_hWnd) ? 1 : 0; }
int KxWindow::IsZoomed() const { return ::IsZoomed(m_hWnd) ? 1 : 0; }
int KxWindow::IsIconic() const { return ::IsIconic(m_hWnd) ? 1 : 0; }
// GetActiveWindow returns null when the thread has no active window, which would otherwise match
// an empty object.
int KxWindow::IsActive() const { return m_hWnd && ::GetActiveWindow() == m_hWnd ? 1 : 0; }
void KxWindow::ShowWindow(int show) { ::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE); }
void KxWindow::EnableWindow(int enable) { ::EnableWindow(m_hWnd, enable); }
void KxWindow::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void KxWindow::Invalidate() { InvalidateRect(nullptr); }
void KxWindow::InvalidateRect(const RECT* rect) {
  // The platform's InvalidateRect takes a null window to mean all windows, so an empty object must
  // stop here.
  if (m_hWnd) qzInvalidateRect(m_hWnd, rect);
}
void KxWindow::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void KxWindow::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
void KxWindow::ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }
void KxWindow::ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }
void KxWindow::SetTitleText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
int KxWindow::GetTitleText(char* text, int max) const { return ::GetWindowTextA(m_hWnd, text, max); }
void KxWindow::SetTimer(unsigned id, unsigned ms) { ::SetTimer(m_hWnd, id, ms, nullptr); }
void KxWindow::KillTimer(unsigned id) { ::KillTimer(m_hWnd, id); }

void KxWindow::RelativeWindow() {
  // A window has one such slot, so the last object to call this replaces any earlier address.
  if (m_hWnd) ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
}

void KxWindow::ScreenToClient(RECT* r) const {
  ::ScreenToClient(m_hWnd, (POINT*)&r->left);
  ::ScreenToClient(m_hWnd, (POINT*)&r->right);
}

void KxWindow::ClientToScreen(RECT* r) const {
  ::ClientToScreen(m_hWnd, (POINT*)&r->left);
  ::ClientToScreen(m_hWnd, (POINT*)&r->right);
}

void KxWindow::GetScreenClientRect(RECT* r) const {
  ::GetClientRect(m_hWnd, r);
  ClientToScreen(r);
}

int KxWindow::GetWidthMargin() const {
  RECT w, c;
  ::GetWindowRect(m_hWnd, &w);
  ::GetClientRect(m_hWnd, &c);
  // What the frame and other non-client parts add: a window 816 wide with a client area of 800
  // gives 16.
  return (w.right - w.left) - (c.right - c.left);
}

int KxWindow::GetHeightMargin() const {
  RECT w, c;
  ::GetWindowRect(m_hWnd, &w);
  ::GetClientRect(m_hWnd, &c);
  return (w.bottom - w.top) - (c.bottom - c.top);
}

void KxWindow::GetCursorPos(POINT* p, int client) const {
  qzGetCursorPos(m_hWnd, p);
  if (client) ::ScreenToClient(m_hWnd, p);
}

void KxWindow::Validate() { ValidateRect(nullptr); }

void KxWindow::ValidateRect(const RECT* rect) {
  if (m_hWnd) qzValidateRect(m_hWnd, rect);
}

void KxWindow::GetTitleText(KxString& text) const {
  char buf[256] = "";
  ::GetWindowTextA(m_hWnd, buf, sizeof buf);
  text = buf;
}

HWND KxWindow::FindControl(int id) const { return ::GetDlgItem(m_hWnd, id); }

void KxWindow::EnableControl(int id, int enable) {
  if (HWND c = FindControl(id)) KxControl(c).EnableControl(enable);
}

void KxWindow::ShowControl(int id, int show) {
  if (HWND c = FindControl(id)) KxControl(c).ShowControl(show);
}

void KxWindow::EnableButton(int id, int enable) {
  if (HWND c = FindControl(id)) KxButton(c).EnableControl(enable);
}

void KxWindow::ShowButton(int id, int show) {
  if (HWND c = FindControl(id)) KxButton(c).ShowControl(show);
}

KxGdi* KxWindow::GetGDI() const {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return nullptr;
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return nullptr;
  KxGdi* gdi = new (std::nothrow) KxGdi(dc);
  // Without a surface nobody could hand the context back, so it is released here.
  if (!gdi) ::ReleaseDC(m_hWnd, dc);
  return gdi;
}

void KxWindow::ReleaseGDI(KxGdi* gdi) const {
  if (!gdi) return;
  // The context is copied out before Detach, because it still has to be released against this
  // window afterwards.
  HDC dc = *gdi;
  gdi->Detach();
  if (dc) ::ReleaseDC(m_hWnd, dc);
  delete gdi;
}
