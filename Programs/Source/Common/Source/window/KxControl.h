// A control handle with virtual operations for state, text and checking. It
// never owns the control.
#pragma once

#include "win32/base.h"

class KxString;

class KxControl {
 public:
  KxControl() = default;
  explicit KxControl(HWND hwnd) : m_hWnd(hwnd) {}
  KxControl(const KxControl&) = default;
  KxControl& operator=(const KxControl&) = default;
  KxControl& operator=(HWND hwnd) {
    m_hWnd = hwnd;
    return *this;
  }
  virtual ~KxControl() { m_hWnd = nullptr; }

  virtual int IsVisible();
  virtual int IsEnabled();
  virtual int IsChecked();
  virtual void SetChecked(int check);
  virtual void ShowControl(int show);
  virtual void EnableControl(int enable);
  virtual void GetControlRect(RECT* rect);
  virtual void SetText(const char* text);
  virtual void GetText(KxString& text);
  virtual void GetText(char* text, int max);
  virtual void SetTextSelection(int start, int end);
  virtual void Draw();

  void Attach(HWND hwnd) { m_hWnd = hwnd; }
  void Detach() { m_hWnd = nullptr; }
  int IsValid() const { return m_hWnd != nullptr; }
  operator HWND() const { return m_hWnd; }
  // Places the control without changing its Z order; flags bit 0 keeps the size,
  // bit 1 the position.
  void MoveControl(int x, int y, int width, int height, uint32_t flags);

 protected:
  HWND m_hWnd = nullptr;
};
