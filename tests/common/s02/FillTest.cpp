// Rectangle fills, paint-behind fills and clearing of tiled images.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "KxRect.h"
#include "PixelsTestSupport.h"

using namespace pixels_test;

namespace {

struct FillCase {
  int depth;
  uint32_t colour;
  int erase;
  uint32_t expected;  // GetColor of a filled pixel
};

void PrintTo(const FillCase& c, std::ostream* os) {
  *os << "depth " << c.depth << " colour 0x" << std::hex << c.colour << (c.erase ? " erase" : "");
}

class FillValueTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillValueTest, WritesTheDepthsValueOfTheColour) {
  const FillCase& c = GetParam();
  ImagePtr image = MakeImage(c.depth, 300, 300);
  image->SetClearColor(uint32_t{0x11223344});
  image->RectFill(KxRect(10, 20, 270, 40), c.erase, c.colour);
  EXPECT_EQ(Pixel(*image, 10, 20), c.expected);
  EXPECT_EQ(Pixel(*image, 269, 39), c.expected);  // across the block border
}

INSTANTIATE_TEST_SUITE_P(
    Depths, FillValueTest,
    ::testing::Values(
        // 1-bit: any top bit set in the word gives ink; white with alpha 0 too.
        FillCase{1, 0x00FFFFFF, 0, 1}, FillCase{1, 0x00000000, 0, 0}, FillCase{1, 0xFF000000, 1, 0},
        // 2-bit: alpha up to 128 is transparent, else white or black.
        FillCase{2, 0x80000000, 0, 0}, FillCase{2, 0xFF000000, 0, 3}, FillCase{2, 0xFFFFFFFF, 0, 2},
        FillCase{2, 0xFF000000, 1, 0},
        // 8-bit: the red byte's complement.
        FillCase{8, 0x000000FF, 0, 0}, FillCase{8, 0x00000000, 0, 255}, FillCase{8, 0x00000040, 0, 0xBF},
        FillCase{8, 0x00000000, 1, 0},
        // 16-bit: alpha and luminance (R + 2B + 4G) / 7; erase uses the clear colour.
        FillCase{16, 0x80102030, 0, 0x80000000u + 0x1D * 0x010101u},
        FillCase{16, 0x00000000, 1, 0x11000000u + ((0x44 + 2 * 0x22 + 4 * 0x33) / 7) * 0x010101u},
        // 24-bit: the colour without alpha (read back with alpha byte 0);
        // erase writes the clear colour.
        FillCase{24, 0x80102030, 0, 0x00102030}, FillCase{24, 0, 1, 0x00223344},
        // 32-bit: the whole word; erase writes the clear colour with its alpha.
        FillCase{32, 0x80102030, 0, 0x80102030}, FillCase{32, 0, 1, 0x11223344}));

TEST(FillTest, WholeBlockOfOneBitImageIsOneBytePattern) {
  ImagePtr image = MakeImage(1, 600, 600);
  image->RectFill(KxRect(256, 256, 512, 512), 0, 0xFF000000);
  std::vector<uint8_t> bytes = BlockBytes(*image, 256, 256);
  ASSERT_EQ(bytes.size(), 8192u);
  EXPECT_EQ(std::vector<uint8_t>(8192, 0xFF), bytes);
  image->RectFill(KxRect(256, 256, 512, 512), 1, 0);
  EXPECT_EQ(std::vector<uint8_t>(8192, 0x00), BlockBytes(*image, 256, 256));
  // Neighbouring blocks were not created.
  EXPECT_EQ(image->GetBlockExist(0, 0), 0);
  EXPECT_EQ(image->GetBlockExist(512, 256), 0);
}

TEST(FillTest, OneBitRowSpanKeepsTheBitsAroundIt) {
  ImagePtr image = MakeImage(1, 64, 4);
  SetPixel(*image, 2, 1, 1);
  SetPixel(*image, 21, 1, 1);
  image->RectFill(KxRect(3, 1, 21, 2), 0, 0xFF000000);
  std::vector<uint8_t> bytes = BlockBytes(*image, 0, 0);
  const uint8_t* row = bytes.data() + 32;
  EXPECT_EQ(row[0], 0x3F);  // pixel 2 kept, 3-7 set
  EXPECT_EQ(row[1], 0xFF);  // 8-15 as one byte
  EXPECT_EQ(row[2], 0xFC);  // 16-20 set, 21 kept
  EXPECT_EQ(row[3], 0x00);
  EXPECT_EQ(bytes[0], 0x00);  // the row above is untouched
  EXPECT_EQ(bytes[64], 0x00);

  image->RectFill(KxRect(3, 1, 21, 2), 1, 0);
  bytes = BlockBytes(*image, 0, 0);
  EXPECT_EQ(bytes[32], 0x20);
  EXPECT_EQ(bytes[33], 0x00);
  EXPECT_EQ(bytes[34], 0x04);
}

TEST(FillTest, TwoBitSpanWritesWholeBytesWhereAligned) {
  ImagePtr image = MakeImage(2, 64, 2);
  image->RectFill(KxRect(1, 0, 10, 1), 0, 0xFFFFFFFF);  // white, 2
  std::vector<uint8_t> bytes = BlockBytes(*image, 0, 0);
  EXPECT_EQ(bytes[0], 0x2A);  // pixels 1-3
  EXPECT_EQ(bytes[1], 0xAA);  // pixels 4-7
  EXPECT_EQ(bytes[2], 0xA0);  // pixels 8-9
  EXPECT_EQ(bytes[3], 0x00);
}

TEST(FillTest, ClipsToTheImageAndLeavesBytesPastItsEdgeAlone) {
  ImagePtr image = MakeImage(32, 300, 260);
  image->RectFill(KxRect(-50, -50, 5000, 5000), 0, 0xFF0000FF);
  EXPECT_EQ(Pixel(*image, 299, 259), 0xFF0000FFu);
  EXPECT_EQ(Pixel(*image, 0, 0), 0xFF0000FFu);
  // The block at (256, 256) sticks out past the right and bottom edges: only
  // its pixels inside the image are written, the rest keep the clear colour.
  std::vector<uint8_t> bytes = BlockBytes(*image, 256, 256);
  ASSERT_EQ(bytes.size(), 262144u);
  const uint8_t* inside = &bytes[3 * 1024 + 43 * 4];   // (299, 259)
  const uint8_t* outside = &bytes[3 * 1024 + 44 * 4];  // (300, 259)
  const uint8_t* below = &bytes[4 * 1024 + 0];         // (256, 260)
  EXPECT_EQ(inside[2], 0xFF);
  EXPECT_EQ(outside[0], 0xFF);  // clear colour 0x00FFFFFF
  EXPECT_EQ(outside[3], 0x00);
  EXPECT_EQ(below[3], 0x00);
}

TEST(FillTest, EmptyOrOutsideRectangleCreatesNothing) {
  ImagePtr image = MakeImage(8, 300, 300);
  image->RectFill(KxRect(10, 10, 10, 50), 0, 0);
  image->RectFill(KxRect(400, 0, 500, 100), 0, 0);
  image->RectFill(KxRect(-100, 0, 0, 100), 0, 0, 1);
  for (int index = 0; index < 4; ++index) EXPECT_EQ(image->GetBlockExist(index), 0);
}

TEST(FillTest, RestoresAnEnclosingLocksCursor) {
  ImagePtr image = MakeImage(8, 600, 600);
  KxVOffscreenAutoLock outer(image.get(), 5, 5, 0);
  image->RectFill(KxRect(300, 300, 400, 400), 0, 0);
  EXPECT_EQ(image->GetCursorPosX(), 5);
  EXPECT_EQ(image->GetCursorPosY(), 5);
  EXPECT_EQ(image->GetLockCount(), 1);
  EXPECT_EQ(image->GetCurrentAddress(), nullptr);  // block 0 still absent under the read lock
  image->MoveCursor(350, 350);
  EXPECT_EQ(image->Get8BitColor(), 255);
}

// Paint-behind: an opaque pixel keeps its colour, a clear one takes the colour
// laid over white, (255 x 255) >> 8 = 254 taken off 255 for black.
TEST(FillTest, BlendPaintsBehindThirtyTwoBitPixels) {
  ImagePtr image = MakeImage(32, 16, 1);
  image->SetClearColor(uint32_t{0});
  SetPixel(*image, 1, 0, 0xFFFFFFFF);
  SetPixel(*image, 2, 0, 0x80FFFFFF);  // half covered white
  SetPixel(*image, 3, 0, 0x00123456);  // transparent: counts as white
  image->RectFill(KxRect(0, 0, 4, 1), 0, 0xFF000000, 1);
  EXPECT_EQ(Pixel(*image, 0, 0), 0xFF010101u);
  EXPECT_EQ(Pixel(*image, 1, 0), 0xFFFFFFFFu);
  // k = (127 x 256) >> 8 = 127; 255 - (255 x 127) >> 8 = 129; alpha 255 - 0.
  EXPECT_EQ(Pixel(*image, 2, 0), 0xFF818181u);
  EXPECT_EQ(Pixel(*image, 3, 0), 0xFF010101u);
  EXPECT_EQ(Pixel(*image, 4, 0), 0u);  // outside the rectangle: never written
}

TEST(FillTest, BlendOnOtherDepths) {
  // 16-bit: the colour's luminance as grey.
  ImagePtr grey = MakeImage(16, 4, 1);
  grey->RectFill(KxRect(0, 0, 1, 1), 0, 0xFF000000, 1);
  EXPECT_EQ(Pixel(*grey, 0, 0), 0xFF010101u);
  // 24-bit: white shows the colour fully, black keeps itself.
  ImagePtr rgb = MakeImage(24, 4, 1);
  rgb->RectFill(KxRect(0, 0, 4, 1), 0, 0x00FFFFFF);
  SetPixel(*rgb, 1, 0, 0);
  rgb->RectFill(KxRect(0, 0, 2, 1), 0, 0xFF0000FF, 1);
  EXPECT_EQ(Pixel(*rgb, 0, 0) & 0xFFFFFF, 0x000101FFu);
  EXPECT_EQ(Pixel(*rgb, 1, 0) & 0xFFFFFF, 0u);
  // 1-bit: through the colour words and the 1-bit threshold.
  ImagePtr bits = MakeImage(1, 8, 1);
  bits->RectFill(KxRect(0, 0, 2, 1), 0, 0xFF000000, 1);
  bits->RectFill(KxRect(2, 0, 3, 1), 0, 0x40000000, 1);  // too faint to become ink
  EXPECT_EQ(Pixel(*bits, 0, 0), 1u);
  EXPECT_EQ(Pixel(*bits, 1, 0), 1u);
  EXPECT_EQ(Pixel(*bits, 2, 0), 0u);
  // 8-bit: a blend writes nothing.
  ImagePtr ink = MakeImage(8, 4, 1);
  SetPixel(*ink, 0, 0, 100);
  ink->RectFill(KxRect(0, 0, 4, 1), 0, 0xFF000000, 1);
  EXPECT_EQ(Pixel(*ink, 0, 0), 100u);
  EXPECT_EQ(Pixel(*ink, 1, 0), 0u);
}

TEST(FillTest, ClrRectFreesWholeBlocksAndErasesTheRest) {
  ImagePtr image = MakeImage(8, 300, 300);
  image->RectFill(KxRect(0, 0, 300, 300), 0, 0);
  image->ClrRect(KxRect(0, 0, 300, 300));
  EXPECT_EQ(image->GetBlockExist(0, 0), 0);
  EXPECT_EQ(image->GetBlockExist(256, 0), 1);
  EXPECT_EQ(image->GetBlockExist(0, 256), 1);
  EXPECT_EQ(image->GetBlockExist(256, 256), 1);
  for (int y : {0, 255, 256, 299})
    for (int x : {0, 255, 256, 299}) EXPECT_EQ(Pixel(*image, x, y), 0u) << x << "," << y;
}

TEST(FillTest, ClrRectErasesOnlyTheRectangle) {
  ImagePtr image = MakeImage(24, 600, 300);
  image->RectFill(KxRect(0, 0, 600, 300), 0, 0xFF000000);
  image->ClrRect(KxRect(10, 10, 520, 20));
  EXPECT_EQ(Pixel(*image, 9, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(Pixel(*image, 10, 10) & 0xFFFFFF, 0xFFFFFFu);  // the clear colour
  EXPECT_EQ(Pixel(*image, 519, 19) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(Pixel(*image, 520, 19) & 0xFFFFFF, 0u);
  EXPECT_EQ(Pixel(*image, 10, 20) & 0xFFFFFF, 0u);
  for (int index = 0; index < 6; ++index) EXPECT_EQ(image->GetBlockExist(index), 1);
}

TEST(FillTest, ClrRectKeepsTheBlockUnderAnEnclosingLocksCursor) {
  ImagePtr image = MakeImage(8, 512, 256);
  image->RectFill(KxRect(0, 0, 512, 256), 0, 0);
  KxVOffscreenAutoLock outer(image.get(), 10, 10, 1);
  uint8_t* address = image->GetCurrentAddress();
  ASSERT_NE(address, nullptr);
  image->ClrRect(KxRect(0, 0, 512, 256));
  EXPECT_EQ(image->GetBlockExist(0, 0), 1);   // still locked by the outer lock
  EXPECT_EQ(image->GetBlockExist(256, 0), 0);  // freed
  EXPECT_EQ(image->GetCurrentAddress(), address);
  EXPECT_EQ(*address, 0);  // erased instead of freed
  *address = 7;            // and still the outer lock's to write
  EXPECT_EQ(image->Get8BitColor(), 7);
}

// Rectangles that cut blocks into pieces one pixel or one row wide, that span
// whole block rows, that cover a whole block or reach past the image: the fill
// writes exactly the clipped rectangle, the rest keeps its pixels.
TEST(FillTest, RectanglesOnTheBlockGridMatchThePixelModel) {
  struct DepthCase {
    int depth;
    uint32_t colour, value;  // value: the pixel as it reads back
  };
  const DepthCase depths[] = {{1, 0x00FFFFFF, 1}, {2, 0xFF000000, 3}, {8, 0x00000040, 0xBF},
                              {16, 0x80102030, 0x80000000u + 0x1D * 0x010101u}, {24, 0x80102030, 0x00102030},
                              {32, 0x80102030, 0x80102030}};
  const KxRect rects[] = {KxRect(255, 0, 257, 560), KxRect(0, 255, 600, 257), KxRect(256, 256, 512, 512),
                          KxRect(3, 256, 600, 300),  KxRect(13, 7, 590, 550),  KxRect(-5, -5, 1, 1),
                          KxRect(511, 1, 513, 559),  KxRect(0, 0, 600, 560),  KxRect(254, 511, 517, 513)};
  for (const DepthCase& d : depths) {
    for (const KxRect& rect : rects) {
      SCOPED_TRACE(::testing::Message() << "depth " << d.depth << " rect " << rect.left << "," << rect.top << " - "
                                        << rect.right << "," << rect.bottom);
      ImagePtr image = MakeImage(d.depth, 600, 560);
      image->RectFill(KxRect(0, 0, 600, 560), 1, 0);  // every block made, every pixel the erase value
      std::vector<uint32_t> want = Pixels(*image);
      ASSERT_NE(want[0], d.value);
      for (int y = std::max(0, rect.top); y < std::min(560, rect.bottom); ++y)
        for (int x = std::max(0, rect.left); x < std::min(600, rect.right); ++x) want[y * 600 + x] = d.value;
      image->RectFill(rect, 0, d.colour);
      EXPECT_TRUE(Pixels(*image) == want);
    }
  }
}

}  // namespace
