// The page window's Windows side driven headless through its messages in an
// MDI client: bar commands, the rotation step, sizing limits, the close box,
// minimising while the application is busy and the popup sliders.
#include <gtest/gtest.h>

#include "KxVirtualMemory.h"
#include "PkMdiFrame.h"
#include "PKAppHost.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKServices.h"
#include "PKViewHost.h"
#include "PKWPageWindow.h"
#include "kxwWindowState.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// A rotation step of 0, as a hand-edited preference file may hold.
struct ZeroStepHost : PKViewHost {
  ZeroStepHost() : previous(pkSetViewHost(this)) {}
  ~ZeroStepHost() override { pkSetViewHost(previous); }
  int GetRotationStep() const override { return 0; }
  PKViewHost* previous;
};

class WPageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kxCreateVirtualMemoryInFolder(1, 20, nullptr);
    auto* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    doc->GetLayers().InsertLayer(paper, 1, 0);
    window = NewPageWindow();
    window->PKDocWindow::document = doc;
    ASSERT_TRUE(window->CreateWindowHandle());
    window->InitialUpdate();
  }
  void TearDown() override {
    if (window) {
      window->Destroy();
      delete window;
    }
  }
  void Command(int id, int code = BN_CLICKED) {
    SendMessageA(window->GetHandle(), WM_COMMAND, MAKELONG(id, code), (LPARAM)GetDlgItem(window->GetHandle(), id));
  }

  pktest::MdiWalkApp app;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.app = &app; })};
  pktest::MdiFrame mdi{1000, 800};
  HWND frame = mdi.frame, client = mdi.client;
  PKWPageWindow* window = nullptr;
};

TEST_F(WPageWindowTest, TheBarCreatesItsControls) {
  for (int id : {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
                 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 10000, 10001})
    EXPECT_TRUE(GetDlgItem(window->GetHandle(), id)) << id;
  RECT r;
  GetWindowRect(GetDlgItem(window->GetHandle(), 118), &r);
  MapWindowPoints(nullptr, window->GetHandle(), (POINT*)&r, 2);
  EXPECT_EQ(r.left, 410);
  EXPECT_EQ(r.top, 2);
}

TEST_F(WPageWindowTest, BarButtonsActOnlyOnAClick) {
  PKPageEditView& view = window->view;
  view.SetZoom(1.0, nullptr, 1);
  const int before = view.zoom;
  Command(PKWPageWindow::kZoomUpId, 6 /* a focus change */);
  EXPECT_EQ(view.zoom, before);
  Command(PKWPageWindow::kZoomUpId);
  EXPECT_GT(view.zoom, before);
  Command(PKWPageWindow::kMirrorHId);
  EXPECT_EQ(view.mirrorH, 1);
  Command(PKWPageWindow::kMirrorVId);
  EXPECT_EQ(view.mirrorV, 1);
  Command(PKWPageWindow::kResetRotationId);
  EXPECT_EQ(view.mirrorH + view.mirrorV + view.angle, 0);
  // The zoom box takes its value when it is entered.
  SetWindowTextA(window->GetZoomEdit().GetHandle(), "200");
  Command(PKWPageWindow::kZoomEditId, 0);
  EXPECT_NE(view.zoom, 8192);
  Command(PKWPageWindow::kZoomEditId, 1);
  EXPECT_EQ(view.zoom, 8192);
  // So does the opacity box: 25 % dims the page window's view by 64 of 256.
  view.dimming = 0;
  SetWindowTextA(window->GetOpacityEdit().GetHandle(), "25.0");
  Command(PKWPageWindow::kOpacityEditId, 0);
  EXPECT_EQ(view.dimming, 0);
  Command(PKWPageWindow::kOpacityEditId, 1);
  EXPECT_EQ(view.dimming, 64);
}

TEST_F(WPageWindowTest, RotationStepsByTheLimitedPreference) {
  struct Case {
    int angle, step, next;
  } cases[] = {{0, 15, 15}, {20, 15, 30}, {350, 15, 0}, {10, 0, 11}, {359, 1, 0}, {44, 45, 45}, {0, 500, 180}};
  for (const Case& c : cases) EXPECT_EQ(PKWPageWindow::NextStepAngle(c.angle, c.step), c.next) << c.angle << " " << c.step;
  ZeroStepHost zero;
  EXPECT_EQ(PKWPageWindow::GetAngleStep(), 1);
  window->view.SetRotation(1, 30, 0, 0);
  Command(PKWPageWindow::kRotateStepId);
  EXPECT_EQ(window->view.angle, 31);
}

TEST_F(WPageWindowTest, SizingKeepsTheMinimumClientByMovingTheDraggedEdge) {
  HWND h = window->GetHandle();
  RECT w, c;
  GetWindowRect(h, &w);
  GetClientRect(h, &c);
  const int frameW = (w.right - w.left) - c.right, frameH = (w.bottom - w.top) - c.bottom;
  RECT want{300, 200, 300 + 50, 200 + 40};
  SendMessageA(h, WM_SIZING, WMSZ_TOPLEFT, (LPARAM)&want);
  EXPECT_EQ(want.right - want.left, 155 + frameW);
  EXPECT_EQ(want.bottom - want.top, 122 + frameH);
  EXPECT_EQ(want.right, 350);  // the left and top edges moved
  EXPECT_EQ(want.bottom, 240);
  RECT right{300, 200, 300 + 50, 200 + 40};
  SendMessageA(h, WM_SIZING, WMSZ_BOTTOMRIGHT, (LPARAM)&right);
  EXPECT_EQ(right.left, 300);
  EXPECT_EQ(right.top, 200);
  EXPECT_EQ(right.right, 300 + 155 + frameW);
  // The bottom edge alone: only the bottom moves, the width stays as it is.
  RECT bottom{300, 200, 300 + 400, 200 + 40};
  SendMessageA(h, WM_SIZING, WMSZ_BOTTOM, (LPARAM)&bottom);
  EXPECT_EQ(bottom.left, 300);
  EXPECT_EQ(bottom.right, 300 + 400);
  EXPECT_EQ(bottom.top, 200);
  EXPECT_EQ(bottom.bottom, 200 + 122 + frameH);
}

TEST_F(WPageWindowTest, CloseBoxPostsTheCloseCommandAndMinimiseWaitsForTheApplication) {
  HWND h = window->GetHandle();
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(h));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(msg.wParam), 30001);
  app.enabled = 0;
  SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsIconic(h));
  app.enabled = 1;
}

TEST_F(WPageWindowTest, SlidersShowAndSetTheAngleAndTheOpacity) {
  HWND h = window->GetHandle();
  PKPageEditView& view = window->view;
  view.SetRotation(1, 300, 0, 0);
  // The notifications name the slider by its window, so both are opened.
  KxWPopupSlider& angle = window->GetAngleSlider();
  KxWPopupSlider& opacity = window->GetOpacitySlider();
  ASSERT_TRUE(angle.Show(h, 0));
  ASSERT_TRUE(opacity.Show(h, 0));
  SendMessageA(h, KxWPopupSlider::kNotify, MAKELONG(0, 1), (LPARAM)angle.GetHandle());
  EXPECT_EQ(angle.GetPos(), -60);
  view.dimming = 128;
  SendMessageA(h, KxWPopupSlider::kNotify, MAKELONG(0, 1), (LPARAM)opacity.GetHandle());
  EXPECT_EQ(opacity.GetPos(), 50);
  opacity.SetPos(25);
  SendMessageA(h, KxWPopupSlider::kNotify, MAKELONG(0, 2), (LPARAM)opacity.GetHandle());
  EXPECT_EQ(view.dimming, 64);
  angle.SetPos(-90);
  SendMessageA(h, KxWPopupSlider::kNotify, MAKELONG(0, 2), (LPARAM)angle.GetHandle());
  EXPECT_EQ(view.angle, 270);
}

}  // namespace
