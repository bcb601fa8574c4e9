// Grey+coverage kernels against the worked examples of their rules.
#include "BlendGray16.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

using namespace PKTOOL;

namespace {

using Pixel = std::array<uint8_t, 2>;  // coverage, grey
constexpr Pixel kFresh{0, 255};
constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;
uint32_t word(int a, uint32_t rgb) { return (uint32_t(a) << 24) | rgb; }
const RECT kOne{0, 0, 1, 1};

}  // namespace

TEST(BlendGray16, OneBitKernels) {
  const uint8_t bit = 0x80, odd = 1;
  Pixel p = kFresh;
  Blend1BitToGray16Same(kOne, p.data(), &bit, 2, 1, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{255, 0}));
  // Magnify at 254: the general blend, grey 2, coverage 255.
  p = kFresh;
  Blend1BitToGray16Magnify(kOne, p.data(), &bit, 2, 1, word(254, kBlack), 2, 0);
  EXPECT_EQ(p, (Pixel{255, 2}));
  // Over an odd mask byte white ink blackens, black ink whitens and covers.
  p = kFresh;
  Blend1BitToGray16MagnifyOverMask(kOne, p.data(), &odd, &bit, 2, 1, 1, word(255, kWhite), 4, 0);
  EXPECT_EQ(p, (Pixel{255, 0}));
  p = kFresh;
  Blend1BitToGray16SameOverMask(kOne, p.data(), &odd, &bit, 2, 1, 1, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{255, 255}));
  // A covered pixel stays covered and unchanged under an opaque layer below it.
  p = Pixel{255, 77};
  Blend1BitToGray16Magnify(kOne, p.data(), &bit, 2, 1, word(255, kBlack), 2, 0);
  EXPECT_EQ(p, (Pixel{255, 77}));

  // 1/2, two of four bits at 255: a = 127.
  const uint8_t two[2] = {0xC0, 0x00};
  p = kFresh;
  Blend1BitToGray16Half(RECT{0, 0, 2, 2}, p.data(), two, 2, 1, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{128, 129}));
  // A full cell at 255: 1/2 keeps the general blend (grey 1), 1/8 takes the opaque one.
  const uint8_t full2[2] = {0xC0, 0xC0};
  p = kFresh;
  Blend1BitToGray16Half(RECT{0, 0, 2, 2}, p.data(), full2, 2, 1, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{255, 1}));
  std::vector<uint8_t> full8(8, 0xFF);
  p = kFresh;
  Blend1BitToGray16Eighth(RECT{0, 0, 8, 8}, p.data(), full8.data(), 2, 1, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{255, 0}));
  // Empty rectangle or fewer rows than the step: nothing.
  p = kFresh;
  Blend1BitToGray16Eighth(RECT{0, 0, 8, 7}, p.data(), full8.data(), 2, 1, word(255, kBlack));
  Blend1BitToGray16Same(RECT{0, 0, 0, 1}, p.data(), &bit, 2, 1, word(255, kBlack));
  EXPECT_EQ(p, kFresh);
}

TEST(BlendGray16, SolidKernels) {
  // One set pixel inks like a full box, whatever the opacity byte; 1/2 and 1/4 weigh by 255.
  const uint8_t one[2] = {0x40, 0x00};
  Pixel p = kFresh;
  Blend1BitSolidToGray16Half(RECT{0, 0, 2, 2}, p.data(), one, 2, 1, word(0, kBlack));
  EXPECT_EQ(p, (Pixel{255, 1}));
  std::vector<uint8_t> box(8, 0);
  box[5] = 0x02;
  p = kFresh;
  Blend1BitSolidToGray16Eighth(RECT{0, 0, 8, 8}, p.data(), box.data(), 2, 1, word(0, kBlack));
  EXPECT_EQ(p, (Pixel{255, 0}));
  const uint8_t odd = 1;
  p = kFresh;
  Blend1BitSolidToGray16EighthOverMask(RECT{0, 0, 8, 8}, p.data(), &odd, box.data(), 2, 1, 1, word(0, kBlack));
  EXPECT_EQ(p, (Pixel{255, 255}));
}

TEST(BlendGray16, TwoBitKernels) {
  // 1/2, two main and two sub pixels, black and white at full opacity: grey 129.
  const uint8_t mixed[2] = {0xE0, 0xE0};
  Pixel p = kFresh;
  Blend2BitToGray16Half(RECT{0, 0, 2, 2}, p.data(), mixed, 2, 1, word(255, kBlack), word(255, kWhite));
  EXPECT_EQ(p, (Pixel{255, 129}));
  // Sub pixels with the sub colour off draw nothing.
  std::vector<uint8_t> sub(8 * 2, 0xAA);
  p = kFresh;
  Blend2BitToGray16Eighth(RECT{0, 0, 8, 8}, p.data(), sub.data(), 2, 2, word(255, kBlack), word(0, kWhite));
  EXPECT_EQ(p, kFresh);
  // Only the sub colour on: magnify over the mask takes the opaque pass (grey 0 for black),
  // same size over the mask the general blend at 255 (grey 1).
  const uint8_t subPx = 0x80, even = 0;
  p = kFresh;
  Blend2BitToGray16MagnifyOverMask(kOne, p.data(), &even, &subPx, 2, 1, 1, word(0, kWhite), word(255, kBlack), 2, 0);
  EXPECT_EQ(p, (Pixel{255, 0}));
  p = kFresh;
  Blend2BitToGray16SameOverMask(kOne, p.data(), &even, &subPx, 2, 1, 1, word(0, kWhite), word(255, kBlack));
  EXPECT_EQ(p, (Pixel{255, 1}));
  // A full 8 x 8 cell of main pixels at 255 subtracts (256 - c) km >> 8 from a covered pixel.
  std::vector<uint8_t> mainCell(8 * 2, 0xFF);
  p = Pixel{100, 200};
  Blend2BitToGray16Eighth(RECT{0, 0, 8, 8}, p.data(), mainCell.data(), 2, 2, word(255, kBlack), word(255, kWhite));
  EXPECT_EQ(p, (Pixel{255, uint8_t(200 - ((156 * 255) >> 8))}));
}

TEST(BlendGray16, EightBitThresholdDither) {
  const uint8_t t127 = 127, odd = 1;
  Pixel p = kFresh;
  Blend8BitThresholdToGray16Same(kOne, p.data(), &t127, 2, 1, word(255, kBlack), 127);
  EXPECT_EQ(p, kFresh);
  // Plain magnify draws a zero strength (a source of 1 at opacity 0) and raises coverage;
  // the over-mask magnify skips it.
  const uint8_t low = 1;
  Blend8BitToGray16Magnify(kOne, p.data(), &low, 2, 1, word(0, kBlack), 2);
  EXPECT_EQ(p, (Pixel{1, 255}));
  p = kFresh;
  Blend8BitToGray16MagnifyOverMask(kOne, p.data(), &odd, &low, 2, 1, 1, word(0, kBlack), 2);
  EXPECT_EQ(p, kFresh);
  // 8-bit grey kernels never take the opaque blend: full ink at 255 leaves 1.
  const uint8_t full = 255;
  p = kFresh;
  Blend8BitToGray16Same(kOne, p.data(), &full, 2, 1, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{255, 1}));
  // Dither: 255 always drawn at a > 0, 0 never; over the mask at 255 the opaque blend.
  const uint8_t zero = 0;
  p = kFresh;
  Blend8BitDitherToGray16Same(RECT{3, 7, 4, 8}, p.data(), &zero, 2, 1, word(255, kBlack));
  EXPECT_EQ(p, kFresh);
  Blend8BitDitherToGray16Same(RECT{3, 7, 4, 8}, p.data(), &full, 2, 1, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{255, 1}));
  p = kFresh;
  const uint8_t even = 0;
  Blend8BitDitherToGray16SameOverMask(RECT{3, 7, 4, 8}, p.data(), &even, &full, 2, 1, 1, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{255, 0}));
  // Reduced dither rows count down from the rectangle's height: 256 rows at 1/4 give matrix
  // rows 0, 15, 14, ... A uniform column at m just below each entry shows it.
  std::vector<uint8_t> src(256 * 4, 255);
  std::vector<uint8_t> dst(64 * 2);
  for (size_t i = 0; i < dst.size(); i += 2) dst[i] = 0, dst[i + 1] = 255;
  Blend8BitDitherToGray16Quarter(RECT{0, 0, 4, 256}, dst.data(), src.data(), 2, 4, word(1, kBlack));
  // m = 2 x 255 >> 8 = 1: inked only where the column-0 entry of the row is 0 or 1 (row 0).
  for (int r = 0; r < 64; ++r) EXPECT_EQ(dst[size_t(2 * r)], r % 16 == 0 ? 255 : 0) << r;
}

TEST(BlendGray16, ImagesWithAlpha) {
  // 16-bit (255, 0) at 255 on a fresh pixel: grey 1 with either flag.
  const uint8_t opaqueBlack[2] = {255, 0}, halfBlack[2] = {128, 0};
  for (int flag = 0; flag < 2; ++flag) {
    Pixel p = kFresh;
    Blend16BitToGray16Same(kOne, p.data(), opaqueBlack, 2, 2, word(255, kBlack), flag);
    EXPECT_EQ(p, (Pixel{255, 1}));
  }
  // (128, 0): flag set subtracts at the full layer alpha (grey 1), flag clear at a = 128.
  Pixel p = kFresh;
  Blend16BitToGray16Same(kOne, p.data(), halfBlack, 2, 2, word(255, kBlack), 1);
  EXPECT_EQ(p, (Pixel{129, 1}));
  p = kFresh;
  Blend16BitToGray16Same(kOne, p.data(), halfBlack, 2, 2, word(255, kBlack), 0);
  EXPECT_EQ(p, (Pixel{129, 128}));
  // 1/2 cell, one covered black pixel and three empty white ones: flag set lightens the ink.
  const uint8_t cell[8] = {255, 0, 0, 255, 0, 255, 0, 255};
  Pixel clear = kFresh, set = kFresh;
  Blend16BitToGray16Half(RECT{0, 0, 2, 2}, clear.data(), cell, 2, 4, word(255, kBlack), 0);
  Blend16BitToGray16Half(RECT{0, 0, 2, 2}, set.data(), cell, 2, 4, word(255, kBlack), 1);
  EXPECT_EQ(clear, (Pixel{64, 193}));
  EXPECT_EQ(set, (Pixel{64, 192}));

  // 32-bit: pure red, flag clear, 255: grey 36, u = 255 -> 37, coverage 255.
  const uint8_t red[4] = {0, 0, 255, 255}, transparent[4] = {9, 9, 9, 0};
  p = kFresh;
  Blend32BitToGray16Same(kOne, p.data(), red, 2, 4, word(255, kBlack), 0);
  EXPECT_EQ(p, (Pixel{255, 37}));
  p = kFresh;
  Blend32BitToGray16Magnify(kOne, p.data(), transparent, 2, 4, word(255, kBlack), 2, 1);
  EXPECT_EQ(p, kFresh);
  // Flag set, 1/32 of 1024 opaque pixels at 255: s = 255.
  std::vector<uint8_t> opaque(32 * 32 * 4, 0);
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  p = kFresh;
  Blend32BitToGray16ThirtySecond(RECT{0, 0, 32, 32}, p.data(), opaque.data(), 2, 128, word(255, kBlack), 1);
  EXPECT_EQ(p, (Pixel{255, 1}));
  // Flag clear, 1/2, one opaque red pixel: s = 255, the means those of the red pixel.
  const uint8_t redCell[16] = {0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  p = kFresh;
  Blend32BitToGray16Half(RECT{0, 0, 2, 2}, p.data(), redCell, 2, 8, word(255, kBlack), 0);
  EXPECT_EQ(p, (Pixel{255, 37}));

  // 24-bit: opaque pixels at a = 255; the cell grey is (2 sum b + 4 sum g + sum r) / (7 n n).
  const uint8_t white24[12] = {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0};
  p = kFresh;
  Blend24BitToGray16Half(RECT{0, 0, 2, 2}, p.data(), white24, 2, 6, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{255, uint8_t(255 - ((128 * 255) >> 8))}));
}
