// A parent window for common-control tests: it records every notification,
// command and scroll message its children send, in order, and answers chosen
// notification codes with chosen values (to refuse a change, for example).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PkWait.h"
#include "win32/commctrl.h"
#include "win32/device_input.h"
#include "win32/kernel.h"

struct PkControlEvent {
  UINT message;  // WM_NOTIFY, WM_COMMAND, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM, WM_CONTEXTMENU
  UINT code;     // the notification code, command code or scroll code
  UINT id;       // the control id (WM_COMMAND: the command id)
  LPARAM info;   // for WM_NOTIFY the NMHDR*, valid only inside the handler; WM_CONTEXTMENU's point
};

class PkControlHost {
 public:
  PkControlHost(int width = 400, int height = 300) {
    static bool registered = [] {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = &PkControlHost::Proc;
      wc.lpszClassName = "PkControlHost";
      wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
      return RegisterClassExA(&wc) != 0;
    }();
    (void)registered;
    s_current = this;
    hwnd = CreateWindowExA(0, "PkControlHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                           nullptr, nullptr);
  }
  ~PkControlHost() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    if (s_current == this) s_current = nullptr;
  }
  HWND Child(const char* cls, DWORD style, int x, int y, int w, int h, int id = 100, const char* text = "") {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd, (HMENU)(UINT_PTR)id,
                           nullptr, nullptr);
  }
  // The WM_NOTIFY codes seen so far, of controls other than tooltips.
  std::vector<UINT> Codes(UINT message = WM_NOTIFY) const {
    std::vector<UINT> out;
    for (const auto& e : events)
      if (e.message == message) out.push_back(e.code);
    return out;
  }
  bool Saw(UINT code) const {
    for (const auto& e : events)
      if (e.message == WM_NOTIFY && e.code == code) return true;
    return false;
  }
  // The WM_CONTEXTMENU requests that reached the host: the asking control's
  // id and the screen point.
  std::vector<std::pair<UINT, LPARAM>> ContextMenus() const {
    std::vector<std::pair<UINT, LPARAM>> out;
    for (const auto& e : events)
      if (e.message == WM_CONTEXTMENU) out.emplace_back(e.id, e.info);
    return out;
  }
  void Clear() { events.clear(); }

  HWND hwnd = nullptr;
  std::vector<PkControlEvent> events;
  std::map<UINT, LRESULT> answers;                        // WM_NOTIFY code -> result
  std::function<LRESULT(NMHDR*)> onNotify;                // runs before answers when set
  std::vector<std::string> drawnItems;                    // WM_DRAWITEM item data as strings

 private:
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    PkControlHost* self = s_current;
    if (self && (self->hwnd == h || !self->hwnd)) {
      switch (m) {
        case WM_NOTIFY: {
          auto* hdr = (NMHDR*)l;
          self->events.push_back({m, hdr->code, (UINT)hdr->idFrom, l});
          if (self->onNotify) {
            LRESULT r = self->onNotify(hdr);
            if (r) return r;
          }
          auto it = self->answers.find(hdr->code);
          return it == self->answers.end() ? 0 : it->second;
        }
        case WM_COMMAND: self->events.push_back({m, HIWORD(w), LOWORD(w), l}); return 0;
        case WM_CONTEXTMENU: self->events.push_back({m, 0, (UINT)GetDlgCtrlID((HWND)w), l}); return 0;
        case WM_HSCROLL:
        case WM_VSCROLL: self->events.push_back({m, LOWORD(w), HIWORD(w), l}); return 0;
        case WM_DRAWITEM: {
          auto* di = (DRAWITEMSTRUCT*)l;
          self->events.push_back({m, di->itemID, di->CtlID, l});
          self->drawnItems.push_back(di->itemData ? (const char*)di->itemData : "");
          return TRUE;
        }
      }
    }
    return DefWindowProcA(h, m, w, l);
  }
  static inline PkControlHost* s_current = nullptr;
};

// Dispatches the thread's messages that are waiting.
inline void PkPumpWaiting() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Runs the thread's messages until it is idle: nothing left to handle and no
// work a timer holds (the window system's answer, win32/device_input.h). A
// minute without it fails the test.
inline void PkPumpUntilIdle() {
  auto idle = std::make_shared<bool>(false);  // the answer may outlive a failed wait
  const DWORD thread = GetCurrentThreadId();
  pkAskWhenIdle(nullptr, [idle, thread] {
    *idle = true;
    PostThreadMessageA(thread, WM_NULL, 0, 0);
  });
  pktest::Await(
      [&] {
        PkPumpWaiting();
        if (*idle) return true;
        WaitMessage();
        return false;
      },
      "the thread to handle its messages and go idle");
}

// Runs pending messages until done() holds or maxMs pass (scaled; a loaded
// machine delivers timers late); answers done()'s last value.
template <class Done>
bool PkPumpUntil(Done done, unsigned maxMs = 3000) {
  return pktest::WaitFor(
      [&] {
        PkPumpWaiting();
        return done();
      },
      int(maxMs));
}

inline LPARAM PkPoint(int x, int y) { return (LPARAM)(DWORD)MAKELONG((WORD)x, (WORD)y); }
