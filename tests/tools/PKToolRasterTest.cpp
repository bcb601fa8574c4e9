#include <gtest/gtest.h>

#include "KxVOffscreenAutoLock.h"
#include "PKSelectArea.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// What each depth draws for a colour word (0xAABBGGRR), and the dither level
// that decides 1-bit and 2-bit partial densities.
TEST(ResolveDrawColorTable, DepthsAndDensities) {
  struct Case {
    int depth;
    uint32_t color;
    uint32_t pixel, density;
    int dither, level;
  };
  const Case cases[] = {
      {1, 0x00000000u, KxVOffscreen::cbTransmit1Bit, 0, 0, 0},
      {1, 0xFF000000u, KxVOffscreen::cbNotTransmit1Bit, 255, 0, 16},
      {1, 0x80000000u, KxVOffscreen::cbNotTransmit1Bit, 128, 1, 8},
      {1, 0x0F000000u, KxVOffscreen::cbNotTransmit1Bit, 15, 1, 0},
      {2, 0x00FFFFFFu, KxVOffscreen::cbTransmit2Bit, 0, 0, 0},
      {2, 0xFF000000u, KxVOffscreen::cbBlack2Bit, 255, 0, 16},
      {2, 0xFFFFFFFFu, KxVOffscreen::cbWhite2Bit, 255, 0, 16},
      // Grey (R + 4 G + 2 B) / 7 below 127 draws black: blue 255 alone gives 72, black;
      // green 255 alone 145, white.
      {2, 0xC0FF0000u, KxVOffscreen::cbBlack2Bit, 192, 1, 12},
      {2, 0xC000FF00u, KxVOffscreen::cbWhite2Bit, 192, 1, 12},
      // Red and blue weigh 1 and 2: green 120 with blue 255 is 141, white, and with red
      // 255 is 105, black; the weights swapped would give the opposite.
      {2, 0xFFFF7800u, KxVOffscreen::cbWhite2Bit, 255, 0, 16},
      {2, 0xFF0078FFu, KxVOffscreen::cbBlack2Bit, 255, 0, 16},
      {8, 0x7F123456u, 0, 0x7F, 0, 8},
      {32, 0x7F123456u, 0, 0x7F123456u, 0, 16},
  };
  for (const Case& c : cases) {
    uint32_t pixel = 99, density = 99;
    int dither = 99, level = 99;
    ResolveDrawColor(c.depth, c.color, pixel, density, dither, level);
    EXPECT_EQ(pixel, c.pixel) << c.depth << " " << std::hex << c.color;
    EXPECT_EQ(density, c.density) << c.depth << " " << std::hex << c.color;
    EXPECT_EQ(dither, c.dither) << c.depth << " " << std::hex << c.color;
    EXPECT_EQ(level, c.level) << c.depth << " " << std::hex << c.color;
  }
}

class ToolRasterTest : public ToolViewTest {
protected:
  KxVOffscreen* Image(pwtest::TestPageWindow& w) { return w.view.GetCurrentLayer()->GetImage(); }
  int CountSet(KxVOffscreen* image, const KxRect& rect) {
    int n = 0;
    for (uint32_t v : ReadPixels(image, rect)) n += v != 0;
    return n;
  }
  void Square(POINT out[4], int l, int t, int r, int b) {
    out[0] = {l, t};
    out[1] = {r, t};
    out[2] = {r, b};
    out[3] = {l, b};
  }
};

// A changed rectangle grows by 8 pixels only up to the page canvas; one
// wholly outside the page becomes (0, 0, 0, 0).
TEST_F(ToolRasterTest, InflateAndClipToPage) {
  pwtest::TestPageWindow& w = Open();
  stamp.view = &w.view;
  struct Case {
    KxRect in, out;
  };
  for (const Case& c : {Case{KxRect(100, 100, 110, 120), KxRect(92, 92, 118, 128)},
                        Case{KxRect(2, 3, 10, 10), KxRect(0, 0, 18, 18)},
                        Case{KxRect(1195, 1590, 1200, 1600), KxRect(1187, 1582, 1200, 1600)},
                        Case{KxRect(1300, 100, 1400, 200), KxRect(0, 0, 0, 0)},
                        Case{KxRect(-50, -50, -20, -20), KxRect(0, 0, 0, 0)}}) {
    KxRect r = c.in;
    stamp.InflateAndClipToPage(r, nullptr);
    EXPECT_EQ(r, c.out);
  }
}

// A polygon fills the pixels inside it (ends included) at full density; a
// polygon outside the page, and layers that are not raster kinds, are left
// alone.
TEST_F(ToolRasterTest, FillWritesInsideThePageOnly) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  stamp.view = &w.view;
  PKLayer* layer = w.view.GetCurrentLayer();
  POINT square[4];
  Square(square, 10, 20, 19, 29);
  stamp.DrawShapeToRaster(layer, square, 4, 0xFF000000u);
  EXPECT_EQ(CountSet(Image(w), KxRect(0, 0, 64, 64)), 100);
  EXPECT_EQ(ReadPixels(Image(w), KxRect(10, 20, 11, 21))[0], 255u);
  EXPECT_EQ(ReadPixels(Image(w), KxRect(9, 20, 10, 21))[0], 0u);

  Square(square, 1300, 10, 1320, 30);
  stamp.DrawShapeToRaster(layer, square, 4, 0xFF000000u);
  for (uint32_t type : {kLayerVector, kLayerText, kLayerRuler}) {
    layer->SetTypeCode(type);
    Square(square, 100, 100, 120, 120);
    stamp.DrawShapeToRaster(layer, square, 4, 0xFF000000u);
  }
  layer->SetTypeCode(kLayerRaster);
  EXPECT_EQ(CountSet(Image(w), KxRect(0, 0, 1200, 1600)), 100);
}

// Alpha 0 clears 1-bit pixels without dithering; a half alpha sets half of
// every 4 x 4 cell through the ordered dither; full alpha sets them all.
TEST_F(ToolRasterTest, OneBitDensityByDither) {
  pwtest::TestPageWindow& w = OpenWithDepth(1);
  stamp.view = &w.view;
  PKLayer* layer = w.view.GetCurrentLayer();
  POINT square[4];
  Square(square, 0, 0, 15, 15);
  stamp.DrawShapeToRaster(layer, square, 4, 0x80000000u);
  EXPECT_EQ(CountSet(Image(w), KxRect(0, 0, 16, 16)), 16 * 8);
  EXPECT_EQ(CountSet(Image(w), KxRect(0, 0, 4, 4)), 8);
  stamp.DrawShapeToRaster(layer, square, 4, 0xFF000000u);
  EXPECT_EQ(CountSet(Image(w), KxRect(0, 0, 16, 16)), 256);
  Square(square, 4, 4, 7, 7);
  stamp.DrawShapeToRaster(layer, square, 4, 0x00000000u);
  EXPECT_EQ(CountSet(Image(w), KxRect(0, 0, 16, 16)), 256 - 16);
}

// With a selection, only selected pixels are written: a rectangle cuts the
// polygon to its bounds, and a non-rectangular selection is tested pixel by
// pixel.
TEST_F(ToolRasterTest, FillStaysInsideTheSelection) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  stamp.view = &w.view;
  PKPageDocument* page = w.view.GetDocument();
  PKSelectArea* area = page->GetSelectArea();
  ASSERT_NE(area, nullptr);
  area->CreateLayers(nullptr, page, 1200, 1600, 600.0);
  KxVOffscreen* mask = area->GetLayer()->GetImage();
  // A rectangle 20..40 x 20..40 with its corner 20..25 x 20..25 left out.
  mask->RectFill(KxRect(20, 20, 40, 40), 0, 0xFF000000u);
  mask->RectFill(KxRect(20, 20, 25, 25), 0, 0x00000000u);
  area->UpdateBounds(KxRect(20, 20, 40, 40));
  ASSERT_FALSE(area->IsEmpty());
  ASSERT_FALSE(area->IsRectFullySelected());
  const std::vector<uint32_t> selected = ReadPixels(mask, KxRect(0, 0, 64, 64));

  POINT square[4];
  Square(square, 0, 0, 59, 59);
  stamp.DrawShapeToRaster(w.view.GetCurrentLayer(), square, 4, 0xFF000000u);
  const std::vector<uint32_t> drawn = ReadPixels(Image(w), KxRect(0, 0, 64, 64));
  ASSERT_EQ(drawn.size(), selected.size());
  int inside = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i] != 0, selected[i] != 0) << i % 64 << "," << i / 64;
    inside += drawn[i] != 0;
  }
  EXPECT_EQ(inside, 20 * 20 - 5 * 5);
}

}  // namespace
}  // namespace tooltest
