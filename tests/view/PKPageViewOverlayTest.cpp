// The overlay over the page image: when it is rebuilt, what the layers draw
// into it, the straight-line preview, the marching-ants outline of the
// selection and the ruler bands.
#include "PKPageViewUpdates.h"
#include "PkImagePool.h"
#include "KxGdi.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmap.h"
#include "PKGridLayer.h"
#include "PKRender.h"
#include "PKSelectArea.h"
#include "PkGdiCanvas.h"
#include "ViewTestSupport.h"

using namespace viewtest;

namespace {

// A layer that marks one pixel of the bitmap the view hands it to draw into.
class MarkLayer : public PKGridLayer {
public:
  int calls = 0;
  PKBitmap* target = nullptr;
  void DrawOverlayOnView(PKPageViewBase* view) override {
    ++calls;
    target = view->GetDisplayBitmap();
    if (target) target->FillRect(KxRect(5, 5, 6, 6), 0xFF0000FFu, 0);
  }
};

uint32_t Alpha(const PKBitmap* bitmap, int x, int y) { return bitmap->GetPixel(x, y) >> 24; }

int CountMarked(const PKBitmap* bitmap) {
  int n = 0;
  for (int y = 0; y < bitmap->GetHeight(); ++y)
    for (int x = 0; x < bitmap->GetWidth(); ++x) n += Alpha(bitmap, x, y) != 0;
  return n;
}

class OverlayTest : public ViewTest {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    ViewTest::SetUp();
    mark = new MarkLayer;
    doc.GetLayers().InsertLayer(mark, 1, -1);
    view.LoadLayerArray(0);
    Size(view);
  }
  // Selects the page rect.
  void Select(const KxRect& r) {
    PKSelectArea* area = doc.GetSelectArea();
    area->CreateLayers(nullptr, &doc, 1000, 800, 600);
    KxVOffscreen* bits = area->GetLayer()->GetImage();
    {
      KxVOffscreenAutoLock lock(bits, 1);
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          bits->MoveCursor(x, y);
          bits->Set1BitColor(1);
        }
    }
    area->UpdateBounds(KxRect(0, 0, 1000, 800));
  }
  MarkLayer* mark = nullptr;
};

TEST_F(OverlayTest, OverlayIsRebuiltOnlyWhenTheViewChangedOrOnRequest) {
  view.Relayout(0, nullptr);
  ASSERT_NE(view.overlayBitmap, nullptr);
  RECT client;
  GetClientRect(window.hwnd, &client);
  EXPECT_EQ(view.overlayBitmap->GetWidth(), client.right - 1);
  EXPECT_EQ(view.overlayBitmap->GetHeight(), client.bottom - 1);
  EXPECT_EQ(view.overlayBitmap->GetDepth(), 32);
  // The layers drew into the overlay, not into the display bitmap.
  EXPECT_EQ(mark->target, view.overlayBitmap);
  EXPECT_NE(Alpha(view.overlayBitmap, 5, 5), 0u);
  const int built = mark->calls;

  view.Relayout(0, nullptr);
  EXPECT_EQ(mark->calls, built);
  view.overlayBitmap->FillRect(KxRect(20, 20, 30, 30), 0xFF00FF00u, 0);
  KxRect part(0, 0, 10, 10);
  view.Relayout(1, &part);  // clears the rect only, then every layer draws again
  EXPECT_EQ(mark->calls, built + 1);
  EXPECT_NE(Alpha(view.overlayBitmap, 25, 25), 0u);
  EXPECT_NE(Alpha(view.overlayBitmap, 5, 5), 0u);
  view.Relayout(1, nullptr);
  EXPECT_EQ(Alpha(view.overlayBitmap, 25, 25), 0u);

  view.SetScrollX(view.GetScrollX() + 10);
  view.Relayout(0, nullptr);
  EXPECT_EQ(mark->calls, built + 3);
  EXPECT_EQ(view.overlayScrollX, view.GetScrollX());
}

TEST_F(OverlayTest, AMinimisedClientKeepsItsOverlayUntouched) {
  const int width = view.overlayWidth, calls = mark->calls;
  for (int size : {0, 1}) {
    SetWindowPos(window.hwnd, nullptr, 0, 0, size, size, SWP_NOMOVE | SWP_NOZORDER);
    view.Relayout(1, nullptr);
    EXPECT_EQ(view.overlayWidth, width) << size;
    EXPECT_EQ(mark->calls, calls) << size;
    EXPECT_EQ(view.DrawRulers(nullptr), 0);
    view.display.rulers = 1;
    view.DrawRulers(nullptr);
    view.UpdateRulerBitmaps();
    view.display.rulers = 0;
    EXPECT_EQ(view.FlushOverlay(nullptr), 0);
  }
}

TEST_F(OverlayTest, LinePreviewIsDrawnAtHalfAlphaAndGoesWithTheNextOne) {
  view.Relayout(0, nullptr);
  view.ShowLinePreview(KxPoint(100, 50), KxPoint(200, 50), 0);
  EXPECT_EQ(view.overlayBitmap->GetPixel(150, 50), 0x80000000u);
  EXPECT_EQ(host.toolPaints, 1);
  view.ShowLinePreview(KxPoint(100, 50), KxPoint(200, 50), 1);
  EXPECT_EQ(Alpha(view.overlayBitmap, 150, 50), 0u);
  EXPECT_EQ(host.toolPaints, 1);
}

TEST_F(OverlayTest, SelectionOutlineIsDrawnOnlyWhereTheSelectionShows) {
  view.Relayout(0, nullptr);
  const int marks = CountMarked(view.overlayBitmap);
  // Far outside the part of the page the view shows.
  view.SetZoom(8.0, nullptr, 0);
  view.SetScrollX(0);
  view.SetScrollY(0);
  Select(KxRect(900, 700, 950, 750));
  view.outlineReady = 0;
  KxRect out;
  EXPECT_EQ(view.BuildSelectionOutline(out), 0);
  EXPECT_TRUE(out.IsRectEmpty());

  view.SetZoom(1.0, nullptr, 0);
  view.SetScrollX(0);
  view.SetScrollY(0);
  view.Relayout(1, nullptr);
  doc.GetSelectArea()->Clear(0);
  Select(KxRect(200, 100, 260, 140));
  view.outlineReady = 0;
  view.Relayout(1, nullptr);
  EXPECT_EQ(view.outlineReady, 1);
  ASSERT_EQ(view.BuildSelectionOutline(out), 1);
  ASSERT_FALSE(out.IsRectEmpty());
  const KxRect v = view.GetViewRect(1);
  KxRect shown = view.PageToWindowRect(KxRect(200, 100, 260, 140));
  shown.OffsetRect(-v.left, -v.top);
  // The ants run round the selection's edge, not through its inside.
  EXPECT_NE(Alpha(view.overlayBitmap, shown.left, (shown.top + shown.bottom) / 2), 0u);
  EXPECT_EQ(Alpha(view.overlayBitmap, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2), 0u);
  EXPECT_GT(CountMarked(view.overlayBitmap), marks);

  // No animation step while a transform is shown or while scrolling fast.
  view.selectionTransform = 1;
  EXPECT_EQ(view.DrawSelectionOutline(nullptr), 0);
  view.selectionTransform = 0;
  view.fastScrollCount = 1;
  EXPECT_EQ(view.DrawSelectionOutline(nullptr), 0);
  view.fastScrollCount = 0;
  const int phase = view.antsPhase;
  EXPECT_EQ(view.DrawSelectionOutline(nullptr), 1);
  EXPECT_EQ(view.antsPhase, phase + 1);
  doc.GetSelectArea()->outlineShown = 0;
  EXPECT_EQ(view.DrawSelectionOutline(nullptr), 0);
}

// A rotated view draws the mask through the view's transform.
TEST_F(OverlayTest, RotatedViewOutlinesTheSelectionThroughItsTransform) {
  view.renderer = new PKRender;
  view.renderer->Create(0, 600.0);
  Size(view);
  view.SetRotation(1, 30, 0, 0);
  view.Relayout(1, nullptr);
  const int marks = CountMarked(view.overlayBitmap);
  Select(KxRect(200, 100, 260, 140));
  view.outlineReady = 0;
  view.Relayout(1, nullptr);
  EXPECT_EQ(view.outlineReady, 1);
  EXPECT_GT(CountMarked(view.overlayBitmap), marks);
  KxRect out;
  ASSERT_EQ(view.BuildSelectionOutlineTransformed(out), 1);
  EXPECT_FALSE(out.IsRectEmpty());
  // The centre of the selected block is inside the outline, not on it.
  const KxRect v = view.GetViewRect(0);
  const KxPoint centre = view.PageToWindowPoint(230, 120);
  EXPECT_EQ(Alpha(view.overlayBitmap, centre.x - v.left, centre.y - v.top), 0u);
}

TEST_F(OverlayTest, FastScrollingLeavesTheOutlineOut) {
  Select(KxRect(200, 100, 260, 140));
  view.fastScrollCount = 1;
  view.Relayout(1, nullptr);
  EXPECT_EQ(view.outlineReady, 0);
  view.fastScrollCount = 0;
  view.Relayout(1, nullptr);
  EXPECT_EQ(view.outlineReady, 1);
}

TEST_F(OverlayTest, StartingATransformKeepsTheViewsOwnSuppression) {
  view.overlaySuppressed = 1;
  view.SetOverlayPainter(2);
  EXPECT_EQ(view.selectionTransform, 2);
  view.SetOverlayPainter(0);
  view.SetOverlayPainter(1);
  EXPECT_EQ(view.selectionTransform, 1);
  EXPECT_EQ(view.overlaySuppressed, 1);
}

TEST_F(OverlayTest, RulerBandsAreMadeWhenShownAndFollowTheCursor) {
  GdiCanvas canvas(1300, 1100);
  KxGdi gdi(canvas.dc);
  EXPECT_EQ(view.DrawRulers(&gdi), 0);
  EXPECT_FALSE(view.leftBandBitmap.IsValid());
  EXPECT_EQ(canvas.count(RGB(0, 0, 0)), 0);

  view.SetShowRulers(1);
  Size(view);
  const KxRect v = view.GetViewRect(0);
  // The mouse exactly on the left band's bottom edge.
  POINT p = {v.left + 200, v.bottom + 1};
  ClientToScreen(window.hwnd, &p);
  SetCursorPos(p.x, p.y);
  ASSERT_EQ(view.DrawRulers(&gdi), 1);
  ASSERT_TRUE(view.leftBandBitmap.IsValid());
  EXPECT_EQ(view.leftBandBitmap.GetWidth(), 23);
  EXPECT_EQ(view.leftBandBitmap.GetHeight(), v.Height() + 2);
  EXPECT_EQ(view.topBandBitmap.GetWidth(), v.Width() + 2);
  EXPECT_EQ(view.topBandBitmap.GetHeight(), 23);
  EXPECT_EQ(view.rulerRedraw, 0);
  // The corner: white inside a black frame.
  EXPECT_EQ(canvas.at(v.left - 23, v.top - 23), RGB(0, 0, 0));
  EXPECT_EQ(canvas.at(v.left - 12, v.top - 12), RGB(255, 255, 255));
  // The horizontal mark across the left band, the vertical one down the top band.
  EXPECT_EQ(canvas.at(v.left - 12, v.bottom + 1), RGB(0, 0, 0));
  EXPECT_EQ(canvas.at(v.left + 200, v.top - 12), RGB(0, 0, 0));

  canvas.clear(RGB(255, 255, 255));
  host.views = {&view};
  view.rulerRedraw = 0;
  RedrawViewRulers(&doc);
  EXPECT_EQ(view.rulerRedraw, 0);  // redrawn at once
}

}  // namespace
