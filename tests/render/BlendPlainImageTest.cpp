// Same-size copies into images without coverage.
#include "BlendPlainImage.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace PKTOOL;

TEST(BlendPlainImage, OneBitDestinations) {
  // Offset 3: source pixel 0 (bit 7) lands in bit 4 of the destination byte; ink is ORed.
  const uint8_t first = 0x80;
  uint8_t dst = 0x81;
  Blend1BitToBit1Same(RECT{0, 0, 1, 1}, 3, &dst, &first, 1, 1);
  EXPECT_EQ(dst, 0x91);
  // Source x = 7 with offset 3 is destination x = 10: the second byte, mask 0x20.
  const uint8_t last = 0x01;
  uint8_t wide[2] = {0x00, 0x00};
  Blend1BitToBit1Same(RECT{0, 0, 8, 1}, 3, wide, &last, 2, 1);
  EXPECT_EQ(wide[0], 0x00);
  EXPECT_EQ(wide[1], 0x20);

  // A sub-colour pixel clears the bit beside a main-colour pixel that sets it.
  const uint8_t two = 0xE0;  // 3, 2, 0, 0
  uint8_t b = 0xFF;
  Blend2BitToBit1Same(RECT{0, 0, 4, 1}, 0, &b, &two, 1, 1);
  EXPECT_EQ(b, 0xBF);
  // 126 sets the bit, 127 does not.
  const uint8_t bytes[2] = {126, 127};
  uint8_t out = 0;
  Blend8BitToBit1Same(RECT{0, 0, 2, 1}, 0, &out, bytes, 1, 2);
  EXPECT_EQ(out, 0x80);
}

TEST(BlendPlainImage, TwoBitMergeAndBytes) {
  // The first layer that reaches a pixel decides it.
  uint8_t dst = 0x00;
  const uint8_t front = 0xB0;  // 2, 3, 0, 0
  const uint8_t back = 0xFF;   // 3, 3, 3, 3
  Blend2BitToBit2Same(RECT{0, 0, 4, 1}, 0, &dst, &front, 1, 1);
  EXPECT_EQ(dst, 0xB0);
  Blend2BitToBit2Same(RECT{0, 0, 4, 1}, 0, &dst, &back, 1, 1);
  EXPECT_EQ(dst, 0xBF);
  // Offset 1 moves the pixels one pair to the right.
  uint8_t shifted = 0x00;
  Blend2BitToBit2Same(RECT{0, 0, 2, 1}, 1, &shifted, &front, 1, 1);
  EXPECT_EQ(shifted, 0x2C);

  uint8_t row[4] = {9, 9, 9, 9};
  const uint8_t bits = 0x50;
  Blend1BitToByte8Same(RECT{0, 0, 4, 1}, row, &bits, 4, 1);
  EXPECT_EQ(row[0], 9); EXPECT_EQ(row[1], 0); EXPECT_EQ(row[2], 9); EXPECT_EQ(row[3], 0);
  uint8_t row2[4] = {9, 9, 9, 9};
  const uint8_t px2 = 0xE4;  // 3, 2, 1, 0
  Blend2BitToByte8Same(RECT{0, 0, 4, 1}, row2, &px2, 4, 1);
  EXPECT_EQ(row2[0], 255); EXPECT_EQ(row2[1], 0); EXPECT_EQ(row2[2], 255); EXPECT_EQ(row2[3], 9);
  uint8_t sum = 200;
  const uint8_t add = 100;
  Blend8BitToByte8Same(RECT{0, 0, 1, 1}, &sum, &add, 1, 1);
  EXPECT_EQ(sum, 44);
}
