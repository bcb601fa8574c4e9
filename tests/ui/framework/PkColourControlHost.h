// A visible top-level window for the framework's own controls: it records
// every WM_COMMAND and WM_NOTIFY its children send, in order, and reads back
// the pixels its children painted onto its surface.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "PKWColorHost.h"
#include "win32/user.h"

struct PkHostEvent {
  UINT message;  // WM_COMMAND, WM_NOTIFY, or a private message (WM_USER and above)
  UINT id;
  UINT code;
  LPARAM lParam;
  WPARAM wParam = 0;  // private messages
  std::vector<unsigned char> record;  // WM_NOTIFY: a copy of the record's first recordSize bytes
  std::string text;                   // private messages in textMessages: lParam as a string
};

class PkColourControlHost {
 public:
  explicit PkColourControlHost(int width = 400, int height = 300) {
    static bool registered = [] {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = &PkColourControlHost::Proc;
      wc.lpszClassName = "PkColourControlHost";
      wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
      return RegisterClassExA(&wc) != 0;
    }();
    (void)registered;
    s_current = this;
    hwnd = CreateWindowExA(0, "PkColourControlHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
  }
  ~PkColourControlHost() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    if (s_current == this) s_current = nullptr;
  }
  // The codes of the WM_COMMAND messages seen so far.
  std::vector<UINT> Codes() const {
    std::vector<UINT> out;
    for (const auto& e : events)
      if (e.message == WM_COMMAND) out.push_back(e.code);
    return out;
  }
  // The WM_COMMAND messages seen so far.
  std::vector<PkHostEvent> Commands() const {
    std::vector<PkHostEvent> out;
    for (const auto& e : events)
      if (e.message == WM_COMMAND) out.push_back(e);
    return out;
  }
  // Paints the child now and answers its client pixel (x, y) as read from the surface.
  static void Paint(HWND child) { RedrawWindow(child, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW); }
  static COLORREF Pixel(HWND child, int x, int y) {
    POINT p{x, y};
    ClientToScreen(child, &p);
    HWND top = GetAncestor(child, GA_ROOT);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    RECT wr;
    GetWindowRect(top, &wr);
    PkSurfaceBits s{};
    if (!pkGetWindowSurface(top, &s)) return CLR_INVALID;
    const int sx = p.x - wr.left, sy = p.y - wr.top;
    if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return CLR_INVALID;
    uint32_t v;
    std::memcpy(&v, static_cast<const char*>(s.bits) + sy * s.stride + sx * 4, 4);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  static LPARAM At(int x, int y) { return (LPARAM)(DWORD)MAKELONG(x, y); }

  HWND hwnd = nullptr;
  std::vector<PkHostEvent> events;
  std::set<UINT> textMessages;  // private messages whose lParam is a text
  size_t recordSize = 0;         // bytes of each WM_NOTIFY record to keep (0: none)

 private:
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (s_current && h == s_current->hwnd) {
      if (m == WM_COMMAND) {
        s_current->events.push_back({m, LOWORD(w), HIWORD(w), l, {}});
        return 0;
      }
      if (m == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(l);
        PkHostEvent e{m, (UINT)hdr->idFrom, hdr->code, l, {}};
        if (s_current->recordSize)
          e.record.assign(reinterpret_cast<unsigned char*>(l), reinterpret_cast<unsigned char*>(l) + s_current->recordSize);
        s_current->events.push_back(e);
        return 0;
      }
      if (m >= WM_USER && m < 0x8000) {
        PkHostEvent e{m, 0, 0, l, {}};
        e.wParam = w;
        if (s_current->textMessages.count(m) && l) e.text = reinterpret_cast<const char*>(l);
        s_current->events.push_back(e);
        return 0;
      }
    }
    return DefWindowProcA(h, m, w, l);
  }
  static inline PkColourControlHost* s_current = nullptr;
};

// The program's colour state as a test sets it.
struct PkFakeColorHost : PKWColorHost {
  uint32_t colour = 0;
  int index = 0;
  int paletteCalls = 0;
  PKWToolColorState tool;
  uint32_t GetCurrentColor() override { return colour; }
  int GetCurrentIndex() override { return index; }
  PKWToolColorState GetToolColorState() override { return tool; }
  void BringUpColorPalette() override { ++paletteCalls; }
  // The settings dialog: answers dialogAnswer and, on OK, chooses dialogColour.
  int dialogAnswer = IDCANCEL;
  uint32_t dialogColour = 0;
  std::vector<HWND> dialogOwners;
  int RunColorSettingsDialog(HWND owner, uint32_t* color) override {
    dialogOwners.push_back(owner);
    if (dialogAnswer == IDOK) *color = dialogColour;
    return dialogAnswer;
  }
};
