// What the scanning tests share: a scanner host with plain flags, a notify
// window that keeps what the scanner sends it, and a message pump that hands
// every message to the scanner first, as the main frame's filter does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "KxVOffscreen.h"
#include "PKTwainHost.h"
#include "PKWTwain.h"
#include "win32/windows.h"

namespace scantest {

using ImagePtr = std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)>;

class FakeTwainHost : public PKTOOL::PKTwainHost {
public:
  FakeTwainHost() {
    main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
  }
  ~FakeTwainHost() override { DestroyWindow(main); }
  HWND GetMainWindow() override { return main; }
  int GetCloseOnScan() override { return closeOnScan; }
  int IsAutoScanRunning() override { return autoScan; }
  int IsAutoScanRecording() override { return recording; }
  int IsPlayingActions() override { return playing; }
  double GetPageResolutionStandard() override { return 600.0; }
  PKTOOL::PKScanFlags& GetScanFlags() override { return flags; }

  HWND main = nullptr;
  int closeOnScan = 0, autoScan = 0, recording = 0, playing = 0;
  PKTOOL::PKScanFlags flags;
};

// Receives the scanner's messages; images of kind 1 are kept, DIBs freed.
class NotifyWindow {
public:
  NotifyWindow() {
    static ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &NotifyWindow::Proc;
      wc.lpszClassName = "ScanNotifyTest";
      return RegisterClassA(&wc);
    }();
    (void)atom;
    hwnd = CreateWindowExA(0, "ScanNotifyTest", "notify", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)this);
  }
  ~NotifyWindow() { DestroyWindow(hwnd); }

  HWND hwnd = nullptr;
  std::vector<UINT> messages;  // 6400, 6401, 6402 in arrival order
  std::vector<WPARAM> enabledMechanisms;
  std::vector<ImagePtr> images;
  int dibs = 0;
  // Called for each image instead of keeping it (takes ownership).
  std::function<void(KxVOffscreen*)> onImage;

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = (NotifyWindow*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    if (self && msg >= PKTOOL::PKWTwain::kMessageImage && msg <= PKTOOL::PKWTwain::kMessageClosed) {
      self->messages.push_back(msg);
      if (msg == PKTOOL::PKWTwain::kMessageEnabled) self->enabledMechanisms.push_back(wParam);
      if (msg == PKTOOL::PKWTwain::kMessageImage) {
        auto* record = (PKTOOL::PKWTwainImage*)lParam;
        if (record->kind == 1 && record->image) {
          if (self->onImage)
            self->onImage(record->image);
          else
            self->images.emplace_back(record->image, &KxVOffscreen::DeleteOffscreen);
        } else if (record->kind == 2 && record->dib) {
          ++self->dibs;
          GlobalFree(record->dib);
        }
      }
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
};

// Hands queued messages to the scanner first, then to their windows, until
// the queue is empty or `until` holds.
inline void Pump(PKTOOL::PKWTwain& twain, const std::function<bool()>& until = nullptr) {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (!twain.ProcessEvent(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (until && until()) return;
  }
}

inline uint32_t ColorAt(KxVOffscreen& image, int x, int y) {
  image.Lock(x, y, 0);
  uint32_t c = image.Get24BitColor() & 0xFFFFFF;
  image.Unlock();
  return c;
}

}  // namespace scantest
