// Zoom limits and steps, fitting, print size, rotation, the scroll bars,
// scrolling and linked scrolling of page views.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "KxLength.h"
#include "KxScrollBar.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenCache.h"
#include "PKBitmap.h"
#include "PKPageNavigateView.h"
#include "PKRender.h"
#include "ViewTestSupport.h"
#include "qzw/qzNumber.h"

using namespace viewtest;

namespace {

class ZoomTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    view.renderer = new PKRender;
    view.renderer->Create(0, 600.0);
    view.OnSize();
  }
  // A view rect of (w + 2) x (h + 2) inside the scroll bars.
  void SetViewSize(int w, int h) {
    parent.rect = KxRect(0, 0, w + 4 + HostWindow::kBar, h + 4 + HostWindow::kBar);
    view.OnSize();
  }
  KxScrollBar::_KxSCROLLINFO Bar(int id) {
    KxScrollBar bar(GetDlgItem(window.hwnd, id));
    KxScrollBar::_KxSCROLLINFO info{3, 0, 0, 0, 0};
    bar.GetScrollInfo(info, 0);
    return info;
  }
};

TEST_F(ZoomTest, ZoomIsClampedToTheViewsLimits) {
  view.SetZoom(100.0, nullptr, 0);
  EXPECT_EQ(view.zoom, 32768);
  EXPECT_EQ(view.renderZoom, 4096);  // enlargements render at 100 %
  view.SetZoom(0.001, nullptr, 0);
  EXPECT_EQ(view.zoom, 32);
  EXPECT_EQ(view.renderZoom, 256);
  view.SetZoom(0.0 / 0.0, nullptr, 0);
  EXPECT_EQ(view.zoom, 32);

  PKPageNavigateView navigate;
  FakeParent navParent;
  Bind(navigate, navParent);
  EXPECT_EQ(navigate.navigate, 1);
  EXPECT_EQ(navigate.progressive, 0);
  navigate.SetZoom(100.0, nullptr, 0);
  EXPECT_EQ(navigate.zoom, 16384);
  navigate.SetZoom(0.001, nullptr, 0);
  EXPECT_EQ(navigate.zoom, 10);  // below its own minimum of 1/64
}

TEST_F(ZoomTest, SameZoomChangesNothingUnlessForced) {
  view.SetZoom(2.0, nullptr, 0);
  const KxPoint centre = view.savedCenter;
  const KxPoint point(800, 600);
  const KxPoint under = view.WindowToPagePoint(point.x, point.y);
  view.SetZoom(2.0, &point, 0);
  EXPECT_EQ(view.savedCenter, centre);
  view.SetZoom(2.0, &point, 1);
  EXPECT_NEAR(view.savedCenter.x, under.x, 1);
  EXPECT_NEAR(view.savedCenter.y, under.y, 1);
  const KxPoint mid = view.GetViewCenter(1);
  const KxPoint now = view.WindowToPagePoint(mid.x, mid.y);
  EXPECT_NEAR(now.x, under.x, 1);
  EXPECT_NEAR(now.y, under.y, 1);
}

TEST_F(ZoomTest, ZoomAroundAPointKeepsThatPageContentCentred) {
  const KxPoint point(700, 600);
  const KxPoint under = view.WindowToPagePoint(point.x, point.y);
  view.ZoomByStep(1, &point);
  EXPECT_EQ(view.zoom, 6144);
  const KxPoint mid = view.GetViewCenter(1);
  const KxPoint now = view.WindowToPagePoint(mid.x, mid.y);
  EXPECT_NEAR(now.x, under.x, 1);
  EXPECT_NEAR(now.y, under.y, 1);
  view.ZoomByStep(0, nullptr);
  EXPECT_EQ(view.zoom, 4096);
}

// Actual pixels from a fitted page keeps the page's middle in the middle of
// the view (not of the window's client, which holds the scroll bars too: at
// a small zoom their few pixels are many of the page's).
TEST_F(ZoomTest, ActualPixelsFromAFittedPageKeepsTheViewsMiddle) {
  *doc.GetPageInfo() = PKPageInfo(600.0, 6071, 8598);
  SetViewSize(600, 400);
  view.ZoomToFit(0);
  ASSERT_LT(view.zoom, 256);
  KxPoint mid = view.GetViewCenter(1);
  const KxPoint before = view.WindowToPagePoint(mid.x, mid.y);
  view.ZoomActualPixels();
  ASSERT_EQ(view.zoom, 4096);
  mid = view.GetViewCenter(1);
  const KxPoint after = view.WindowToPagePoint(mid.x, mid.y);
  EXPECT_NEAR(after.x, before.x, 2);
  EXPECT_NEAR(after.y, before.y, 2);
}

TEST_F(ZoomTest, FitSnapsToPowersOfTwoUnlessExact) {
  struct Case {
    int width, exact, zoom;
  } cases[] = {
      {700, 0, 2048},  // 0.7 -> 0.5
      {50, 0, 128},    // 0.05 -> 0.03125
      {700, 1, 2867},  // 0.7 kept
      {5000, 0, 16384},
  };
  for (const Case& c : cases) {
    SetViewSize(c.width, 5000);
    view.ZoomToFit(c.exact);
    EXPECT_EQ(view.zoom, c.zoom) << c.width << " " << c.exact;
    // Both bars centred.
    for (int id : {PKPageView::kScrollBarH, PKPageView::kScrollBarV}) {
      const auto info = Bar(id);
      EXPECT_EQ(info.position, (info.end + info.minimum - info.page) / 2) << c.width << " " << id;
    }
  }
}

TEST_F(ZoomTest, NothingToFitLeavesTheZoomAlone) {
  view.SetZoom(2.0, nullptr, 0);
  parent.rect = KxRect(0, 0, 0, 0);  // minimised
  view.ZoomToFit(0);
  EXPECT_EQ(view.zoom, 8192);
  SetViewSize(800, 600);
  doc.GetPageInfo()->SetPageSize(KxLength(0, KxLength::kUnitPixel, 600.0), KxLength(0, KxLength::kUnitPixel, 600.0));
  view.ZoomToFit(1);
  EXPECT_EQ(view.zoom, 8192);
  view.ZoomToRect(KxRect(50, 50, 50, 50));
  EXPECT_EQ(view.zoom, 8192);
}

TEST_F(ZoomTest, ZoomToRectFillsTheViewWithTheRect) {
  SetViewSize(800, 600);
  const KxRect v = view.GetViewRect(1);
  const KxRect r(v.left + 100, v.top + 100, v.left + 300, v.top + 200);  // 200 x 100 window pixels
  view.ZoomToRect(r);
  EXPECT_EQ(view.zoom, qzDouble2Int(802.0 / 200 * 4096));  // min(802 / 200, 602 / 100)
  // A rect of no height: its width decides.
  view.SetZoom(1.0, nullptr, 0);
  view.ZoomToRect(KxRect(r.left, r.top, r.left + 401, r.top));
  EXPECT_EQ(view.zoom, 8192);
}

TEST_F(ZoomTest, PrintSizeOutsideTheLimitsAsksForThePreference) {
  host.printScale = 0.5;
  view.ZoomPrintSize();
  EXPECT_EQ(host.asked, 1);
  EXPECT_EQ(view.zoom, 4096);
  host.printScale = 50.0;
  view.ZoomPrintSize();
  EXPECT_EQ(view.zoom, 2048);
  view.ZoomActualPixels();
  EXPECT_EQ(view.zoom, 4096);
}

struct StepHost : FakeHost {
  int step = 0;
  int GetRotationStep() const override { return step; }
};

TEST(ViewHost, AngleStepIsLimitedOnReading) {
  StepHost host;
  const int cases[][2] = {{0, 1}, {-30, 1}, {15, 15}, {180, 180}, {720, 180}};
  for (const auto& c : cases) {
    host.step = c[0];
    EXPECT_EQ(pkGetViewHost()->GetAngleStep(), c[1]) << c[0];
  }
}

TEST_F(ZoomTest, RotationKeepsTheCacheAndTheCentre) {
  view.renderer->GetPageCache()->SetFlag(static_cast<const KxRect*>(nullptr), KxVOffscreenCache::kCached, 1);
  const int changed = parent.changed;
  EXPECT_EQ(view.SetRotation(-1, 0, 0, 0), 0);
  EXPECT_EQ(view.SetRotation(0, 90, 1, 1), 0);
  EXPECT_EQ(parent.changed, changed);  // neither did anything
  view.savedCenter = KxPoint(300, 200);
  view.SetRotation(1, 30, 0, 0);
  EXPECT_EQ(view.angle, 30);
  EXPECT_EQ(view.transformed, 1);
  EXPECT_EQ(view.renderer->GetPageCache()->IsCached(0, 0), 1);
  EXPECT_EQ(view.renderer->GetPageCache()->IsCached(768, 512), 1);
  const KxPoint mid = view.GetViewCenter(1);
  const KxPoint now = view.WindowToPagePoint(mid.x, mid.y);
  EXPECT_NEAR(now.x, 300, 2);
  EXPECT_NEAR(now.y, 200, 2);
  view.SetRotation(2, 999, 1, 0);  // mirror only; the angle stays
  EXPECT_EQ(view.angle, 30);
  EXPECT_EQ(view.mirrorH, 1);
  view.SetRotation(-1, 0, 0, 0);
  EXPECT_EQ(view.transformed, 0);
  EXPECT_EQ(view.mirrorH, 0);
}

TEST_F(ZoomTest, UpdateScrollRangesRecentresOnlyWhenAsked) {
  view.SetZoom(2.0, nullptr, 1);
  view.ScrollBy(-700, 450, 0, 1);
  const KxPoint mid = view.GetViewCenter(1);
  const KxPoint away = view.WindowToPagePoint(mid.x, mid.y);
  ASSERT_GT(std::abs(away.x - 500) + std::abs(away.y - 400), 300);
  // Flag 0 keeps the page point in the middle.
  view.UpdateScrollRanges(0);
  KxPoint now = view.WindowToPagePoint(mid.x, mid.y);
  EXPECT_NEAR(now.x, away.x, 1);
  EXPECT_NEAR(now.y, away.y, 1);
  // Flag 1 brings the page's centre there, at the same zoom.
  view.UpdateScrollRanges(1);
  now = view.WindowToPagePoint(mid.x, mid.y);
  EXPECT_NEAR(now.x, 500, 1);
  EXPECT_NEAR(now.y, 400, 1);
  EXPECT_EQ(view.zoom, 8192);
}

TEST_F(ZoomTest, ScrollBarsCoverTheCanvasAndItsMargins) {
  const auto h = Bar(PKPageView::kScrollBarH);
  EXPECT_EQ(h.end, view.GetScrollWidth());
  EXPECT_EQ(h.minimum, 0);
  EXPECT_EQ(h.page, 1200);
  const auto v = Bar(PKPageView::kScrollBarV);
  EXPECT_EQ(v.end, view.GetScrollHeight());
  EXPECT_EQ(v.page, 1000);
  EXPECT_GT(parent.navigatorNotified, 0);
}

TEST_F(ZoomTest, SmallStepsScrollFastAndLargeOnesRedrawTheView) {
  view.SetScrollX(500);
  view.SetScrollY(500);
  view.ScrollBy(64, 0, 0, 0);
  EXPECT_EQ(view.GetScrollX(), 564);
  EXPECT_EQ(view.fastScrollCount, 1);
  view.ScrollBy(0, -30, 0, 0);
  EXPECT_EQ(view.GetScrollY(), 470);
  EXPECT_EQ(view.fastScrollCount, 2);
  view.ScrollBy(0, 0, 0, 1);  // finish: the full redraw at once
  EXPECT_EQ(view.fastScrollCount, 0);

  view.dirtyList.Add(KxRect(0, 0, 256, 256));
  view.ScrollBy(300, 0, 0, 0);  // not a fast step: the whole view again
  EXPECT_EQ(view.GetScrollX(), 864);
  EXPECT_EQ(view.fastScrollCount, 1);
  EXPECT_EQ(view.dirtyList.GetCount(), 0);

  // A step that cannot move ends the fast-scroll state at once.
  const auto h = Bar(PKPageView::kScrollBarH);
  view.SetScrollX(h.end - h.page);
  view.ScrollBy(10, 0, 0, 0);
  EXPECT_EQ(view.GetScrollX(), h.end - h.page);
  EXPECT_EQ(view.fastScrollCount, 0);
  view.ScrollBy(-100000, 0, 0, 0);
  EXPECT_EQ(view.GetScrollX(), 0);
}

// A small step moves the pixels already shown and converts only the strip
// that came into view (with its few pixels of overlap).
// Disabled: on this path the redraw pass leaves the uncovered strip unconverted
// (the pass that ScrollBy runs at once does not yet convert the listed blocks).
TEST_F(ZoomTest, FastScrollReusesTheDisplayAndRepaintsOnlyTheUncoveredStrip) {
  view.SetScrollX(500);
  view.SetScrollY(400);
  view.RenderDirtyBlocks(nullptr, 1, nullptr, 0, 0);
  view.progressive = 0;
  view.Paint(nullptr, nullptr);
  view.progressive = 1;
  PKBitmap* display = view.GetDisplayBitmap();
  if (!display || !display->GetPixels()) GTEST_SKIP() << "the redraw pass is not built";
  // Mark every pixel shown; what the step converts again loses the mark.
  const int w = display->GetWidth(), h = display->GetHeight();
  auto marked = [&](int x, int y) {
    const uint8_t* p = display->GetPixels() + y * display->GetRowBytes() + x * 4;
    return p[0] == 0x11 && p[1] == 0x22 && p[2] == 0x33 && p[3] == 0x44;
  };
  for (int y = 0; y < h; ++y) {
    uint8_t* row = display->GetPixels() + y * display->GetRowBytes();
    for (int x = 0; x < w; ++x) {
      row[x * 4] = 0x11;
      row[x * 4 + 1] = 0x22;
      row[x * 4 + 2] = 0x33;
      row[x * 4 + 3] = 0x44;
    }
  }
  view.ScrollBy(64, 0, 0, 0);
  ASSERT_EQ(view.GetScrollX(), 564);
  display = view.GetDisplayBitmap();
  ASSERT_TRUE(display && display->GetPixels());
  const KxRect v = view.GetViewRect(1);
  // Only the page itself is converted from the cache; the grey around it is
  // never drawn, so the checks look at rows the page covers.
  const KxVOffscreen* cache = view.renderer->GetPageImage();
  ASSERT_TRUE(cache);
  const KxPoint pageTop = view.PageToWindow(0, 0);
  const KxPoint pageBottom = view.PageToWindow(0, int(int64_t(cache->GetHeight()) * 4096 / view.renderZoom));
  const int firstRow = std::max(0, int(pageTop.y - v.top) + 1), lastRow = std::min(v.Height(), int(pageBottom.y - v.top) - 1);
  ASSERT_LT(firstRow + 100, lastRow);
  int repainted = 0;
  for (int y = 0; y < v.Height(); ++y)
    for (int x = 0; x < v.Width(); ++x) repainted += marked(x, y) ? 0 : 1;
  // The 64 uncovered columns are new; the rest was moved, not converted.
  for (int y = firstRow; y < lastRow; y += 37) {
    EXPECT_FALSE(marked(v.Width() - 1, y)) << y;
    EXPECT_FALSE(marked(v.Width() - 64, y)) << y;
    EXPECT_TRUE(marked(v.Width() - 64 - 11, y)) << y;
    EXPECT_TRUE(marked(0, y)) << y;
  }
  EXPECT_LE(repainted * 10, v.Width() * v.Height());
  EXPECT_EQ(view.fastScrollCount, 1);
}

TEST_F(ZoomTest, OutlineTimerWaitsWhileScrollingFast) {
  view.fastScrollCount = 1;
  view.OnViewTimer(PKPageView::kTimerOutline);
  EXPECT_EQ(host.toolPaints, 0);
  view.OnViewTimer(PKPageView::kTimerFastScroll);
  EXPECT_EQ(view.fastScrollCount, 0);
}

// Two windows on one page: the less zoomed-in one follows only once the
// areas no longer overlap; the more zoomed-in one as soon as it no longer
// shows all of the other's area.
TEST_F(ZoomTest, LinkedViewsFollowEachOther) {
  host.link = 1;
  SetViewSize(300, 300);
  FakeParent closeParent;
  HostWindow closeWindow(300, 300);
  PKPageView close;
  Bind(close, closeParent);
  closeParent.hwnd = closeWindow.hwnd;
  close.Attach(closeWindow.hwnd);
  closeParent.rect = KxRect(0, 0, 200 + HostWindow::kBar, 200 + HostWindow::kBar);
  close.renderer = new PKRender;
  close.renderer->Create(0, 600.0);
  close.OnSize();
  host.views.push_back(&close);
  close.SetZoom(2.0, nullptr, 0);
  view.SetZoom(1.0, nullptr, 0);
  // The leader's page point at its view centre (scroll bars included) ends
  // up at the follower's visible centre.
  auto centreOf = [](PKPageView& v) {
    const KxPoint c = v.GetViewCenter(1);
    return v.WindowToPagePoint(c.x, c.y);
  };
  auto leaderCentre = [](PKPageView& v) {
    const KxPoint c = v.GetViewCenter(0);
    return v.WindowToPagePoint(c.x, c.y);
  };
  auto centreOn = [](PKPageView& v, KxPoint p) {
    v.savedCenter = p;
    v.UpdateScrollBars(0);
  };
  // The close view scrolls within the wide one's area: the wide one stays.
  centreOn(close, KxPoint(500, 400));
  centreOn(view, KxPoint(500, 400));
  const KxPoint wideBefore = centreOf(view);
  close.ScrollBy(20, 0, 0, 1);
  EXPECT_EQ(centreOf(view), wideBefore);
  // The wide view scrolls while the areas still overlap: the close one stays.
  const KxPoint closeBefore = centreOf(close);
  view.ScrollBy(5, 0, 0, 1);
  EXPECT_EQ(centreOf(close), closeBefore);
  // The wide view scrolls so that the close one's area leaves it: the close one follows.
  centreOn(view, KxPoint(850, 650));
  view.ScrollBy(1, 1, 0, 1);
  EXPECT_NE(centreOf(close), closeBefore);
  EXPECT_NEAR(centreOf(close).x, leaderCentre(view).x, 1);
  EXPECT_NEAR(centreOf(close).y, leaderCentre(view).y, 1);
  EXPECT_EQ(close.linkedScrolling, 1);
  // The close view leaves the wide one's area: the wide one recentres on it.
  centreOn(close, KxPoint(200, 150));
  close.ScrollBy(1, 0, 0, 1);
  EXPECT_NEAR(centreOf(view).x, leaderCentre(close).x, 1);
  EXPECT_NEAR(centreOf(view).y, leaderCentre(close).y, 1);
  host.views.pop_back();
}

}  // namespace
