// The millimetre scale of the ruler bands, the transform and frame boxes, the
// mask of a transformed selection and putting the overlay on the screen.
#include "PkImagePool.h"
#include <vector>

#include "KxGdi.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmap.h"
#include "PKGroupLayer.h"
#include "PKSelectArea.h"
#include "PkGdiCanvas.h"
#include "ViewTestSupport.h"

using namespace viewtest;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

class RulerScaleTest : public ViewTest {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    ViewTest::SetUp();
    Size(view);
  }
  // The band position of a length in millimetres from the page origin.
  int At(double mm, int vertical = 0) {
    return view.RulerLengthToWindow(KxLength(mm, KxLength::kUnitMillimeter, 600.0), vertical);
  }
  // Draws the band of the kind into a fresh white canvas.
  void Band(GdiCanvas& canvas, int kind) {
    KxGdi gdi(canvas.dc);
    view.DrawRulerBand(&gdi, 0, 0, canvas.w, canvas.h, kind);
  }
};

TEST_F(RulerScaleTest, LengthsFollowTheZoomFromThePageOrigin) {
  EXPECT_EQ(At(10) - At(0), 236);  // 10 mm at 600 dpi and 100 %
  EXPECT_EQ(At(10, 1) - At(0, 1), 236);
  view.SetZoom(0.5, nullptr, 0);
  EXPECT_EQ(At(10) - At(0), 118);
}

// At 100 % a millimetre is about 24 pixels: the step is 1 mm and every fifth
// tick is labelled with a line across the band.
TEST_F(RulerScaleTest, TopBandAtFullSizeTicksEveryMillimetre) {
  GdiCanvas canvas(2000, 23);
  Band(canvas, 0);
  // The band's frame takes its last row; ticks end just above it.
  const int bottom = canvas.h - 2;
  ASSERT_LT(At(15), canvas.w);
  for (int i = 0; i <= 15; ++i) {
    const int e = At(i);
    EXPECT_EQ(canvas.at(e, bottom), kBlack) << i;
    EXPECT_EQ(canvas.at(e, 1) == kBlack, i % 5 == 0) << i;  // labelled ticks span the band
    if (i % 5) {
      EXPECT_EQ(canvas.at(e, bottom - 2), kBlack) << i;
      EXPECT_EQ(canvas.at(e, bottom - 3), kWhite) << i;
    }
  }
  // Nothing left of the origin for the rightward kind; the leftward kind draws there.
  const int left = At(-1);
  ASSERT_GE(left, 0);
  EXPECT_EQ(canvas.at(left, bottom), kWhite);
  GdiCanvas backward(2000, 23);
  Band(backward, 1);
  EXPECT_EQ(backward.at(left, bottom), kBlack);
  EXPECT_EQ(backward.at(At(1), bottom), kWhite);
}

TEST_F(RulerScaleTest, AtAnEighthTheStepBecomesFiveMillimetres) {
  view.SetZoom(0.125, nullptr, 0);
  GdiCanvas canvas(2000, 23);
  Band(canvas, 0);
  const int bottom = canvas.h - 2;
  EXPECT_EQ(canvas.at(At(5), bottom), kBlack);
  EXPECT_EQ(canvas.at(At(5), 1), kWhite);   // gap of about 15 pixels: every tenth labelled
  EXPECT_EQ(canvas.at(At(50), 1), kBlack);
  EXPECT_EQ(canvas.at(At(2), bottom), kWhite);
}

// At four times a millimetre is about 94 pixels: the step stays 1 mm and
// every second tick is labelled.
TEST_F(RulerScaleTest, AtFourTimesEverySecondTickIsLabelled) {
  view.SetZoom(4.0, nullptr, 0);
  GdiCanvas canvas(3000, 23);
  Band(canvas, 0);
  const int bottom = canvas.h - 2;
  ASSERT_GE(At(0), 0);
  ASSERT_LT(At(6), canvas.w);
  for (int i = 0; i <= 6; ++i) {
    EXPECT_EQ(canvas.at(At(i), bottom), kBlack) << i;
    EXPECT_EQ(canvas.at(At(i), 1) == kBlack, i % 2 == 0) << i;
  }
}

TEST_F(RulerScaleTest, LeftBandAndMirroredTopBand) {
  GdiCanvas left(23, 2000);
  Band(left, 2);
  EXPECT_EQ(left.at(left.w - 2, At(1, 1)), kBlack);
  EXPECT_EQ(left.at(1, At(5, 1)), kBlack);
  EXPECT_EQ(left.at(1, At(1, 1)), kWhite);

  // Mirrored, the top scale counts from the page's right edge.
  view.SetRotation(2, 0, 1, 0);
  GdiCanvas top(3000, 23);
  Band(top, 1);
  const double widthMm = doc.GetPageInfo()->GetPageWidth().GetAsPixel(600.0) / 600.0 * 25.4;
  EXPECT_EQ(top.at(At(widthMm), 1), kBlack);
  EXPECT_EQ(top.at(At(widthMm - 1), top.h - 2), kBlack);
}

TEST_F(RulerScaleTest, TransformBoxDrawnTwiceLeavesTheScreenAsItWas) {
  PKSelectTransformRecord& record = doc.GetSelectArea()->transform;
  record.active = 1;
  record.corners[0] = KxPoint(50, 40);
  record.corners[1] = KxPoint(250, 60);
  record.corners[2] = KxPoint(230, 200);
  record.corners[3] = KxPoint(40, 180);
  record.centre = KxPointD(140.5, 120.25);
  GdiCanvas canvas(1600, 1300, RGB(30, 60, 90));
  KxGdi gdi(canvas.dc);
  const std::vector<uint32_t> before(canvas.bits, canvas.bits + canvas.w * canvas.h);

  view.DrawTransformBox(&gdi);  // no transform shown in the view: nothing
  EXPECT_EQ(std::vector<uint32_t>(canvas.bits, canvas.bits + canvas.w * canvas.h), before);
  view.selectionTransform = 1;
  view.DrawTransformBox(&gdi);
  EXPECT_NE(std::vector<uint32_t>(canvas.bits, canvas.bits + canvas.w * canvas.h), before);
  const KxPoint corner = view.PageToWindowPoint(50, 40);
  EXPECT_NE(canvas.at(corner.x - 4, corner.y), RGB(30, 60, 90));  // the corner's handle
  view.DrawTransformBox(&gdi);
  EXPECT_EQ(std::vector<uint32_t>(canvas.bits, canvas.bits + canvas.w * canvas.h), before);
}

TEST_F(RulerScaleTest, FrameBoxOnlyForAnOpenedPanelBeingTransformed) {
  PKLayer* panel = CreateLayer(kLayerPanel, -1, doc.GetPageInfo());
  panel->SetSize(400, 300);
  // The box is the panel's frame, not its image.
  static_cast<PKGroupLayer*>(panel)->SetPanelRect(KxRect(40, 30, 240, 130));
  doc.GetLayers().InsertLayer(panel, 1, -1);
  view.LoadLayerArray(0);
  view.viewLayers.SetCurrentLayerByPointer(panel, 0, 0);
  GdiCanvas canvas(1600, 1300);
  KxGdi gdi(canvas.dc);
  EXPECT_EQ(view.DrawFrameBox(&gdi), 0);  // cursor kind 0
  EXPECT_EQ(canvas.count(kRed), 0);
  view.cursorKind = 1;
  EXPECT_EQ(view.DrawFrameBox(&gdi), 1);
  const KxPoint topLeft = view.LayerToPagePoint(40, 30, panel);
  const KxPointD w = view.PageToWindowD(topLeft.x, topLeft.y);
  const int x = static_cast<int>(w.x + 0.5), y = static_cast<int>(w.y + 0.5);
  EXPECT_EQ(canvas.at(x, y), kWhite);        // inside the corner's handle
  EXPECT_EQ(canvas.at(x - 4, y - 4), kRed);  // the handle's frame
  EXPECT_EQ(canvas.at(x + 20, y), kRed);     // the box's top edge

  view.viewLayers.SetCurrentLayer(0, 0, 0);
  canvas.clear(kWhite);
  EXPECT_EQ(view.DrawFrameBox(&gdi), 0);
  EXPECT_EQ(canvas.count(kRed), 0);
}

TEST_F(RulerScaleTest, IdentityTransformMaskReproducesTheSelection) {
  PKSelectArea* area = doc.GetSelectArea();
  area->CreateLayers(nullptr, &doc, 1000, 800, 600);
  KxVOffscreen* bits = area->GetLayer()->GetImage();
  {
    KxVOffscreenAutoLock lock(bits, 1);
    for (int y = 100; y < 104; ++y)
      for (int x = 200; x < 210; ++x) {
        bits->MoveCursor(x, y);
        bits->Set1BitColor(1);
      }
  }
  PKSelectTransformRecord identity;
  PKBitmap mask;
  const KxRect rect(195, 98, 215, 106);
  ASSERT_EQ(view.RenderTransformMask(&mask, bits, identity, rect), 1);
  ASSERT_EQ(mask.GetWidth(), rect.Width() + 2);
  ASSERT_EQ(mask.GetHeight(), rect.Height() + 2);
  for (int my = 0; my < mask.GetHeight(); ++my)
    for (int mx = 0; mx < mask.GetWidth(); ++mx) {
      const int x = rect.left - 1 + mx, y = rect.top - 1 + my;
      const bool selected = x >= 200 && x < 210 && y >= 100 && y < 104;
      const uint8_t byte = mask.GetPixels()[my * mask.GetRowBytes() + mx / 8];
      EXPECT_EQ((byte >> (7 - mx % 8)) & 1, selected ? 1 : 0) << x << "," << y;
    }
  // Scaling by two about the rect's corner: each source pixel covers two.
  PKSelectTransformRecord half = identity;
  half.q = 2;
  half.cx = 200;
  half.cy = 100;
  half.tx = 400;
  half.ty = 200;
  ASSERT_EQ(view.RenderTransformMask(&mask, bits, half, KxRect(200, 100, 230, 110)), 1);
  auto bit = [&](int x, int y) {
    const int mx = x - 199, my = y - 99;
    return (mask.GetPixels()[my * mask.GetRowBytes() + mx / 8] >> (7 - mx % 8)) & 1;
  };
  EXPECT_EQ(bit(200, 100), 1);
  EXPECT_EQ(bit(219, 107), 1);
  EXPECT_EQ(bit(220, 100), 0);
  EXPECT_EQ(bit(200, 108), 0);
  half.q = 0;  // no denominator: nothing to draw
  EXPECT_EQ(view.RenderTransformMask(&mask, bits, half, rect), 0);
}

TEST_F(RulerScaleTest, FlushOverlayNeedsADisplayBitmapAndAViewRect) {
  EXPECT_EQ(view.FlushOverlay(nullptr), 0);
  parent.rect = KxRect();
  KxRect r(0, 0, 10, 10);
  EXPECT_EQ(view.FlushOverlay(&r), 0);
}

}  // namespace
