// What the tests of the framework's own controls share: a top-level host
// window that records the notifications its controls send (and reflects them
// back, as the program's windows do), a recorder of beeps, and message pumps.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "KxWWindowImplT.h"
#include "KxWWindowProcThunk.h"
#include "KxWindow.h"
#include "win32/user.h"

struct HostEvent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::string text;  // for the hint-window messages: the status text
};

class ButtonTestHost : public KxWWindowImplT<KxWindow> {
 public:
  void GetWndClassName(KxString* out) override { *out = "PkButtonTestHost"; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override {
    if (mapId != 0) return 0;
    if (message == WM_COMMAND || message == WM_NOTIFY || message == 0x2400 || message == 2024 || message == 2025) {
      HostEvent e{message, wParam, lParam, {}};
      if (message == 2025 && lParam) e.text = (const char*)lParam;
      if (message == WM_COMMAND && onCommand) onCommand(e);
      events.push_back(e);
      if (message == 2024 || message == 2025) return 1;
    }
    return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  }
  HWND Open(int x = 100, int y = 100, int w = 400, int h = 300) {
    Create(nullptr, WS_POPUP | WS_VISIBLE, 0, nullptr, "host", x, y, w, h);
    return m_hWnd;
  }
  ~ButtonTestHost() override {
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  }
  // The WM_COMMAND notification codes from one control, in order; the focus
  // notices of buttons (BN_SETFOCUS, BN_KILLFOCUS) are left out.
  std::vector<int> Codes(HWND control) const {
    std::vector<int> codes;
    for (const HostEvent& e : events)
      if (e.message == WM_COMMAND && (HWND)e.lParam == control && HIWORD(e.wParam) != BN_SETFOCUS &&
          HIWORD(e.wParam) != BN_KILLFOCUS)
        codes.push_back(HIWORD(e.wParam));
    return codes;
  }
  std::vector<HostEvent> events;
  std::function<void(const HostEvent&)> onCommand;
};

// Beeps (MessageBeep's type) while alive.
class BeepRecorder {
 public:
  BeepRecorder() {
    s_beeps.clear();
    m_previous = pkSetBeepSink([](UINT type) { s_beeps.push_back(type); });
  }
  ~BeepRecorder() { pkSetBeepSink(m_previous); }
  const std::vector<UINT>& Beeps() const { return s_beeps; }
  void Clear() { s_beeps.clear(); }

 private:
  static inline std::vector<UINT> s_beeps;
  PkBeepSink m_previous = nullptr;
};

inline void PumpPending() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// Dispatches messages for a while (timers, sent messages of other threads).
inline void PumpFor(int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    PumpPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  PumpPending();
}

// Dispatches until the condition holds or the time is up.
template <class Condition>
bool PumpUntil(Condition done, int ms = 2000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    PumpPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Moves the pointer to a point of a window's client area (screen position
// and the window under it), as a real move does before a press.
inline POINT ScreenPointOf(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return p;
}

inline void InjectMouse(DWORD flags, POINT screen) { mouse_event(flags | MOUSEEVENTF_ABSOLUTE, screen.x, screen.y, 0, 0); }

inline LPARAM ClientPoint(int x, int y) { return (LPARAM)(unsigned)((x & 0xFFFF) | ((y & 0xFFFF) << 16)); }
