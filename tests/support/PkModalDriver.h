// Test harness for code that runs its own modal loop (message boxes, modal
// dialogs, tracked menus): a driver that acts from a thread timer, whose
// messages every modal loop dispatches, and a text dump of a window tree.
//
// Header only: every test executable has tests/support on its include path.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#include "win32/user.h"

// Runs queued steps one per timer tick while the test is blocked inside a modal
// loop. A step gets the active window (the modal box or dialog, once it is up)
// and answers true when it is done, or false to be tried again at the next
// tick (e.g. while the dialog is not shown yet). One driver at a time.
class PkModalDriver {
 public:
  using Step = std::function<bool(HWND active)>;

  explicit PkModalDriver(unsigned intervalMs = 10) {
    s_current = this;
    m_timer = SetTimer(nullptr, 0, intervalMs, &PkModalDriver::Tick);
  }
  ~PkModalDriver() {
    if (m_timer) KillTimer(nullptr, m_timer);
    if (s_current == this) s_current = nullptr;
  }
  PkModalDriver(const PkModalDriver&) = delete;
  PkModalDriver& operator=(const PkModalDriver&) = delete;

  PkModalDriver& Then(Step step) {
    m_steps.push_back(std::move(step));
    return *this;
  }
  // Presses a button of the active dialog or message box (IDOK, IDCANCEL,
  // IDYES ...) the way a click does: the dialog gets the button's command.
  PkModalDriver& Press(int buttonId) {
    return Then([buttonId](HWND active) {
      if (!active) return false;
      PostMessageA(active, WM_COMMAND, (WPARAM)(unsigned)((buttonId & 0xFFFF) | (BN_CLICKED << 16)),
                   (LPARAM)GetDlgItem(active, buttonId));
      return true;
    });
  }
  // Ends the active dialog with a result, as its own code would.
  PkModalDriver& End(INT_PTR result) {
    return Then([result](HWND active) { return active && EndDialog(active, result); });
  }
  size_t Pending() const { return m_steps.size(); }
  int Ticks() const { return m_ticks; }

 private:
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    PkModalDriver* d = s_current;
    if (!d) return;
    ++d->m_ticks;
    if (d->m_running || d->m_steps.empty()) return;  // a step may itself run a modal loop
    d->m_running = true;
    Step step = d->m_steps.front();
    if (step(GetActiveWindow())) d->m_steps.pop_front();
    d->m_running = false;
  }

  static inline PkModalDriver* s_current = nullptr;
  std::deque<Step> m_steps;
  UINT_PTR m_timer = 0;
  int m_ticks = 0;
  bool m_running = false;
};

// One line per window, children indented two spaces below their parent:
//   class "text" (left,top right x bottom, screen) [hidden] [disabled] id=N
inline void PkDumpWindowTreeInto(HWND window, int depth, std::string& out) {
  char cls[64] = "";
  char text[128] = "";
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  RECT r{};
  GetWindowRect(window, &r);
  char line[400];
  std::snprintf(line, sizeof line, "%*s%s \"%s\" (%ld,%ld %ldx%ld)%s%s id=%ld\n", depth * 2, "", cls, text,
                (long)r.left, (long)r.top, (long)(r.right - r.left), (long)(r.bottom - r.top),
                IsWindowVisible(window) ? "" : " hidden", IsWindowEnabled(window) ? "" : " disabled",
                (long)GetDlgCtrlID(window));
  out += line;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    PkDumpWindowTreeInto(c, depth + 1, out);
}

inline std::string PkDumpWindowTree(HWND root) {
  std::string out;
  if (root && IsWindow(root)) PkDumpWindowTreeInto(root, 0, out);
  return out;
}
