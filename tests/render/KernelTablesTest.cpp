/*
 * Checks the kernels' lookup tables against literal values, so a changed entry fails here directly
 * instead of as a wrong pixel.
 */
#include "KernelTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace PKTOOL::kernel;

TEST(KernelTables, DitherMatrix) {
  const std::array<int, 16> row0{0, 128, 32, 160, 8, 136, 40, 168, 2, 130, 34, 162, 10, 138, 42, 170};
  const std::array<int, 16> row1{192, 64, 224, 96, 200, 72, 232, 104, 194, 66, 226, 98, 202, 74, 234, 106};
  const std::array<int, 16> row15{255, 127, 223, 95, 247, 119, 215, 87, 253, 125, 221, 93, 245, 117, 213, 85};
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(kDitherMatrix[size_t(c)], row0[size_t(c)]);
    EXPECT_EQ(kDitherMatrix[size_t(16 + c)], row1[size_t(c)]);
    // The matrix is stored row by row, 16 entries each, so row 15 starts at 15 * 16 = 240.
    EXPECT_EQ(kDitherMatrix[size_t(240 + c)], row15[size_t(c)]);
  }
  std::array<uint8_t, 256> sorted = kDitherMatrix;
  std::sort(sorted.begin(), sorted.end());
  // Sorted entries equal to their index prove that each of 0 to 255 occurs exactly once; a
  // duplicate would displace a value.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(sorted[size_t(i)], i);
}

TEST(KernelTables, CountsAndShares) {
  const CountTables& t = countTables();
  EXPECT_EQ(t.coverage4[1], 63);
  EXPECT_EQ(t.coverage4[4], 255);
  // Shares are 255 * second / first index, rounded down: 255 * 15 / 16 = 239.06 gives 239. A zero
  // first index yields 0.
  EXPECT_EQ(t.share16[3][1], 85);
  EXPECT_EQ(t.share16[16][16], 255);
  EXPECT_EQ(t.share16[16][15], 239);
  EXPECT_EQ(t.share16[0][7], 0);
  EXPECT_EQ(t.bits8x255[0xFF], 255 * 8);
  // Each two-bit pixel maps to one mask bit, lowest pair first: 0x0C holds 3 in the second pair,
  // giving 2. Value 2 counts as drawn but not main; 3 counts as both.
  struct { uint8_t byte; int drawn, main; } masks[] = {
      {0x02, 1, 0}, {0x08, 2, 0}, {0xAA, 15, 0}, {0x03, 1, 1}, {0x0C, 2, 2}, {0xFF, 15, 15}};
  for (const auto& m : masks) {
    EXPECT_EQ(t.drawnMask2[m.byte], m.drawn) << int(m.byte);
    EXPECT_EQ(t.mainMask2[m.byte], m.main) << int(m.byte);
  }
}
