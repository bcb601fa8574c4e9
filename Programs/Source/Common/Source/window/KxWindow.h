// A window handle with moving, activation, timers, coordinate conversion and
// the platform operations of the same names. It never owns the window: only
// Destroy destroys it. Base of every window of the program's framework.
#pragma once

#include "win32/base.h"

class KxGdi;
class KxString;

class KxWindow {
 public:
  KxWindow() = default;
  explicit KxWindow(HWND hwnd) : m_hWnd(hwnd) {}
  KxWindow(const KxWindow&) = default;
  KxWindow& operator=(const KxWindow&) = default;
  virtual ~KxWindow();

  virtual void OnTimer(unsigned id) {}
  virtual void Destroy();
  virtual void Activate();
  virtual void LockMoveWindow();
  virtual int UnlockMoveWindow();
  virtual int SmoothMoveWindow(int x, int y, int width, int height, uint32_t flags);

  void Attach(HWND hwnd) { m_hWnd = hwnd; }
  void Detach() { m_hWnd = nullptr; }
  operator HWND() const { return m_hWnd; }
  HWND GetHandle() const { return m_hWnd; }
  bool operator==(const KxWindow& o) const { return m_hWnd == o.m_hWnd; }
  bool operator==(HWND h) const { return m_hWnd == h; }

  int IsValid() const;
  int IsVisible() const;
  int IsEnabled() const;
  int IsZoomed() const;
  int IsIconic() const;
  int IsActive() const;
  void ShowWindow(int show);
  void EnableWindow(int enable);
  void UpdateWindow();
  void Invalidate();
  void InvalidateRect(const RECT* rect);
  void GetWindowRect(RECT* rect) const;
  void GetClientRect(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ClientToScreen(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  void ClientToScreen(RECT* rect) const;
  void GetScreenClientRect(RECT* rect) const;
  int GetWidthMargin() const;
  int GetHeightMargin() const;
  // The cursor position, in client coordinates when `client` is non-zero.
  void GetCursorPos(POINT* point, int client) const;
  void Validate();
  void ValidateRect(const RECT* rect);
  void FlushBuffer() {}
  void SetTitleText(const char* text);
  int GetTitleText(char* text, int max) const;
  // At most 255 characters.
  void GetTitleText(KxString& text) const;
  HWND FindControl(int id) const;
  void EnableControl(int id, int enable);
  void ShowControl(int id, int show);
  void EnableButton(int id, int enable);
  void ShowButton(int id, int show);
  void SetTimer(unsigned id, unsigned ms);
  void KillTimer(unsigned id);
  // Stores this object's address as the window's user data.
  void RelativeWindow();
  // Moves and sizes without Z-order change or activation; flags bit 0 keeps the
  // size, bit 1 the position. Under the move lock the values are only remembered.
  int MoveWindow(int x, int y, int width, int height, uint32_t flags);
  static void DestroyWindow(HWND hwnd);
  // A new drawing surface over the window's device context (null when the
  // handle is not a window); the caller hands it back to ReleaseGDI, which
  // releases the context and deletes the surface.
  KxGdi* GetGDI() const;
  void ReleaseGDI(KxGdi* gdi) const;

 protected:
  HWND m_hWnd = nullptr;
  int32_t m_moveLock = 0;
  int32_t m_pendingX = -1, m_pendingY = -1, m_pendingWidth = -1, m_pendingHeight = -1;
  int32_t m_smoothMove = 0;
};
