// The blur runs on a page's layer: an 8-bit Gaussian run equals the engine's
// run with the range in pixels, a 1-bit layer is blurred as 255s and dithered
// back, a 2-bit layer keeps black ink black, and pixels outside a partial
// selection keep their values.
#include <gtest/gtest.h>

#include "../model/selection/SelectionFixture.h"
#include "KxLength.h"
#include "PKSharpOffBlur.h"
#include "FilterTestImages.h"

namespace seltest {

namespace {

using filtertest::Fill;
using filtertest::Get;

using SharpOffBlur = SelectionTest;

TEST_F(SharpOffBlur, GaussianRunMatchesTheEngineWithTheRangeInPixels) {
  std::unique_ptr<PKLayer> layer = Raster(kWidth, kHeight, 8, 600.0), copy = Raster(kWidth, kHeight, 8, 600.0);
  for (PKLayer* l : {layer.get(), copy.get()}) {
    Fill(l->GetImage(), KxRect(200, 200, 260, 240), 230);
    Fill(l->GetImage(), KxRect(230, 210, 235, 300), 90);
  }
  PKSharpOffBlur blur(doc.get());
  blur.blurRange = 0.5;
  ASSERT_EQ(blur.PrepareBuffers(layer.get()), 1);
  ASSERT_EQ(blur.RunBlur(-1), 1);
  const int pixels = KxLength(0.5, KxLength::kUnitMillimeter).GetAsPixel(600.0);
  EXPECT_EQ(pixels, 12);
  PKGaussBlurWork work;
  RECT extent{};
  copy->GetImage()->GetExtentRect(extent);
  ASSERT_EQ(work.Run(copy->GetImage(), KxRect(extent), pixels * 0.5), 1);
  for (int y = 180; y < 320; y += 3)
    for (int x = 180; x < 280; x += 3)
      ASSERT_EQ(Get(layer->GetImage(), x, y), Get(copy->GetImage(), x, y)) << x << "," << y;
  EXPECT_GT(Get(layer->GetImage(), 196, 220), 0);  // blurred beyond the square
}

TEST_F(SharpOffBlur, OneAndTwoBitLayersAreBlurredAndDitheredBack) {
  std::unique_ptr<PKLayer> one = Raster(kWidth, kHeight, 1, 600.0);
  Fill(one->GetImage(), KxRect(100, 100, 140, 140), 1);
  PKSharpOffBlur blur(doc.get());
  blur.boxMode = 1;
  ASSERT_EQ(blur.PrepareBuffers(one.get()), 1);
  ASSERT_EQ(blur.RunBlur(4), 1);
  EXPECT_EQ(Get(one->GetImage(), 120, 120), 1);
  EXPECT_EQ(Get(one->GetImage(), 90, 90), 0);
  // Along the edge the 5 x 5 mean falls to 3/5 of full ink: some drawn, some not.
  int drawn = 0;
  for (int y = 105; y < 135; ++y) drawn += Get(one->GetImage(), 139, y);
  EXPECT_GT(drawn, 5);
  EXPECT_LT(drawn, 30);

  std::unique_ptr<PKLayer> two = Raster(kWidth, kHeight, 2, 600.0);
  Fill(two->GetImage(), KxRect(100, 100, 140, 140), KxVOffscreen::cbBlack2Bit);
  ASSERT_EQ(blur.PrepareBuffers(two.get()), 1);
  ASSERT_EQ(blur.RunBlur(1), 1);
  EXPECT_EQ(Get(two->GetImage(), 120, 120), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(Get(two->GetImage(), 90, 90), 0);
}

TEST_F(SharpOffBlur, PixelsOutsideAPartialSelectionKeepTheirValues) {
  std::unique_ptr<PKLayer> layer = Raster(kWidth, kHeight, 8, 600.0);
  Fill(layer->GetImage(), KxRect(100, 100, 200, 200), 200);
  Fill(layer->GetImage(), KxRect(150, 100, 151, 200), 0);
  // An L shape inside the square: (180, 180) lies in its bounds, not in it.
  Set(KxRect(120, 120, 190, 150));
  Set(KxRect(120, 150, 140, 190));
  PKSharpOffBlur blur(doc.get());
  blur.boxMode = 1;
  ASSERT_EQ(blur.PrepareBuffers(layer.get()), 1);
  ASSERT_EQ(blur.RunBlur(4), 1);
  EXPECT_EQ(Get(layer->GetImage(), 150, 130), 200 * 20 / 25);  // the blank column, blurred
  EXPECT_EQ(Get(layer->GetImage(), 150, 170), 0);              // outside: kept
  EXPECT_EQ(Get(layer->GetImage(), 180, 180), 200);
  EXPECT_EQ(Get(layer->GetImage(), 150, 195), 0);
}

// With a selection the blur reads the layer around its area: the area grown by
// 512 on a side where more than that lies beyond it, else by 256, else to the
// image's edge (on the left and top: by 256 from 256 on, to 0 below it). The
// converted image holds what was read.
TEST_F(SharpOffBlur, TheSelectedAreaIsReadGrownBy512Or256OrToTheEdge) {
  struct Case {
    int width, height;
    KxRect selection, read;
  } cases[] = {
      {2000, 1200, KxRect(530, 10, 560, 20), KxRect(18, 0, 1072, 532)},
      {2000, 1200, KxRect(300, 300, 310, 310), KxRect(44, 44, 822, 822)},
      {700, 560, KxRect(300, 300, 310, 310), KxRect(44, 44, 566, 560)},
      {600, 500, KxRect(255, 256, 300, 350), KxRect(0, 0, 556, 500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::unique_ptr<PKLayer> layer = Raster(c.width, c.height, 8, 600.0);
    Fill(layer->GetImage(), KxRect(0, 0, c.width, c.height), 200);
    Image()->RectFill(KxRect(0, 0, kWidth, kHeight), 0, 0u);
    Set(c.selection);
    ASSERT_EQ(Bounds(), c.selection);
    PKSharpOffBlur blur(doc.get());
    ASSERT_EQ(blur.PrepareBuffers(layer.get()), 1);
    EXPECT_EQ(blur.GetArea(), c.selection);
    KxVOffscreen* read = blur.GetConvertedImage();
    ASSERT_NE(read, nullptr);
    const int y = (c.selection.top + c.selection.bottom) / 2, x = (c.selection.left + c.selection.right) / 2;
    EXPECT_EQ(Get(read, c.read.left, y), 200);
    EXPECT_EQ(Get(read, c.read.right - 1, y), 200);
    EXPECT_EQ(Get(read, x, c.read.top), 200);
    EXPECT_EQ(Get(read, x, c.read.bottom - 1), 200);
    if (c.read.left > 0) { EXPECT_EQ(Get(read, c.read.left - 1, y), 0); }
    if (c.read.right < c.width) { EXPECT_EQ(Get(read, c.read.right, y), 0); }
    if (c.read.top > 0) { EXPECT_EQ(Get(read, x, c.read.top - 1), 0); }
    if (c.read.bottom < c.height) { EXPECT_EQ(Get(read, x, c.read.bottom), 0); }
  }
}

}  // namespace

}  // namespace seltest
