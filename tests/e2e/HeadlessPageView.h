// A saved page drawn headless, as a page window of the test's own process
// shows it: the roads compare it with what the running program showed.
#pragma once

#include <memory>
#include <string>

#include "KxFilePath.h"
#include "KxRect.h"
#include "PKApp.h"
#include "PKAppPreferences.h"
#include "PKEffectFilters.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "PKToneEngine.h"
#include "PKViewHost.h"
#include "PKWFontList.h"
#include "PKWPageWindow.h"
#include "PkMdiFrame.h"
#include "PkProgramDriver.h"
#include "PkRoadFixture.h"
#include "PkWait.h"
#include "kxwWindowState.h"
#include "win32/device_input.h"
#include "win32/user.h"

namespace pkroad {

using namespace PKTOOL;

// What the program answers its page windows where that decides the pixels:
// lettering in fonts of the application's font list (a face found by its
// name's start, else the program's default face, so the program's texts
// stand for the process's own while the page is drawn), and the view's
// reduction, its transparent area and colour from the preferences a fresh
// program starts with.
class HeadlessApp : public pktest::MdiWalkApp {
 public:
  HFONT CreateTextFont(const char* face, double size, int bold, int italic, int underline, int strikeOut,
                       int vertical, double resolution) const override {
    if (!fonts_) {
      fonts_ = std::make_unique<PKWFontList>();
      fonts_->Build(0);
    }
    return fonts_->CreateFont(face, size, bold, italic, underline, strikeOut, vertical, resolution);
  }

 private:
  mutable std::unique_ptr<PKWFontList> fonts_;
};

class HeadlessViewHost : public PKViewHost {
 public:
  uint32_t GetTransparenceColor() const override { return preferences_.PageTransparenceColor; }
  int GetTransparenceArea() const override { return preferences_.PageTransparenceArea; }
  int GetPageQualityType() const override { return preferences_.GetPageQualityType(); }

 private:
  PKAppPreferences preferences_;
};

// The page as a headless page window of this test's process shows it, with
// a view of width x height: the page file opened as the program opens it,
// with the view state the program left in the page folder (zoom, centre,
// angle), drawn by the same renderer, once the progressive redraw is done.
inline PkShot HeadlessView(const std::string& page, int width, int height, std::string* why) {
  PkRoadTest::EnsureMemoryPool();
  // The program's texts, among them its default face.
  struct ProgramTexts {
    HMODULE previous = kxwSetInstanceHandle(pkAppModule());
    ~ProgramTexts() { kxwSetInstanceHandle(previous); }
  } texts;
  HeadlessApp app;
  HeadlessViewHost viewHost;
  PKRasterDrawEntry renderer;
  PKServicesScope scope{pkServicesChanged([&](PKServices& s) {
    s.app = &app;
    s.viewHost = &viewHost;
    s.layerRenderer = &renderer;
    // Grey layers screen through their tones and effect lines read through
    // their filters, as in the program.
    PKTOOL::pkWireToneEngine(s);
    pkWireEffectFilters(s);
  })};
  pktest::MdiFrame frame(width + 400, height + 400);
  std::unique_ptr<PKWPageWindow> window(NewPageWindow());
  PkShot shot;
  if (window->OpenDocument(KxFilePath(page.c_str())) != 1) {
    *why = "the page did not open headless";
    return shot;
  }
  PKPageEditView& view = window->view;
  // Until this thread (the window's) is idle with the view drawn: the
  // progressive redraw goes on in passes by a short timer, so the window
  // system answers only once the last pass is done.
  auto settle = [&] {
    const HWND h = window->GetHandle();
    // Shared with the answer, which may outlive a wait that timed out.
    auto answered = std::make_shared<bool>(false);
    bool& idle = *answered;
    auto ask = [&] {
      idle = false;
      pkAskWhenIdle(h, [answered, h] {
        *answered = true;
        PostMessageA(h, WM_NULL, 0, 0);
      });
    };
    ask();
    pktest::Await(
        [&] {
          MSG m;
          while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
          }
          if (idle && view.dirtyList.GetCount() == 0 && !view.wholeRedrawPending) return true;
          if (idle) ask();
          WaitMessage();
          return false;
        },
        "the headless page view to finish drawing");
  };
  // The window opens where and as large as the program left it; it is
  // sized only when its view has not the size asked for (the frame, scroll
  // bars and rulers around the view are the window's own).
  settle();
  for (int attempt = 0; attempt < 3; ++attempt) {
    const KxRect vr = view.GetViewRect(1);
    if (vr.Width() == width && vr.Height() == height) break;
    RECT wr;
    GetWindowRect(window->GetHandle(), &wr);
    SetWindowPos(window->GetHandle(), nullptr, 0, 0, wr.right - wr.left + width - vr.Width(),
                 wr.bottom - wr.top + height - vr.Height(), SWP_NOMOVE | SWP_NOZORDER);
    settle();
  }
  const KxRect vr = view.GetViewRect(1);
  if (vr.Width() != width || vr.Height() != height) {
    *why = "the headless view is " + std::to_string(vr.Width()) + " x " + std::to_string(vr.Height());
    window->Destroy();
    return shot;
  }
  POINT topLeft{vr.left, vr.top};
  ClientToScreen(window->GetHandle(), &topLeft);
  RECT fw;
  GetWindowRect(frame.frame, &fw);
  PkSurfaceBits bits;
  if (!pkGetWindowSurface(frame.frame, &bits)) {
    *why = "no surface";
    window->Destroy();
    return shot;
  }
  shot.width = width;
  shot.height = height;
  shot.pixels.resize(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = (const uint32_t*)((const uint8_t*)bits.bits +
                                        size_t(topLeft.y - fw.top + y) * bits.stride) + (topLeft.x - fw.left);
    for (int x = 0; x < width; ++x) shot.pixels[size_t(y) * width + x] = row[x] & 0xFFFFFF;
  }
  window->Destroy();
  return shot;
}

}  // namespace pkroad
