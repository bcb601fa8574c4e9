// A headless main frame with an MDI client for the document-window tests, and
// an application whose document windows are the client's MDI children, top
// first, as the real application walks them.
#pragma once

#include "PKAppHost.h"
#include "PKDocWindow.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace pktest {

class MdiWalkApp : public PKTOOL::PKAppHost {
 public:
  PKTOOL::PKDocWindow* FindTopDocWindow(uint32_t kind) const override {
    HWND client = kxwGetClientWnd();
    return client ? From(::GetWindow(client, GW_CHILD), kind) : nullptr;
  }
  PKTOOL::PKDocWindow* FindNextDocWindow(const PKTOOL::PKDocWindow* w, uint32_t kind) const override {
    return w && w->GetHandle() ? From(::GetWindow(w->GetHandle(), GW_HWNDNEXT), kind) : nullptr;
  }
  int IsEnabled() const override { return enabled; }
  int enabled = 1;

 private:
  static PKTOOL::PKDocWindow* From(HWND h, uint32_t kind) {
    for (; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
      auto* d = dynamic_cast<PKTOOL::PKDocWindow*>((KxWindow*)::GetWindowLongPtrA(h, GWLP_USERDATA));
      if (d && (kind == 0 || d->kind == kind)) return d;
    }
    return nullptr;
  }
};

// The frame of width x height with an MDI client over its whole client area,
// recorded as the program's main window for its lifetime.
struct MdiFrame {
  HWND frame = nullptr, client = nullptr;

  MdiFrame(int width, int height) {
    WNDCLASSEXA wc{sizeof wc};
    if (!GetClassInfoExA(nullptr, "PKMdiTestFrame", &wc)) {
      wc = WNDCLASSEXA{sizeof wc};
      wc.lpfnWndProc = FrameProc;
      wc.lpszClassName = "PKMdiTestFrame";
      RegisterClassExA(&wc);
    }
    frame = CreateWindowExA(0, "PKMdiTestFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height,
                            nullptr, nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    RECT fc;
    GetClientRect(frame, &fc);
    client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, fc.right, fc.bottom, frame, (HMENU)1,
                             nullptr, &ccs);
    kxwSetMainWnd(frame, client);
  }
  ~MdiFrame() {
    DestroyWindow(frame);
    kxwSetMainWnd(nullptr, nullptr);
  }
  MdiFrame(const MdiFrame&) = delete;
  MdiFrame& operator=(const MdiFrame&) = delete;

 private:
  static LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefFrameProcA(h, kxwGetClientWnd(), m, w, l); }
};

}  // namespace pktest
