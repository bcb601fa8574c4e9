// The page window's Windows side driven headless through its messages in an
// MDI client: bar commands, the rotation step, sizing limits, the close box,
// minimising while the application is busy and the popup sliders.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include "KxVirtualMemory.h"
#include "KxWFBResource.h"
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
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// A rotation step of 0, as a hand-edited preference file may hold.
struct ZeroStepHost : PKViewHost {
  int GetRotationStep() const override { return 0; }
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.viewHost = this; })};
};

// The application's button sets and user-interface font.
struct BarHost : PKViewHost {
  ~BarHost() override { DeleteObject(font); }
  KxWFBResource* GetButtonResource(int index) const override {
    return index >= 0 && index < kSets ? &sets[index] : nullptr;
  }
  HFONT GetUIFont() const override { return font; }
  static constexpr int kSets = 28;
  mutable KxWFBResource sets[kSets];
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.viewHost = this; })};
};

class WPageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pktest::EnsurePool();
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

// The bar shows the application's button sets and font; the separators are
// sunken white strips.
TEST(WPageWindowBarTest, ButtonsShowTheApplicationsSetsAndEditsItsFont) {
  pktest::EnsurePool();
  pktest::MdiWalkApp app;
  PKServicesScope scope{pkServicesChanged([&](PKServices& s) { s.app = &app; })};
  pktest::MdiFrame mdi{1000, 800};
  BarHost host;
  auto* doc = new PKPageDocument;
  *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
  doc->GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()), 1, 0);
  PKWPageWindow* window = NewPageWindow();
  window->PKDocWindow::document = doc;
  ASSERT_TRUE(window->CreateWindowHandle());
  HWND h = window->GetHandle();
  const struct {
    int id, set;
  } images[] = {{102, 0},  {103, 1},  {104, 2},  {105, 3},  {106, 4},  {108, 5},  {112, 6},  {110, 7},  {111, 8},
                {113, 9},  {114, 10}, {115, 11}, {117, 13}, {116, 12}, {120, 15}, {121, 16}, {122, 17}, {123, 18},
                {124, 19}, {125, 20}, {126, 21}, {127, 22}};
  for (const auto& c : images) {
    KxWFlatButton* button = window->GetBarButton(c.id);
    ASSERT_TRUE(button) << c.id;
    ASSERT_GE(button->GetItemCount(), 1) << c.id;
    EXPECT_EQ(button->GetItem(0)->resource, &host.sets[c.set]) << c.id;
  }
  for (int id : {PKWPageWindow::kZoomEditId, PKWPageWindow::kAngleEditId, PKWPageWindow::kOpacityEditId})
    EXPECT_EQ((HFONT)SendDlgItemMessageA(h, id, WM_GETFONT, 0, 0), host.font) << id;
  for (int id : {128, 129, 130, 131, 132}) {
    const LONG style = GetWindowLongA(GetDlgItem(h, id), GWL_STYLE);
    EXPECT_EQ(style & 0x1F, SS_WHITERECT) << id;
    EXPECT_TRUE(style & SS_SUNKEN) << id;
  }
  window->Destroy();
  delete window;
}

// Activating a page window through the page-window order (as an undo does
// for the window of its change) raises it in the MDI client and restores it
// when it is minimised.
TEST_F(WPageWindowTest, ActivationRaisesAndRestoresTheWindow) {
  auto* doc = new PKPageDocument;
  *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
  doc->GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()), 1, 0);
  PKWPageWindow* second = NewPageWindow();
  second->PKDocWindow::document = doc;
  ASSERT_TRUE(second->CreateWindowHandle());
  second->InitialUpdate();
  ASSERT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0), second->GetHandle());
  ShowWindow(window->GetHandle(), SW_MINIMIZE);
  PKPageWindowBase* base = window;
  base->Activate(1);
  EXPECT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0), window->GetHandle());
  EXPECT_FALSE(IsIconic(window->GetHandle()));
  EXPECT_EQ(PKPageWindowBase::GetFirst(), base);
  second->Destroy();
  delete second;
}

// A press on the page takes the keys from the bar's boxes;
// the end of a scroll ends the view's fast scroll.
TEST_F(WPageWindowTest, APressOnThePageTakesTheKeysAndTheEndOfAScrollEndsAFastScroll) {
  HWND page = window->GetHandle();
  ::SetFocus(window->GetZoomEdit().GetHandle());
  ASSERT_EQ(::GetFocus(), window->GetZoomEdit().GetHandle());
  ::SendMessageA(page, WM_LBUTTONDOWN, 0, MAKELONG(300, 300));
  ::SendMessageA(page, WM_LBUTTONUP, 0, MAKELONG(300, 300));
  EXPECT_EQ(::GetFocus(), page);
  window->view.fastScrollCount = 2;
  ::SendMessageA(page, WM_VSCROLL, MAKELONG(SB_ENDSCROLL, 0), (LPARAM)::GetDlgItem(page, 10001));
  EXPECT_EQ(window->view.fastScrollCount, 0);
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
  // A text the edit corrects is applied as corrected: empty is 100 %, 1000 is 800 %.
  struct ZoomCase {
    const char* text;
    int zoom;
  } zooms[] = {{"", 4096}, {"1000", 8 * 4096}};
  for (const ZoomCase& z : zooms) {
    SetWindowTextA(window->GetZoomEdit().GetHandle(), z.text);
    Command(PKWPageWindow::kZoomEditId, 1);
    EXPECT_EQ(view.zoom, z.zoom) << z.text;
  }
  // So does the opacity box, in whole percent: 25 % dims the view by 64 of 256.
  view.dimming = 0;
  SetWindowTextA(window->GetOpacityEdit().GetHandle(), "25");
  Command(PKWPageWindow::kOpacityEditId, 0);
  EXPECT_EQ(view.dimming, 0);
  struct OpacityCase {
    const char* text;
    int dimming;
  } opacities[] = {{"25", 64}, {"100", 256}, {"50", 128}, {"1", 2}, {"99", 253}, {"0", 0}};
  for (const OpacityCase& o : opacities) {
    SetWindowTextA(window->GetOpacityEdit().GetHandle(), o.text);
    Command(PKWPageWindow::kOpacityEditId, 1);
    EXPECT_EQ(view.dimming, o.dimming) << o.text;
  }
}

TEST_F(WPageWindowTest, RotationStepGoesToTheNextMultipleOrIsRefused) {
  struct Case {
    int angle, step, next;
  } cases[] = {{0, 15, 15},   {20, 15, 30},  {350, 15, 0},  {10, 0, -1},
               {359, 1, 0},   {44, 45, 45},  {0, 500, -1},  {30, -15, -1}};
  for (const Case& c : cases) EXPECT_EQ(PKWPageWindow::NextStepAngle(c.angle, c.step), c.next) << c.angle << " " << c.step;
  ZeroStepHost zero;
  EXPECT_EQ(PKWPageWindow::GetAngleStep(), 1);
  // A step of 0 from the preferences is refused: the view keeps its angle.
  window->view.SetRotation(1, 30, 0, 0);
  Command(PKWPageWindow::kRotateStepId);
  EXPECT_EQ(window->view.angle, 30);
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
  // Both are bound to their edits with one decimal: a position counts tenths.
  SendMessageA(h, KxWPopupSlider::kNotify, MAKELONG(0, 1), (LPARAM)angle.GetHandle());
  EXPECT_EQ(angle.GetPos(), -600);
  EXPECT_DOUBLE_EQ(angle.GetValue(), -60.0);
  view.dimming = 128;
  SendMessageA(h, KxWPopupSlider::kNotify, MAKELONG(0, 1), (LPARAM)opacity.GetHandle());
  EXPECT_EQ(opacity.GetPos(), 500);
  struct OpacityCase {
    int position, dimming;
  } opacities[] = {{250, 64}, {40, 10}, {1000, 256}, {0, 0}};
  for (const OpacityCase& c : opacities) {
    opacity.SetPos(c.position);
    SendMessageA(h, KxWPopupSlider::kNotify, MAKELONG(0, 2), (LPARAM)opacity.GetHandle());
    EXPECT_EQ(view.dimming, c.dimming) << c.position;
  }
  struct AngleCase {
    int position, angle;
  } angles[] = {{-900, 270}, {450, 45}, {1800, 180}, {-1795, 181}};
  for (const AngleCase& c : angles) {
    angle.SetPos(c.position);
    SendMessageA(h, KxWPopupSlider::kNotify, MAKELONG(0, 2), (LPARAM)angle.GetHandle());
    EXPECT_EQ(view.angle, c.angle) << c.position;
  }
}

}  // namespace
