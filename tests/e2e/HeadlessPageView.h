// A saved page drawn headless, as a page window of the test's own process
// shows it: the roads compare it with what the running program showed.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "KxFilePath.h"
#include "KxRect.h"
#include "PKEffectFilters.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "PKToneEngine.h"
#include "PKWPageWindow.h"
#include "PkMdiFrame.h"
#include "PkProgramDriver.h"
#include "PkRoadFixture.h"
#include "win32/user.h"

namespace pkroad {

using namespace PKTOOL;

// The page as a headless page window of this test's process shows it, with
// a view of width x height: the page file opened as the program opens it,
// with the view state the program left in the page folder (zoom, centre,
// angle), drawn by the same renderer, once the progressive redraw is done.
inline PkShot HeadlessView(const std::string& page, int width, int height, std::string* why) {
  PkRoadTest::EnsureMemoryPool();
  pktest::MdiWalkApp app;
  PKRasterDrawEntry renderer;
  PKServicesScope scope{pkServicesChanged([&](PKServices& s) {
    s.app = &app;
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
  auto pump = [&](int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
  };
  auto settle = [&] {
    for (int i = 0; i < 2; ++i) {
      pump(200);
      for (int j = 0; j < 1000 && (view.dirtyList.GetCount() > 0 || view.wholeRedrawPending); ++j) pump(10);
    }
  };
  // The window is sized until its view has the size asked for: the frame,
  // scroll bars and rulers around the view are the window's own.
  int ww = width, wh = height;
  for (int attempt = 0; attempt < 3; ++attempt) {
    MoveWindow(window->GetHandle(), 0, 0, ww, wh, TRUE);
    settle();
    const KxRect vr = view.GetViewRect(1);
    if (vr.Width() == width && vr.Height() == height) break;
    ww += width - vr.Width();
    wh += height - vr.Height();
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
