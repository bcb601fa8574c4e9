// The view's transform and its conversions between window, canvas, page and
// layer coordinates, under zoom, rotation and mirroring.
#include <cmath>
#include <memory>

#include "ViewTestSupport.h"

using namespace viewtest;

namespace {

// Gives each test the view with a chosen angle, mirroring and zoom already laid out. The expected
// values come from the 1000 by 800 page in a 1200 by 1000 view, except where a test replaces the
// page.
class CoordsTest : public ViewTest {
 protected:
  // Size runs last because the tests read the matrix, offsets, origin and scroll margins straight
  // after Turn. Fields set after it would leave those derived values belonging to the previous
  // state.
  void Turn(int angle, int mirrorH, int mirrorV, int zoom) {
    view.zoom = zoom;
    view.angle = angle;
    view.mirrorH = mirrorH;
    view.mirrorV = mirrorV;
    view.transformed = angle != 0 || mirrorH || mirrorV;
    Size(view);
  }
};

TEST_F(CoordsTest, UnrotatedPageSitsInsideMarginsOfThreeQuartersOfTheView) {
  Size(view);
  EXPECT_EQ(view.GetViewRect(1), KxRect(1, 1, 1201, 1001));
  EXPECT_EQ(view.rotatedCanvasSize, KxSize(1001, 801));
  // Three quarters of 1200 by 1000 is 900 by 750. The margin lies on both sides of the page, so
  // the scroll width below is 1001 + 2 x 900.
  EXPECT_EQ(view.scrollMargin, KxPoint(900, 750));
  EXPECT_EQ(view.origin, KxPoint(900, 750));
  // A window point is the canvas point plus the view's corner minus the scroll: 900 + 1 - 0 = 901.
  EXPECT_EQ(view.PageToWindowPoint(0, 0), KxPoint(901, 751));
  EXPECT_EQ(view.WindowToPagePoint(901, 751), KxPoint(0, 0));
  EXPECT_EQ(view.GetScrollWidth(), 1001 + 1800);
  EXPECT_EQ(view.GetScrollHeight(), 801 + 1500);
  // Scrolling moves the window conversions only.
  view.SetScrollX(300);
  view.SetScrollY(50);
  EXPECT_EQ(view.PageToWindowPoint(0, 0), KxPoint(601, 701));
  // WindowToCanvas adds the scroll back, 601 - 1 + 300 = 900, so the canvas position of the page
  // corner is the same as before scrolling.
  EXPECT_EQ(view.WindowToCanvas(601, 701), KxPoint(900, 750));
}

TEST_F(CoordsTest, QuarterTurnPutsThePageTopLeftAtTheBoxTopRight) {
  Turn(90, 0, 0, 4096);
  const int W = 1000, H = 800;
  // At 90 degrees canvas x comes from -y and runs from 0 to -800. The offset of H, at 12
  // fractional bits, moves that range back to 0 to 800, which puts page row 0 on the right edge.
  EXPECT_EQ(view.offE, int64_t(H) * 4096);
  EXPECT_EQ(view.rotatedCanvasSize, KxSize(H + 1, W + 1));
  EXPECT_EQ(view.PageToWindow(0, 0), KxPoint(view.origin.x + H, view.origin.y));
  EXPECT_EQ(view.PageToWindow(W, 0), KxPoint(view.origin.x + H, view.origin.y + W));
  EXPECT_EQ(view.PageToWindow(0, H), KxPoint(view.origin.x, view.origin.y));
}

TEST_F(CoordsTest, HorizontalMirrorSwapsTheBoxEdges) {
  Turn(0, 1, 0, 4096);
  // The negated coefficient maps x to -x, so the box has to be shifted by the page width: page 0
  // lands at 1000 and page 1000 at 0.
  EXPECT_EQ(view.matA, -4096);
  EXPECT_EQ(view.PageToWindow(0, 0).x, view.origin.x + 1000);
  EXPECT_EQ(view.PageToWindow(1000, 0).x, view.origin.x);
}

TEST_F(CoordsTest, IntegerInverseRoundsTheSumDownBeforeDividing) {
  Turn(0, 0, 0, 8192);
  // One canvas pixel left of the page is -1, and at double zoom -1 x 4096 / 8192 truncates to 0.
  // Flooring the quotient would give -1 here, as the next case does at zoom 4096.
  EXPECT_EQ(view.WindowToPage(view.origin.x - 1, view.origin.y).x, 0);
  Turn(0, 0, 0, 4096);
  EXPECT_EQ(view.WindowToPage(view.origin.x - 1, view.origin.y).x, -1);
}

TEST_F(CoordsTest, LengthsTruncateTowardZero) {
  view.zoom = 2048;
  // -3 x 2048 / 4096 is -1.5, which becomes -1 and not -2. Lengths depend on the zoom alone, so no
  // layout is needed first.
  EXPECT_EQ(view.PageToWindowLength(-3), -1);
  view.zoom = 8192;
  EXPECT_EQ(view.WindowToPageLength(3), 1);
  EXPECT_DOUBLE_EQ(view.WindowToPageLength(3.0), 1.5);  // a double length keeps its fraction
  EXPECT_EQ(view.InchToPixel(1.5), 900);
  // 0.0009 inch at 600 pixels per inch is 0.54, which rounds to 1 where truncation would give 0.
  EXPECT_EQ(view.InchToPixelRounded(0.0009), 1);
  EXPECT_DOUBLE_EQ(view.PixelToInch(300), 0.5);
}

// Page -> window -> page, through both transforms, at every quarter turn and
// at odd angles, with and without mirrors, enlarged and reduced.
TEST_F(CoordsTest, RoundTripsUnderZoomRotationAndMirroring) {
  const int angles[] = {0, 90, 180, 270, 30, 45, 333};
  const int zooms[] = {1024, 2730, 4096, 8192, 32768};
  // The last point lies outside the page, so the conversions must not clamp to its bounds.
  const KxPoint points[] = {{0, 0}, {1000, 800}, {123, 456}, {999, 1}, {-40, 900}};
  for (int angle : angles) {
    for (int mirror = 0; mirror < 4; ++mirror) {
      for (int zoom : zooms) {
        // Bit 0 is the horizontal mirror and bit 1 the vertical one, so mirror 2 turns on the
        // vertical alone.
        Turn(angle, mirror & 1, mirror >> 1, zoom);
        for (const KxPoint& p : points) {
          const KxPointD w = view.PageToWindowD(p.x, p.y);
          const KxPointD back = view.WindowToPageD2(w.x, w.y);
          // Quarter turns are exact; other angles carry the fixed-point error
          // of cos and sin (about 1/4096 of the distance from the origin).
          const double tolerance = angle % 90 == 0 ? 1e-9 : 1e-3 * (std::hypot(p.x, p.y) + 1) + 1e-6;
          EXPECT_NEAR(back.x, p.x, tolerance) << angle << " " << mirror << " " << zoom;
          EXPECT_NEAR(back.y, p.y, tolerance) << angle << " " << mirror << " " << zoom;
          // Integer round trips are exact only at ratio one. At zoom 1024, for example, four page
          // pixels share one canvas pixel and cannot be told apart on the way back.
          if (angle % 90 == 0 && zoom == 4096) {
            const KxPoint c = view.PageToWindow(p.x, p.y);
            EXPECT_EQ(view.WindowToPage(c.x, c.y), p) << angle << " " << mirror;
            EXPECT_EQ(view.WindowToPagePoint(view.PageToWindowPoint(p.x, p.y).x, view.PageToWindowPoint(p.x, p.y).y),
                      p)
                << angle << " " << mirror;
          }
        }
      }
    }
  }
}

TEST_F(CoordsTest, RectsOfATransformedViewAreTheBoxOfAllFourCorners) {
  Turn(90, 0, 0, 4096);
  const KxRect page(10, 20, 110, 70);
  const KxRect plain = view.PageToWindowRectPlain(page);
  const KxRect box = view.PageToWindowRect(page);
  // Page rows 20 and 70 map to 800 - 20 = 780 and 800 - 70 = 730 from the origin, so converting
  // just the two corners leaves left greater than right. The bounding box orders them, giving
  // width 50 and height 100.
  EXPECT_GT(plain.left, plain.right);  // two corners only: a quarter turn inverts x
  EXPECT_LT(box.left, box.right);
  EXPECT_LT(box.top, box.bottom);
  EXPECT_EQ(box.Width(), 50);
  EXPECT_EQ(box.Height(), 100);
  const KxRect canvas = view.PageToCanvasRect(page);
  EXPECT_EQ(canvas.Width(), 50);
  EXPECT_EQ(view.WindowToPageBoundingRect(box), page);
}

// 64-bit sums: a page of 70000 pixels at zoom 8 gives products of about
// 2.3e9 in the forward transform.
TEST_F(CoordsTest, BigCanvasAtZoomEightDoesNotOverflow) {
  *doc.GetPageInfo() = PKPageInfo(600.0, 70000, 70000);
  for (int angle : {0, 45}) {
    // The page size was replaced above, so the layout must be rebuilt before anything is
    // converted.
    Turn(angle, 0, 0, 32768);
    const KxPoint c = view.PageToWindow(70000, 70000);
    const KxPointD d = view.PageToWindowDRaw(70000, 70000);
    EXPECT_NEAR(c.x, d.x, 2.0) << angle;
    EXPECT_NEAR(c.y, d.y, 2.0) << angle;
    const KxPoint back = view.WindowToPage(c.x, c.y);
    // The odd angle may miss by a further 70 pixels, a thousandth of the distance, for the rounded
    // sine and cosine.
    EXPECT_NEAR(back.x, 70000, 2 + (angle ? 70 : 0)) << angle;
  }
}

TEST_F(CoordsTest, LayerConversionsUseTheLayersOwnGridAndPosition) {
  Size(view);
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerRaster, -1, doc.GetPageInfo()));
  layer->SetResolution(300.0);
  layer->SetPosition(0, 0);
  // 601 x 300 / 600 is 300.5 and 3 becomes 1.5; both drop their fractions.
  EXPECT_EQ(view.PageToLayerPoint(601, 3, layer.get()), KxPoint(300, 1));
  EXPECT_EQ(view.LayerToPagePoint(300, 1, layer.get()), KxPoint(600, 2));  // the layer pixel's page corner
  layer->SetResolution(600.0);
  // Positions count 1200 to the inch whatever the layer's resolution, so 1200 is 600 page pixels.
  layer->SetPosition(1200, 0);  // one inch to the right in high-resolution pixels
  EXPECT_EQ(view.PageToLayerPoint(600, 0, layer.get()), KxPoint(0, 0));
  EXPECT_EQ(view.LayerToPagePoint(0, 0, layer.get()), KxPoint(600, 0));
  EXPECT_EQ(view.LayerToPageD(0.5, 0, layer.get()).x, 600.5);
  EXPECT_EQ(view.PageToLayerRect(KxRect(600, 0, 700, 10), layer.get()), KxRect(0, 0, 100, 10));
  EXPECT_EQ(view.PageToLayerPoint(7, 8, nullptr), KxPoint(7, 8));
  // A layer without a resolution of its own is at the page's.
  layer->SetResolution(0.0);
  EXPECT_EQ(view.PageToLayerPoint(700, 5, layer.get()), KxPoint(100, 5));
}

// Zero resolutions never divide: the unit and layer conversions give 0 or
// their input back instead of infinities.
TEST_F(CoordsTest, ZeroPageResolutionsNeverDivide) {
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerRaster, -1, doc.GetPageInfo()));
  layer->SetResolution(300.0);
  doc.GetPageInfo()->SetBaseResolution(0.0);
  EXPECT_EQ(view.PixelToInch(100), 0.0);
  EXPECT_EQ(view.PageToLayerPoint(601, 3, layer.get()), KxPoint(601, 3));
  EXPECT_EQ(view.LayerToPagePoint(5, 6, layer.get()), KxPoint(5, 6));
}

TEST_F(CoordsTest, RenderZoomIsThePowerOfTwoStep) {
  // Above 4096 the step rounds down and below it rounds up: 8191 gives 4096, and so does 2049. The
  // result stays within 256 and 32768, hence 100 gives 256 and not 128.
  const int cases[][2] = {{4096, 4096}, {4097, 4096}, {8191, 4096}, {8192, 8192}, {2049, 4096},
                          {2048, 2048}, {100, 256},   {40000, 32768}};
  for (const auto& c : cases) EXPECT_EQ(PKPageView::GetRenderZoom(c[0]), c[1]) << c[0];
}

TEST_F(CoordsTest, ZoomStepsFromTheBuiltInList) {
  // The second value is the direction, 1 for larger and 0 for smaller. A zoom at the end of the
  // list stays there.
  const int cases[][3] = {{4096, 1, 6144}, {2729, 1, 2730}, {4096, 0, 2730}, {33000, 0, 32768},
                          {64, 0, 32},     {10, 1, 32},     {32768, 1, 32768}};
  for (const auto& c : cases) EXPECT_EQ(view.GetNextZoomStep(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST_F(CoordsTest, ZoomStepsFromThePreferenceListStepBackIntoItsRange) {
  const int list[] = {16384, 8192, 4096, 2048};
  // Filled entries replace the built-in list: enlarging from 4096 now gives 8192, not 6144. They
  // run from largest to smallest.
  for (int i = 0; i < 4; ++i) host.zoomList[i] = list[i];
  const int cases[][3] = {
      {4096, 1, 8192},  {3000, 1, 4096},   {20000, 1, 16384},  // above the first entry: that entry
      {4096, 0, 2048},  {9000, 0, 8192},   {1000, 0, 2048},    // below the last entry: that entry
      {1000, 1, 2048},  {16384, 0, 8192},
  };
  for (const auto& c : cases) EXPECT_EQ(view.GetNextZoomStep(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST_F(CoordsTest, ScrollBarsCountForPageViewsEvenWhenHidden) {
  HWND hBar = GetDlgItem(window.hwnd, PKPageView::kScrollBarH);
  HWND vBar = GetDlgItem(window.hwnd, PKPageView::kScrollBarV);
  ShowWindow(hBar, SW_HIDE);
  ShowWindow(vBar, SW_HIDE);
  EXPECT_EQ(view.GetViewRect(1), KxRect(1, 1, 1201, 1001));
  view.navigate = 1;
  // With navigate set, a hidden bar gives its 16 pixels back to the view. Showing the horizontal
  // bar then takes them from the bottom only.
  EXPECT_EQ(view.GetViewRect(1), KxRect(1, 1, 1217, 1017));
  ShowWindow(hBar, SW_SHOW);
  EXPECT_EQ(view.GetViewRect(1), KxRect(1, 1, 1217, 1001));
  // Argument 0 leaves the bars out of the calculation even while one is shown.
  EXPECT_EQ(view.GetViewRect(0), KxRect(1, 1, 1217, 1017));
}

TEST_F(CoordsTest, RulerBandsLieOutsideTheViewRect) {
  EXPECT_EQ(view.IsPointInRulerBand(10, 30, 1), 0);  // rulers hidden
  view.display.rulers = 1;
  const KxRect v = view.GetViewRect(1);
  // The ruler takes 22 pixels, moving the edge from 1 to 23. Its band covers x from 1 to 22, so x
  // = 0 is outside.
  EXPECT_EQ(v.left, 23);
  EXPECT_EQ(v.top, 23);
  EXPECT_EQ(view.IsPointInRulerBand(v.left, v.top + 5, 1), 0);  // inside, near the edge
  EXPECT_EQ(view.IsPointInRulerBand(v.left - 1, v.top + 5, 1), 1);
  EXPECT_EQ(view.IsPointInRulerBand(v.left - 23, v.top + 5, 1), 0);
  EXPECT_EQ(view.IsPointInRulerBand(v.left + 5, v.top - 1, 0), 1);
  // The last argument picks the band, 1 for the left and 0 for the top, so a point in the left
  // band fails the test for the top one.
  EXPECT_EQ(view.IsPointInRulerBand(v.left - 1, v.top + 5, 0), 0);
}

TEST_F(CoordsTest, SaveCenterKeepsThePagePointUnderTheViewCentre) {
  Size(view);
  view.SetScrollX(400);
  view.SetScrollY(300);
  view.SaveCenter();
  const KxPoint centre = view.GetViewCenter(1);
  EXPECT_EQ(view.savedCenter, view.WindowToPagePoint(centre.x, centre.y));
  // The centre is 600 + 400 = 1000 across and 500 + 300 = 800 down on the canvas; less the origin
  // (900, 750) that is (100, 50). The fixed numbers catch an error that the comparison above would
  // share with WindowToPagePoint.
  EXPECT_EQ(view.savedCenter, KxPoint(100, 50));
}

}  // namespace
