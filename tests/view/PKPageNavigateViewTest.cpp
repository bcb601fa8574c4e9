// The navigator's view: fitting the page, the visible quadrilateral of the
// top page window's view, and moving that view by clicking and dragging.
#include <cmath>

#include "PKPageNavigateView.h"
#include "PKRender.h"
#include "ViewTestSupport.h"

using namespace viewtest;

namespace {

class NavigateTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    view.renderer = new PKRender;
    view.renderer->Create(0, 600.0);
    view.OnSize();
    navParent.doc = &doc;
    navParent.hwnd = navWindow.hwnd;
    navParent.rect = KxRect(0, 0, 202, 152);  // a 200 x 150 view rect
    nav.parent = &navParent;
    nav.Attach(navWindow.hwnd);
    // The navigator shows no scroll bars.
    ShowWindow(GetDlgItem(navWindow.hwnd, PKPageView::kScrollBarH), SW_HIDE);
    ShowWindow(GetDlgItem(navWindow.hwnd, PKPageView::kScrollBarV), SW_HIDE);
    nav.renderer = new PKRender;
    nav.renderer->Create(0, 600.0);
    host.navigator = &nav;
  }
  KxPoint PageCentre() {
    const KxPoint c = view.GetViewCenter(1);
    return view.WindowToPagePoint(c.x, c.y);
  }

  HostWindow navWindow{202, 152};
  FakeParent navParent;
  PKPageNavigateView nav;
};

TEST_F(NavigateTest, LongerSideFitsThreeQuartersOfTheShorterViewSide) {
  *doc.GetPageInfo() = PKPageInfo(600.0, 7016, 4961);
  nav.OnSize();
  EXPECT_EQ(nav.zoom, 65);  // 112 / 7016 x 4096, rounded
  // The canvas is centred.
  const KxRect v = nav.GetViewRect(0);
  EXPECT_EQ(nav.GetScrollX(), nav.GetScrollWidth() / 2 - v.Width() / 2);
}

TEST_F(NavigateTest, ZeroPageSizeDoesNotDivide) {
  doc.GetPageInfo()->SetPageSize(KxLength(0, KxLength::kUnitPixel, 600.0), KxLength(0, KxLength::kUnitPixel, 600.0));
  nav.OnSize();
  EXPECT_EQ(nav.zoom, 4096);
}

TEST_F(NavigateTest, VisibleQuadIsThePageViewsRectInNavigatorPoints) {
  nav.OnSize();
  view.SetZoom(4.0, nullptr, 0);
  KxPoint quad[4];
  ASSERT_EQ(nav.GetVisibleQuad(quad), 1);
  const KxRect r = view.GetViewRect(1);
  const KxPoint topLeft = view.WindowToPagePoint(r.left, r.top);
  EXPECT_EQ(quad[0], nav.PageToWindowPoint(topLeft.x, topLeft.y));
  EXPECT_LT(quad[0].x, quad[1].x);  // top edge first
  EXPECT_LT(quad[1].y, quad[2].y);
  KxPoint canvas[4];
  EXPECT_EQ(nav.GetCanvasQuad(canvas), 1);
  EXPECT_LT(canvas[0].x, quad[0].x);

  ShowWindow(window.hwnd, SW_MINIMIZE);
  EXPECT_EQ(nav.GetVisibleQuad(quad), 0);
  EXPECT_EQ(nav.HitVisibleQuad(quad[0].x, quad[0].y), 0);
  ShowWindow(window.hwnd, SW_RESTORE);
}

TEST_F(NavigateTest, PressOutsideTheQuadCentresThePageViewThere) {
  nav.OnSize();
  view.SetZoom(4.0, nullptr, 0);
  KxPoint quad[4];
  ASSERT_EQ(nav.GetVisibleQuad(quad), 1);
  const KxPoint inside((quad[0].x + quad[2].x) / 2, (quad[0].y + quad[2].y) / 2);
  const KxPoint before = PageCentre();
  nav.OnButtonDown(inside.x, inside.y);
  EXPECT_EQ(PageCentre(), before);  // inside: only a drag moves it
  EXPECT_EQ(nav.dragging, 1);
  nav.OnButtonUp();
  EXPECT_EQ(nav.dragging, 0);

  const KxPoint target = nav.PageToWindowPoint(800, 600);
  ASSERT_EQ(nav.HitVisibleQuad(target.x, target.y), 0);
  nav.OnButtonDown(target.x, target.y);
  const KxPoint clicked = nav.WindowToPagePoint(target.x, target.y);
  EXPECT_NEAR(PageCentre().x, clicked.x, 1);
  EXPECT_NEAR(PageCentre().y, clicked.y, 1);
  EXPECT_EQ(nav.dragLast, target);
}

// A navigator pixel moves the page view by its page distance, whatever the
// page view's rotation.
TEST_F(NavigateTest, DraggingMovesThePageViewByThePageDistance) {
  nav.OnSize();
  const double step = 4096.0 / nav.zoom;  // page pixels per navigator pixel
  for (int angle : {0, 90, 30}) {
    view.SetRotation(1, angle, 0, 0);
    view.SetZoom(4.0, nullptr, 1);
    view.savedCenter = KxPoint(500, 400);
    view.UpdateScrollBars(0);
    const KxPoint before = PageCentre();
    KxPoint quad[4];
    ASSERT_EQ(nav.GetVisibleQuad(quad), 1);
    const KxPoint grip((quad[0].x + quad[2].x) / 2, (quad[0].y + quad[2].y) / 2);
    nav.OnButtonDown(grip.x, grip.y);
    EXPECT_EQ(nav.OnPointerMove(grip.x, grip.y), 0);  // the same point: nothing
    EXPECT_EQ(PageCentre(), before) << angle;
    nav.OnPointerMove(grip.x + 1, grip.y);
    nav.OnButtonUp();
    const KxPoint after = PageCentre();
    // The page point of the view's corner is taken to a whole navigator
    // pixel and back, so each axis may be off by half a navigator pixel.
    EXPECT_NEAR(after.x - before.x, step, step / 2 + 1) << angle;
    EXPECT_NEAR(after.y - before.y, 0, step / 2 + 1) << angle;
  }
}

}  // namespace
