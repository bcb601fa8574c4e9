// A visible top-level window for the 3D page's controls: it records the
// WM_COMMAND messages its children send, hands WM_NOTIFY to a test's function
// (answering what it answers), and reads back painted pixels.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "win32/gdi.h"
#include "win32/user.h"

// Messages from child controls arrive at the static window procedure, which finds the host object
// through one shared pointer and either stores them or passes them to the test's function. The
// newest host takes that pointer over, so an older one still open records nothing more. Reading a
// pixel does not paint, so a test repaints the child first.
struct Pk3DCommand {
  UINT id;
  UINT code;
  HWND from;
};

class Pk3DTestHost {
 public:
  explicit Pk3DTestHost(int width = 400, int height = 300) {
    static bool registered = [] {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = &Pk3DTestHost::Proc;
      wc.lpszClassName = "Pk3DTestHost";
      wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
      return RegisterClassExA(&wc) != 0;
    }();
    (void)registered;
    // Set before the window exists; hwnd is still null while CreateWindowExA sends its first
    // messages, so those go to DefWindowProcA.
    s_current = this;
    hwnd = CreateWindowExA(0, "Pk3DTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                           nullptr, nullptr);
  }
  ~Pk3DTestHost() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    // A newer host may own the pointer by now, and clearing it would cut that one off.
    if (s_current == this) s_current = nullptr;
  }
  std::vector<UINT> Codes(UINT id) const {
    std::vector<UINT> out;
    for (const auto& c : commands)
      if (c.id == id) out.push_back(c.code);
    return out;
  }
  // The DWORD cast stops sign extension into a 64-bit LPARAM: At(5, -1) gives 0xFFFF0005.
  static LPARAM At(int x, int y) { return (LPARAM)(DWORD)MAKELONG(x, y); }
  // The client pixel (x, y) of a child as painted on the top-level surface.
  static COLORREF Pixel(HWND child, int x, int y) {
    POINT p{x, y};
    ClientToScreen(child, &p);
    HWND top = GetAncestor(child, GA_ROOT);
    RECT wr;
    GetWindowRect(top, &wr);
    PkSurfaceBits s{};
    if (!pkGetWindowSurface(top, &s)) return CLR_INVALID;
    // The surface starts at the window's corner: screen x 15 in a window at 10 is column 5.
    const int sx = p.x - wr.left, sy = p.y - wr.top;
    if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return CLR_INVALID;
    uint32_t v;
    std::memcpy(&v, static_cast<const char*>(s.bits) + sy * s.stride + sx * 4, 4);
    // Surface pixels hold red in bits 16 to 23, COLORREF in the low byte: 0x00D04020 becomes
    // 0x002040D0.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  static void PaintNow(HWND child) { RedrawWindow(child, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW); }

  HWND hwnd = nullptr;
  std::vector<Pk3DCommand> commands;
  std::function<LRESULT(NMHDR*)> onNotify;

 private:
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Pk3DTestHost* self = s_current;
    if (self && h == self->hwnd) {
      if (m == WM_COMMAND) {
        self->commands.push_back({LOWORD(w), HIWORD(w), (HWND)l});
        return 0;
      }
      // A zero from the test's function is also final and does not fall through to DefWindowProcA.
      if (m == WM_NOTIFY && self->onNotify) return self->onNotify(reinterpret_cast<NMHDR*>(l));
    }
    return DefWindowProcA(h, m, w, l);
  }
  static inline Pk3DTestHost* s_current = nullptr;
};
