// X input as the window system's input: keys become virtual-key presses and typed
// text (through the window's input context when the locale has an input method),
// buttons and motion become mouse input, and focus moves the input context.
#pragma once

#include <mutex>

#include "PkX11Link.h"

class PkX11Input {
public:
  explicit PkX11Input(PkX11Link& link) : m_link(link) {}

  void Key(HWND hwnd, XKeyEvent& k);
  void Button(const XButtonEvent& b, bool down);
  void Motion(const XMotionEvent& e);
  void FocusGained(HWND hwnd);
  void FocusLost(HWND hwnd);
  // Closes the input method (the display closes).
  void Close();

private:
  // The window's input context; with `make`, made (and the input method opened)
  // when it has none yet. Contexts cost the server round trips each, so a window
  // gets one only once it takes the focus or a key.
  XIC ContextOf(HWND hwnd, bool make);
  XIM InputMethod();

  PkX11Link& m_link;
  // The input method, opened when a window first takes the focus or a key, if
  // the locale supports one (asking reads the locale database, opening it the
  // locale's compose table).
  XIM m_im = nullptr;
  bool m_imTried = false;
  std::mutex m_imLock;
};
