// Segments with a square pen, simple axis-parallel lines, discs and ellipses.
#include <gtest/gtest.h>

#include "ShapesTestSupport.h"

using namespace shapes_test;

namespace {

// Draws thin and wide segments, axis-parallel lines, discs and ellipses into images of several
// depths and compares the pixels with pictures or values worked out by hand. Each test makes its
// own image, draws, then reads back through helpers such as Picture, Pixel and CountSet, so no
// test depends on another. Simple lines, simple segments and CircleFill run inside a
// KxVOffscreenAutoLock that the test holds, in a scope that closes before the results are read.
// The DrawSegment calls and ArcFill are made without one.
constexpr uint32_t kBlack = 0xFF000000;

// The pen extends right and down from the segment's points: end column 10 plus a pen of 3 reaches
// column 12, hence 13 set pixels on rows 0 to 2. Swapping the end points must not shift the hull.
TEST(SegmentTest, WideHorizontalSegmentFillsThePenHullBothWays) {
  for (bool reversed : {false, true}) {
    ImagePtr image = MakeImage(8, 20, 6);
    if (reversed) {
      image->DrawSegment(10, 0, 0, 0, 3, kBlack, 0, 0);
    } else {
      image->DrawSegment(0, 0, 10, 0, 3, kBlack, 0, 0);
    }
    const auto rows = Picture(*image, 14, 4);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(rows[y], "#############.") << "reversed " << reversed;
    EXPECT_EQ(rows[3], "..............");
  }
}

// The ideal line rises 0.4 rows per column: columns 1 to 4 lie at 0.4, 0.8, 1.2 and 1.6, which
// round to rows 0, 1, 1 and 2.
TEST(SegmentTest, OnePixelPenFollowsBresenham) {
  ImagePtr image = MakeImage(8, 8, 4);
  image->DrawSegment(0, 0, 5, 2, 1, kBlack, 0, 0);
  const auto rows = Picture(*image, 7, 3);
  EXPECT_EQ(rows[0], "##.....");
  EXPECT_EQ(rows[1], "..##...");
  EXPECT_EQ(rows[2], "....##.");
}

TEST(SegmentTest, ZeroLengthSegmentWritesItsPixel) {
  ImagePtr image = MakeImage(8, 8, 8);
  image->DrawSegment(3, 4, 3, 4, 1, kBlack, 0, 0);
  EXPECT_EQ(CountSet(*image), 1);
  EXPECT_EQ(Pixel(*image, 3, 4), 255u);
}

// Each group checks the pen's first and last column on its top row and the empty neighbour on
// either side. A width of 8 from column 20 ends at 27; a width of 7 from 17 ends at 23.
TEST(SegmentTest, AngleFitShrinksAndCentresTheDiagonalPen) {
  ImagePtr plain = MakeImage(8, 200, 200);
  plain->DrawSegment(20, 20, 120, 120, 10, kBlack, 0, 1);  // m = 8, drawn from (20, 20)
  EXPECT_EQ(Pixel(*plain, 20, 20), 255u);
  EXPECT_EQ(Pixel(*plain, 27, 20), 255u);
  EXPECT_EQ(Pixel(*plain, 28, 20), 0u);
  EXPECT_EQ(Pixel(*plain, 19, 20), 0u);

  ImagePtr centred = MakeImage(8, 200, 200);
  centred->DrawSegment2(20, 20, 120, 120, 10, kBlack, 0, 1);  // m = 7, moved by -3
  EXPECT_EQ(Pixel(*centred, 17, 17), 255u);
  EXPECT_EQ(Pixel(*centred, 23, 17), 255u);
  EXPECT_EQ(Pixel(*centred, 24, 17), 0u);
  EXPECT_EQ(Pixel(*centred, 16, 17), 0u);
}

TEST(SegmentTest, PaintBehindStampsUnderOpaquePixels) {
  ImagePtr image = MakeImage(32, 10, 10);
  // Must be set before the segment is drawn, as the test is about what the pen leaves alone.
  SetPixel(*image, 2, 1, 0xFF0000FF);  // opaque red
  image->DrawSegment(0, 0, 4, 0, 3, kBlack, 1, 0);
  EXPECT_EQ(Pixel(*image, 2, 1), 0xFF0000FFu);
  // Over transparent white, opaque black ends one step above black.
  EXPECT_EQ(Pixel(*image, 0, 0), 0xFF010101u);
  // Last corner of the hull: end column 4 plus a pen of 3 gives columns 0 to 6, on rows 0 to 2.
  EXPECT_EQ(Pixel(*image, 6, 2), 0xFF010101u);
  EXPECT_EQ(Pixel(*image, 7, 0), 0x00FFFFFFu);  // cleared, untouched
}

TEST(SegmentTest, SegmentsLeavingTheImageAreClipped) {
  ImagePtr image = MakeImage(8, 20, 20);
  image->DrawSegment(-30, 5, 40, 5, 1, kBlack, 0, 0);
  image->DrawSegment(-30, -30, 50, 50, 4, kBlack, 0, 0);
  image->DrawSegment(-30, 10, 40, 10, 3, kBlack, 1, 0);
  EXPECT_EQ(Picture(*image, 20, 20)[5], "####################");
  EXPECT_EQ(Pixel(*image, 19, 19), 255u);
}

TEST(SimpleLineTest, LinesCoverTheImageBlockByBlock) {
  ImagePtr image = MakeImage(8, 300, 256);
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    image->DrawSimpleLine(0, 7, kBlack);
    image->DrawSimpleLine(1, 299, kBlack);
  }
  // The row has 300 pixels and the column 256; they share (299, 7), which counts once.
  EXPECT_EQ(CountSet(*image), 300 + 256 - 1);
  EXPECT_EQ(Pixel(*image, 299, 7), 255u);
  EXPECT_EQ(Pixel(*image, 299, 255), 255u);
  // The block beyond column 299 holds nothing past the image.
  const std::vector<uint8_t> bytes = BlockBytes(*image, 256, 7);
  // Blocks are 256 pixels wide, so image column 299 is byte 299 - 256 = 43 of its row in the
  // second block.
  EXPECT_EQ(bytes[7 * 256 + 43], 255);
  EXPECT_EQ(bytes[7 * 256 + 44], 0);
}

TEST(SimpleLineTest, SegmentsSplitAtBlocksAndStayInside) {
  ImagePtr image = MakeImage(1, 600, 600);
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    // Length 0 draws nothing; the next call starts at the same place with length 20 and sets
    // columns 250 to 269.
    image->DrawSimpleSegment(0, 3, 250, 0, kBlack);
    image->DrawSimpleSegment(0, 3, 250, 20, kBlack);
    image->DrawSimpleSegment(1, 10, 590, 100, kBlack);  // runs past the bottom
    image->DrawSimpleSegment(1, 700, 0, 10, kBlack);    // column outside
  }
  // The vertical segment adds only rows 590 to 599, although its length is 100, and the one at
  // column 700 adds nothing.
  EXPECT_EQ(CountSet(*image), 20 + 10);
  EXPECT_EQ(Pixel(*image, 255, 3), 1u);
  EXPECT_EQ(Pixel(*image, 269, 3), 1u);
  EXPECT_EQ(Pixel(*image, 270, 3), 0u);
  EXPECT_EQ(Pixel(*image, 10, 599), 1u);
}

TEST(SimpleLineTest, TwoBitValueFollowsLuminanceAndAlpha) {
  const struct {
    uint32_t colour;
    uint32_t expected;
  } cases[] = {{0xFF7F7F7F, 2}, {0xFF7E7E7E, 3}, {0x7F000000, 0}};
  for (const auto& c : cases) {
    ImagePtr image = MakeImage(2, 8, 2);
    // A non-zero start value shows that the colour with alpha 0x7F really writes 0 instead of
    // skipping the pixel.
    SetPixel(*image, 4, 0, 3);
    {
      KxVOffscreenAutoLock lock(image.get(), 1);
      image->DrawSimpleLine(0, 0, c.colour);
    }
    EXPECT_EQ(Pixel(*image, 4, 0), c.expected) << std::hex << c.colour;
  }
}

// Diameter 0 still sets one pixel, and 1 to 3 span one pixel more than the diameter, while 4 and 5
// span exactly the diameter. The blank last row of each picture catches a disc that runs too far
// down.
TEST(CircleTest, SmallAndFiveDiameterDiscs) {
  const struct {
    int diameter;
    std::vector<std::string> rows;
  } cases[] = {
      {0, {"#....", ".....", "....."}},
      {1, {"##...", "##...", "....."}},
      {2, {".#...", "###..", ".#...", "....."}},
      {3, {".##..", "####.", "####.", ".##..", "....."}},
      {4, {"####.", "####.", "####.", "####.", "....."}},
      {5, {".###.", "#####", "#####", "#####", ".###.", "....."}},
  };
  for (const auto& c : cases) {
    ImagePtr image = MakeImage(8, 10, 10);
    {
      KxVOffscreenAutoLock lock(image.get(), 1);
      image->CircleFill(0, 0, c.diameter, kBlack, 0, nullptr, POINT{0, 0}, nullptr, nullptr);
    }
    EXPECT_EQ(Picture(*image, 5, static_cast<int>(c.rows.size())), c.rows) << "diameter " << c.diameter;
  }
}

TEST(CircleTest, ClipStartsTheDiscWhilePatternFollowsImageRows) {
  ImagePtr image = MakeImage(8, 20, 20);
  // Row r & 3 == 2 writes only column & 3 == 0; other rows nothing.
  uint8_t pattern[16] = {};
  // Index 8 is row 2, column 0 of a 4 x 4 pattern stored row by row.
  pattern[8] = 1;
  const RECT clip = {0, 6, 20, 20};
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    image->CircleFill(0, 4, 8, kBlack, 0, nullptr, POINT{0, 0}, &clip, pattern);
  }
  const auto rows = Picture(*image, 10, 12);
  EXPECT_EQ(rows[5], "..........");
  // 6 & 3 and 10 & 3 are both 2, so these rows get marks at columns 0 and 4. A pattern counted
  // from the clip's top would mark row 8 instead.
  EXPECT_EQ(rows[6], "#...#.....");
  EXPECT_EQ(rows[10], "#...#.....");
  EXPECT_EQ(rows[7], "..........");
}

// Right and bottom are inclusive: 0 to 10 gives 11 columns and 11 rows. The image is one pixel
// larger each way, so an overrun would show.
TEST(ArcTest, RadiusFiveDisc) {
  ImagePtr image = MakeImage(8, 12, 12);
  image->ArcFill(0, 0, 10, 10, 0x00000000, nullptr);  // red 0: full density
  const auto rows = Picture(*image, 12, 12);
  EXPECT_EQ(rows[0], "..#######...");
  EXPECT_EQ(rows[1], ".#########..");
  for (int y = 2; y <= 8; ++y) EXPECT_EQ(rows[y], "###########.");
  EXPECT_EQ(rows[9], ".#########..");
  EXPECT_EQ(rows[10], "..#######...");
  EXPECT_EQ(rows[11], "............");
}

TEST(ArcTest, DegenerateAndOutsideRectangles) {
  ImagePtr image = MakeImage(8, 300, 300);
  image->ArcFill(400, 400, 500, 500, 0, nullptr);
  image->ArcFill(5, 5, 5, 20, 0, nullptr);
  // Has to come before the next fills, which create blocks; it shows that a rectangle outside the
  // image or of zero width allocates none.
  EXPECT_TRUE(ExistingBlocks(*image).empty());
  image->ArcFill(7, 2, 8, 12, 0, nullptr);  // one column wide: column 7, rows 2-12
  image->ArcFill(50, 50, 51, 51, 0, nullptr);
  // A width of 1 sets the left column only, yet rows 2 to 12 count both ends, giving 11 pixels.
  // The 1 x 1 rectangle adds a single one.
  EXPECT_EQ(CountSet(*image), 11 + 1);
  EXPECT_EQ(Pixel(*image, 7, 12), 255u);
  EXPECT_EQ(Pixel(*image, 50, 50), 255u);
}

TEST(ArcTest, WideEllipseAndClip) {
  ImagePtr image = MakeImage(1, 40, 20);
  const RECT clip = {0, 0, 15, 20};
  image->ArcFill(0, 0, 30, 10, 0xFF000000, &clip);
  const auto rows = Picture(*image, 32, 11);
  // The clip's right edge is exclusive, so column 14 is the last one set even on the ellipse's
  // widest row.
  EXPECT_EQ(rows[5], "###############.................");
  EXPECT_EQ(rows[0].substr(15), ".................");
  EXPECT_EQ(rows[0][14], '#');
  EXPECT_EQ(rows[10][14], '#');
}

}  // namespace
