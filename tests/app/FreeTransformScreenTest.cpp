// The free transform on a real X server (a private Xvfb): the application's
// frame and a saved page are shown on the server, the page's selection starts
// a scale transform as the transform commands start it, and the mouse (through
// the X server's test extension, driven by xdotool) drags the frame's corner.
// Return keeps the scaled ink as one undo entry; Ctrl+Z takes it back.
#include <stdlib.h>

#include <memory>
#include <string>

#include "InkPageApp.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageWindow.h"
#include "PKSelectArea.h"
#include "PKServices.h"
#include "PKToolManager.h"
#include "PKToolService.h"
#include "PKToolTransform.h"
#include "PKTransformFrame.h"
#include "PKTransform.h"
#include "PKTransformHost.h"
#include "PKUndoManager.h"
#include "PkXvfb.h"
#include "SavedDocuments.h"
#include "x11/PkX11Display.h"

namespace {

using PKTOOL::PKDocWindow;
using PKTOOL::PKPageWindow;
using PKTOOL::PKWindow;

class FreeTransformScreen : public apptest::InkPageApp {
protected:
  void SetUp() override {
    if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
    if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
    display = PkX11Display::Open(xvfb.Display().c_str());
    ASSERT_TRUE(display) << "cannot connect to " << xvfb.Display();
    // The frame and the page window are made on the server.
    pkSetDisplay(display.get());
    apptest::StartedApp::SetUp();
    ShowWindow(frame, SW_SHOW);
    MoveWindow(frame, 0, 0, 900, 700, TRUE);
    OpenInkPage("scaled");
    if (HasFatalFailure()) return;
    // The ink is the layer the user works on.
    PKTOOL::PKLayerArray* layers = doc->GetActiveLayerArray();
    layers->SetCurrentLayerByPointer(ink, 1, 0);
    window->view.SyncLayerArray();
    ASSERT_EQ(window->view.GetCurrentLayer(), ink);
    Settle();
  }
  void TearDown() override {
    apptest::InkPageApp::TearDown();
    pkSetDisplay(nullptr);
    display.reset();
  }

  // Takes what the server has sent (the display's thread turns it into input)
  // and dispatches it as the program's message loop does, keys through the
  // main frame's key routing first, until the thread is idle.
  void Settle() {
    display->Sync();
    PumpUntilIdle([this] {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT || app->PreTranslateMessage(&m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    });
  }
  bool Xdotool(const std::string& args) {
    const std::string cmd = "DISPLAY=" + xvfb.Display() + " xdotool " + args;
    return system(cmd.c_str()) == 0;
  }
  // The screen point of a page point in the page window's view.
  POINT Screen(int x, int y) {
    const KxPoint p = window->view.PageToWindowPoint(x, y);
    POINT s{p.x, p.y};
    ClientToScreen(window->view.GetHandle(), &s);
    return s;
  }
  std::string At(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

  PkXvfb xvfb;
  std::unique_ptr<PkX11Display> display;
};

TEST_F(FreeTransformScreen, ACornerDraggedWithTheMouseScalesTheInkAndOneUndoTakesItBack) {
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  const uint8_t inside = InkAt(110, 110), outside = InkAt(170, 135);
  ASSERT_NE(inside, outside);

  // The selection is the ink's rectangle; the scale transform starts on it.
  PKTOOL::PKSelectArea* area = doc->GetSelectArea();
  area->GetImage()->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
  area->UpdateBounds(nullptr);
  ASSERT_EQ(area->BeginTransform(1, 1, 0, nullptr), 1);
  window->view.transformMode = PKTOOL::PKToolTransform::kModeScale;
  ASSERT_EQ(manager->GetActiveTool(), tool);
  Settle();

  // The bottom right corner (page 140, 120) is dragged to (180, 140): the
  // frame doubles with its top left corner kept.
  const POINT from = Screen(140, 120), to = Screen(180, 140);
  ASSERT_NE(from.x, to.x);
  ASSERT_TRUE(Xdotool("mousemove " + At(from)));
  Settle();
  ASSERT_TRUE(Xdotool("mousedown 1"));
  Settle();
  for (int i = 1; i <= 4; ++i) {
    const POINT step{from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5};
    ASSERT_TRUE(Xdotool("mousemove " + At(step)));
    Settle();
  }
  // The last move and the release come together, as a quick hand gives them:
  // the release is there before the drag's next tick.
  ASSERT_TRUE(Xdotool("mousemove " + At(to) + " mouseup 1"));
  Settle();

  PKTOOL::PKTransformFrame* frame = tool->GetHost()->GetPendingTransform(doc);
  ASSERT_NE(frame, nullptr) << "the drag ended the transform";
  // One view pixel of rounding at the view's zoom.
  const double zoom = (window->view.PageToWindowPoint(400, 0).x - window->view.PageToWindowPoint(0, 0).x) / 400.0;
  ASSERT_GT(zoom, 0.0);
  const double slack = 1.0 / zoom + 1.0;
  EXPECT_EQ(frame->GetCorner(0), KxPoint(100, 100));
  EXPECT_NEAR(frame->GetCorner(2).x, 180, slack);
  EXPECT_NEAR(frame->GetCorner(2).y, 140, slack);
  // At preview quality (the preference's factory value) the floating picture
  // of the page follows the frame at the release, a quarter of the page's
  // resolution; the ink layer itself is drawn through the frame at Return.
  ASSERT_EQ(area->GetTransformQuality(), 1);
  PKTOOL::PKLayer* floating = area->GetTransform()->workLayer;
  ASSERT_NE(floating, nullptr);
  {
    KxVOffscreen* picture = floating->GetImage();
    KxVOffscreenAutoLock lock(picture, 0);
    picture->MoveCursor(170 / 4, 135 / 4);
    EXPECT_EQ(picture->Get32BitColor() >> 24, 255u);
  }
  EXPECT_EQ(InkAt(170, 135), outside);

  // Return on the page keeps the transform as one undo entry.
  SetFocus(window->view.GetHandle());
  Settle();
  ASSERT_TRUE(Xdotool("key Return"));
  Settle();
  EXPECT_EQ(area->transformState, 0);
  EXPECT_EQ(manager->GetActiveTool(), hand);
  EXPECT_EQ(InkAt(170, 135), inside);
  EXPECT_EQ(InkAt(110, 110), inside);

  // One Ctrl+Z through the program's keys puts the ink and the selection back.
  ASSERT_TRUE(Xdotool("key ctrl+z"));
  Settle();
  EXPECT_EQ(InkAt(170, 135), outside);
  EXPECT_EQ(InkAt(110, 110), inside);
  KxRect bounds;
  area->GetAreaRect(0, &bounds);
  EXPECT_EQ(bounds, KxRect(100, 100, 140, 120));
}

}  // namespace
