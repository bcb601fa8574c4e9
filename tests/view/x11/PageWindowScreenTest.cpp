// A page window on a real X server (a private Xvfb): a saved page of several
// layers shown at 25, 100 and 400 %, and rotated 30 degrees with a mirror. The
// pixels the X server holds for the view must be exactly the view rendered
// headless with the same page, window size, zoom, angle and mirroring: the
// display path adds nothing and loses nothing (both are the same 24-bit
// colours, so no tolerance is needed).
#include "PkImagePool.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "PKWPageWindow.h"
#include "PkMdiFrame.h"
#include "PkScratchFolder.h"
#include "PkXvfb.h"
#include "kxwWindowState.h"
#include "win32/windows.h"
#include "x11/PkX11Display.h"

using namespace PKTOOL;

namespace {

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefFrameProcA(h, kxwGetClientWnd(), m, w, l); }

struct ViewCase {
  double zoom;
  int angle, mirrorH, mirrorV;
};

struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

class PageWindowScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    display = PkX11Display::Open(xvfb.Display().c_str());
    ASSERT_TRUE(display) << "cannot connect to " << xvfb.Display();
    pktest::EnsurePool();
    WNDCLASSEXA wc{sizeof wc};
    if (!GetClassInfoExA(nullptr, "PKScreenTestFrame", &wc)) {
      wc = WNDCLASSEXA{sizeof wc};
      wc.lpfnWndProc = FrameProc;
      wc.lpszClassName = "PKScreenTestFrame";
      ASSERT_TRUE(RegisterClassExA(&wc));
    }
    SavePage();
  }
  void TearDown() override {
    pkSetDisplay(nullptr);
    display.reset();
  }

  // Paper and three layers: a grey 8-bit layer with bands of several
  // densities, a 2-bit layer with a black block and a fine stripe pattern
  // (which shows any offset or filtering difference), and a second 8-bit
  // layer crossing the others.
  void SavePage() {
    const std::string folder = scratch.Path() + "/page";
    mkdir(folder.c_str(), 0700);
    path = folder + "/page.qpg";
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    *doc.GetPageInfo() = PKPageInfo(600, 1200, 1600);
    doc.GetLayers().InsertLayer(
        doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
    auto layer = [&](int bits, const char* name) {
      PKLayer* l = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
      dynamic_cast<PKBitmapLayer*>(l)->CreateImage(1200, 1600, bits, 600, name);
      doc.GetLayers().InsertLayer(l, 1, -1);
      return l;
    };
    PKLayer* grey = layer(8, "grey");
    for (int i = 0; i < 6; ++i)
      grey->GetImage()->RectFill(KxRect(100, 100 + i * 200, 1100, 250 + i * 200), 0, (uint32_t)(0x30 + i * 0x28) << 24);
    PKLayer* ink = layer(2, "ink");
    ink->GetImage()->RectFill(KxRect(200, 300, 500, 900), 0, 0xFF000000u);
    for (int x = 600; x < 1000; x += 3) ink->GetImage()->RectFill(KxRect(x, 200, x + 1, 1400), 0, 0xFF000000u);
    PKLayer* cross = layer(8, "cross");
    cross->GetImage()->RectFill(KxRect(0, 760, 1200, 840), 0, 0x80000000u);
    KxFilePath file(path.c_str());
    ASSERT_EQ(doc.OnSaveDocument(&file), 1);
  }

  // Dispatches what is waiting for about ms, letting the display deliver.
  void Pump(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      if (pkGetDisplay()) display->Sync();
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
  }

  // The view's pixels: from the X server, or from the frame's headless surface.
  void Grab(bool displayed, HWND frame, PKWPageWindow* window, Shot* shot) {
    PKPageEditView& view = window->view;
    const KxRect vr = view.GetViewRect(1);
    POINT topLeft{vr.left, vr.top};
    ClientToScreen(window->GetHandle(), &topLeft);
    RECT fw;
    GetWindowRect(frame, &fw);
    const int x0 = topLeft.x - fw.left, y0 = topLeft.y - fw.top;
    std::vector<uint32_t> whole;
    int w = 0, h = 0;
    if (displayed) {
      display->Sync();
      ASSERT_TRUE(display->ReadBack(frame, &whole, &w, &h));
    } else {
      PkSurfaceBits bits;
      ASSERT_TRUE(pkGetWindowSurface(frame, &bits));
      w = bits.width;
      h = bits.height;
      for (int y = 0; y < h; ++y) {
        const auto* row = (const uint32_t*)((const uint8_t*)bits.bits + (size_t)y * bits.stride);
        for (int x = 0; x < w; ++x) whole.push_back(row[x] & 0xFFFFFF);
      }
    }
    ASSERT_TRUE(vr.right > vr.left && vr.bottom > vr.top);
    ASSERT_LE(x0 + vr.Width(), w);
    ASSERT_LE(y0 + vr.Height(), h);
    shot->width = vr.Width();
    shot->height = vr.Height();
    for (int y = 0; y < shot->height; ++y)
      for (int x = 0; x < shot->width; ++x) shot->pixels.push_back(whole[(size_t)(y0 + y) * w + x0 + x]);
  }

  // Opens the page in a page window of a fresh frame (on the X server when
  // displayed), applies the case, waits for the progressive redraw to finish
  // and takes the view's pixels: from the X server, or from the window's
  // headless surface.
  // A grown window (grow > 0): the view is shown at 820 x 640 first and the
  // window then grows by grow pixels each way, as a user drags its corner.
  // With repainted, the same window is then redrawn whole and taken again.
  void Capture(bool displayed, const ViewCase& c, Shot* shot, int grow = 0, Shot* repainted = nullptr) {
    pkSetDisplay(displayed ? display.get() : nullptr);
    // Each run starts from the page as saved: the view state the last window
    // kept in the page folder goes.
    unlink((scratch.Path() + "/page/view.pff").c_str());
    HWND frame = CreateWindowExA(0, "PKScreenTestFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                 900 + grow, 760 + grow, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame);
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    RECT fc;
    GetClientRect(frame, &fc);
    HWND client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, fc.right, fc.bottom, frame,
                                  (HMENU)1, nullptr, &ccs);
    kxwSetMainWnd(frame, client);
    PKWPageWindow* window = NewPageWindow();
    ASSERT_EQ(window->OpenDocument(KxFilePath(path.c_str())), 1);
    MoveWindow(window->GetHandle(), 0, 0, 820, 640, TRUE);
    // The window settles first (on the server: mapped and configured), so the
    // view is set on the same client in both runs.
    Pump(300);
    PKPageEditView& view = window->view;
    view.SetZoom(c.zoom, nullptr, 1);
    view.SetRotation(7, c.angle, c.mirrorH, c.mirrorV);
    // The redraw runs in timed passes; it is done when no dirty block is left.
    for (int i = 0; i < 400 && (view.dirtyList.GetCount() > 0 || view.wholeRedrawPending); ++i) Pump(10);
    Pump(600);
    for (int i = 0; i < 400 && (view.dirtyList.GetCount() > 0 || view.wholeRedrawPending); ++i) Pump(10);
    if (grow > 0) {
      MoveWindow(window->GetHandle(), 0, 0, 820 + grow, 640 + grow, TRUE);
      Pump(300);
      for (int i = 0; i < 400 && (view.dirtyList.GetCount() > 0 || view.wholeRedrawPending); ++i) Pump(10);
      Pump(300);
    }
    EXPECT_EQ(view.dirtyList.GetCount(), 0);

    Grab(displayed, frame, window, shot);
    if (repainted) {
      RedrawWindow(window->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      Pump(300);
      for (int i = 0; i < 400 && (view.dirtyList.GetCount() > 0 || view.wholeRedrawPending); ++i) Pump(10);
      Pump(300);
      Grab(displayed, frame, window, repainted);
    }

    window->Destroy();
    delete window;
    DestroyWindow(frame);
    kxwSetMainWnd(nullptr, nullptr);
    pkSetDisplay(nullptr);
  }

  PkXvfb xvfb;
  std::unique_ptr<PkX11Display> display;
  pktest::ScratchFolder scratch{"viewx11"};
  std::string path;
  pktest::MdiWalkApp app;
  PKRasterDrawEntry renderer;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) {
    s.app = &app;
    s.layerRenderer = &renderer;
  })};
};

TEST_F(PageWindowScreen, TheServerShowsExactlyTheHeadlessViewAtEachZoomAngleAndMirror) {
  const ViewCase cases[] = {{0.25, 0, 0, 0}, {1.0, 0, 0, 0}, {4.0, 0, 0, 0}, {0.25, 30, 1, 0}, {1.0, 30, 0, 1}};
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " angle " << c.angle << " mirror " << c.mirrorH << c.mirrorV);
    Shot headless, shown;
    Capture(false, c, &headless);
    Capture(true, c, &shown);
    ASSERT_EQ(shown.width, headless.width);
    ASSERT_EQ(shown.height, headless.height);
    // The view shows the page, not an empty or blank area: several greys.
    int dark = 0, light = 0;
    for (uint32_t p : headless.pixels) {
      const uint32_t g = p & 0xFF;
      dark += g < 0x40;
      light += g > 0xC0;
    }
    EXPECT_GT(dark, 100);
    EXPECT_GT(light, 100);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i)
      if (shown.pixels[i] != headless.pixels[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << "first at (" << first % shown.width << ", " << first / shown.width << "): shown "
                             << std::hex << shown.pixels[first] << " headless " << headless.pixels[first];
  }
}

// Growing the window uncovers strips right of and below the old view: the
// view paints them as a whole repaint of the same view does (no band of the
// grey the window fills them with first), on the server as headless.
TEST_F(PageWindowScreen, AGrownWindowPaintsTheUncoveredStrips) {
  const ViewCase c{1.0, 0, 0, 0};
  for (bool displayed : {false, true}) {
    SCOPED_TRACE(displayed ? "on the server" : "headless");
    Shot grown, repainted;
    Capture(displayed, c, &grown, 120, &repainted);
    ASSERT_GT(grown.width, 820);
    ASSERT_EQ(grown.width, repainted.width);
    ASSERT_EQ(grown.height, repainted.height);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < grown.pixels.size(); ++i)
      if (grown.pixels[i] != repainted.pixels[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << "first at (" << first % grown.width << ", " << first / grown.width << ") of "
                             << grown.width << " x " << grown.height << ": grown " << std::hex << grown.pixels[first]
                             << " repainted " << repainted.pixels[first];
  }
}

}  // namespace
