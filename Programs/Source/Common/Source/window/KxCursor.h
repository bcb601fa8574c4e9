// A window's cursor: the class cursor of the window and the current cursor.
#pragma once

#include "win32/base.h"

class KxCursor {
 public:
  explicit KxCursor(HWND hwnd) : m_hWnd(hwnd) {}
  KxCursor(const KxCursor&) = default;
  KxCursor& operator=(const KxCursor&) = default;
  virtual ~KxCursor() {
    m_hWnd = nullptr;
    m_hCursor = nullptr;
  }

  void LoadCursorA(HMODULE module, int id);
  void LoadCursorA(const char* systemName);
  // The given cursor (or the loaded one for 0) becomes the class cursor and the
  // current cursor; nothing when both are 0.
  void SetCursor(HCURSOR cursor);
  // 0 the arrow, 1 the text beam, other kinds no cursor.
  void SetStandardCursor(int kind);
  int IsValid() const { return m_hCursor != nullptr; }

  static void Show();
  static void Hide();
  static int IsShow() { return s_fShow; }
  static int IsHide() { return s_fHide; }

  static int32_t s_fShow;
  static int32_t s_fHide;

 private:
  HWND m_hWnd = nullptr;
  HCURSOR m_hCursor = nullptr;
};
