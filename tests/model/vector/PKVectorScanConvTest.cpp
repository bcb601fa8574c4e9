/*
 * Checks polygon filling by drawing small shapes into small images and comparing the pixels. Conv
 * supplies an initialised converter, FillPolygon or FillPolygons writes into the image and reports
 * the changed rectangle, and Picture turns the image into rows of text that can be compared or
 * counted. The cases cover edge rules, input without area, overlapping outlines, dither patterns,
 * erasing and clipping.
 */
#include "PKVectorScanConv.h"

#include <gtest/gtest.h>

#include <cmath>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PkImage.h"

using namespace PKTOOL;

namespace {

// '#' for a written pixel, '.' for an untouched one, row by row.
std::vector<std::string> Picture(KxVOffscreen& image) {
  // The lock is held until the function returns, so it spans each read. A pixel counts as written
  // when its colour is not 0, which is why the solid fills here use 0xFF000000.
  std::vector<std::string> rows;
  KxVOffscreenAutoLock lock(&image, 0);
  for (int y = 0; y < image.GetHeight(); ++y) {
    std::string row;
    for (int x = 0; x < image.GetWidth(); ++x) {
      image.MoveCursor(x, y);
      row += image.GetColor() ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

int CountSet(KxVOffscreen& image) {
  int n = 0;
  for (auto& row : Picture(image))
    for (char c : row) n += c == '#';
  return n;
}

struct Conv : PKVectorScanConv {
  Conv() { Initialize(); }
};

}  // namespace

TEST(PKVectorScanConv, TriangleRowsTakeTheirSpanAtTheLowerBoundary) {
  auto image = PkNewImage(8, 14, 14);
  Conv conv;
  // Outlines are closed by repeating the first point, so a triangle takes four points. The
  // hypotenuse is x + y = 11: row 0 is cut at y = 1 and fills x 0 to 10, row 9 is cut at y = 10
  // and fills 0 to 1, and row 10 would be cut at 11, below the shape.
  const float tri[] = {0.5f, 0.5f, 10.5f, 0.5f, 0.5f, 10.5f, 0.5f, 0.5f};
  RECT changed;
  ASSERT_TRUE(conv.FillPolygon(image.get(), tri, 4, 0xFF000000u, 0, &changed, nullptr, POINT{0, 0}, nullptr));
  auto pic = Picture(*image);
  for (int y = 0; y < 14; ++y) {
    // Row y ends where the hypotenuse crosses y + 1: x = 10 - y (inclusive).
    std::string want = y <= 9 ? std::string(11 - y, '#') + std::string(3 + y, '.') : std::string(14, '.');
    EXPECT_EQ(pic[y], want) << "row " << y;
  }
  EXPECT_EQ(changed.left, 0);
  EXPECT_EQ(changed.top, 0);
  // The changed rectangle includes its right and bottom edges: 10 is the last written column, not
  // one past it.
  EXPECT_EQ(changed.right, 10);
  EXPECT_EQ(changed.bottom, 9);
}

TEST(PKVectorScanConv, DegenerateInputWritesNothing) {
  auto image = PkNewImage(8, 8, 8);
  Conv conv;
  const float flat[] = {1, 3, 6, 3, 4, 3, 1, 3};
  RECT changed;
  EXPECT_FALSE(conv.FillPolygon(image.get(), flat, 4, 0xFF000000u, 0, &changed, nullptr, POINT{0, 0}, nullptr));
  // Nothing written is reported as an inverted rectangle, so callers must compare the sides before
  // using it.
  EXPECT_GT(changed.left, changed.right);
  const float two[] = {1, 1, 6, 6};
  EXPECT_FALSE(conv.FillPolygon(image.get(), two, 2, 0xFF000000u, 0, &changed, nullptr, POINT{0, 0}, nullptr));
  const float nan[] = {1, 1, std::nanf(""), 6, 6, 6, 1, 1};
  // The return value is left open for a point that is not a number; what counts is that no pixel
  // is set at the end.
  conv.FillPolygon(image.get(), nan, 4, 0xFF000000u, 0, &changed, nullptr, POINT{0, 0}, nullptr);
  PKVectorScanConv idle;  // not initialised
  const float sq[] = {0, 0, 4, 0, 4, 4, 0, 4, 0, 0};
  EXPECT_FALSE(idle.FillPolygon(image.get(), sq, 5, 0xFF000000u, 0, &changed, nullptr, POINT{0, 0}, nullptr));
  EXPECT_EQ(CountSet(*image), 0);
}

TEST(PKVectorScanConv, OverlapOfTwoSquaresStaysEmpty) {
  auto image = PkNewImage(8, 12, 12);
  Conv conv;
  const float a[] = {0, 0, 8, 0, 8, 8, 0, 8, 0, 0};
  const float b[] = {4, 4, 12, 4, 12, 12, 4, 12, 4, 4};
  const float* lists[] = {a, b};
  const int counts[] = {5, 5};
  RECT changed;
  // Both outlines go into one call so that their edges are paired together. Row 5 crosses edges at
  // 0, 4, 8 and 12, which gives the spans 0 to 4 and 8 to 12 with both ends included, so columns 5
  // to 7 stay empty.
  ASSERT_TRUE(conv.FillPolygons(image.get(), lists, counts, 2, 0xFF000000u, 0, &changed, nullptr, POINT{0, 0},
                                nullptr));
  auto pic = Picture(*image);
  EXPECT_EQ(pic[1], "#########...");
  EXPECT_EQ(pic[5], "#####...####");  // the overlap between the inner edges stays out
  EXPECT_EQ(pic[10], "....########");
}

TEST(PKVectorScanConv, DitherPatternsFollowAlpha) {
  struct Case { uint32_t alpha; int cells; };
  for (Case c : {Case{128, 8}, Case{255, 16}, Case{0, 0}, Case{16, 1}}) {
    // A new image for each case keeps the counts from adding up. Alpha 128 sets 8 of the 16 cells,
    // so 32 of the 64 pixels.
    auto image = PkNewImage(8, 8, 8);
    Conv conv;
    const float sq[] = {0, 0, 8, 0, 8, 8, 0, 8, 0, 0};
    RECT changed;
    conv.FillPolygon(image.get(), sq, 5, (c.alpha << 24), 0x10, &changed, nullptr, POINT{0, 0}, nullptr);
    // 8 x 8 pixels hold four copies of the 4 x 4 pattern.
    EXPECT_EQ(CountSet(*image), 4 * c.cells) << c.alpha;
  }
  const uint8_t* half = PKVectorScanConv::DitherPattern(8);
  // Rank 8 and below: a checkerboard.
  const uint8_t want[16] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1};
  EXPECT_TRUE(std::equal(half, half + 16, want));
}

TEST(PKVectorScanConv, EraseClearsAndClipsThatMissKeepTheImage) {
  auto image = PkNewImage(8, 10, 10);
  Conv conv;
  const float sq[] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
  RECT changed;
  const RECT away{20, 20, 30, 30};
  conv.FillPolygon(image.get(), sq, 5, 0xFF000000u, 0, &changed, nullptr, POINT{0, 0}, &away);
  EXPECT_EQ(CountSet(*image), 100);  // a clip that misses leaves the image rectangle
  const float inner[] = {2, 2, 5, 2, 5, 5, 2, 5, 2, 2};
  const RECT part{0, 0, 4, 10};
  // With 0x20 the fill clears pixels. The square covers columns 2 to 5, but the clip's right side
  // of 4 is exclusive, so columns 2 and 3 are cleared and the inclusive changed.right is 3.
  conv.FillPolygon(image.get(), inner, 5, 0xFF000000u, 0x20, &changed, nullptr, POINT{0, 0}, &part);
  auto pic = Picture(*image);
  EXPECT_EQ(pic[3], "##..######");
  EXPECT_EQ(changed.right, 3);
}
