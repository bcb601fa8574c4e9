// Display bitmap lines: Bresenham stamps and the coverage blend of 32-bit pixels.
#include <gtest/gtest.h>

#include "KxRect.h"
#include "PKBitmap.h"

using PKTOOL::PKBitmap;

TEST(PKBitmap, CoverageBlendFillsOnlyTheRoomLeft) {
  PKBitmap b;
  b.Create(4, 1, 32);
  b.DrawLine(0, 0, 0, 0, 1, 0x80FF0000u, 1);  // empty pixel: takes the colour as it is
  EXPECT_EQ(b.GetPixel(0, 0), 0x80FF0000u);
  b.FillRect(KxRect(1, 0, 2, 1), 0xFF123456u, 0);
  b.DrawLine(1, 0, 1, 0, 1, 0xFF0000FFu, 1);  // fully covered: unchanged
  EXPECT_EQ(b.GetPixel(1, 0), 0xFF123456u);
  b.FillRect(KxRect(2, 0, 3, 1), 0x80FFFFFFu, 0);
  b.DrawLine(2, 0, 2, 0, 1, 0xFF000000u, 1);  // half covered white under opaque black
  // w = (127 x 256) >> 8 = 127; 255 - (255 x 127 >> 8) = 129; alpha 255.
  EXPECT_EQ(b.GetPixel(2, 0), 0xFF818181u);
  b.DrawLine(2, 0, 2, 0, 1, 0x11223344u, 0);  // plain mode overwrites
  EXPECT_EQ(b.GetPixel(2, 0), 0x11223344u);
}

TEST(PKBitmap, LinesStepAlongTheMajorAxisAndClip) {
  PKBitmap b;
  b.Create(8, 8, 24);
  b.DrawLine(-2, 1, 9, 4, 1, 0xFFFFFFFFu, 1);
  int lit = 0;
  for (int x = 0; x < 8; ++x) {
    int inColumn = 0;
    for (int y = 0; y < 8; ++y) inColumn += b.GetPixel(x, y) == 0xFFFFFFFFu;
    EXPECT_EQ(inColumn, 1) << x;  // one pixel per column of an x-major line
    lit += inColumn;
  }
  EXPECT_EQ(lit, 8);
  EXPECT_EQ(b.GetPixel(0, 1) | b.GetPixel(0, 2), 0xFFFFFFFFu);  // starts near row 1
  PKBitmap wide;
  wide.Create(6, 6, 8);
  wide.DrawLine(1, 1, 1, 3, 2, 0xFFFFFFFFu, 0);  // 2 x 2 stamps
  EXPECT_EQ(wide.GetPixel(2, 4), 0xFFFFFFFFu);
  EXPECT_EQ(wide.GetPixel(3, 1), 0xFF000000u);
}
