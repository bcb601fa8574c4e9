// Colour+coverage kernels against the worked examples of their rules.
#include "BlendMask8.h"
#include "BlendRgb32.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

using namespace PKTOOL;

namespace {

using Pixel = std::array<uint8_t, 4>;  // blue, green, red, coverage
constexpr Pixel kFresh{255, 255, 255, 0};
constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;
uint32_t word(int a, uint32_t rgb) { return (uint32_t(a) << 24) | rgb; }

// One destination pixel drawn from a same-size source of the given bytes.
Pixel same1(uint8_t bits, uint32_t c, Pixel p = kFresh, uint8_t mask = 0, bool overMask = false) {
  const RECT rc{0, 0, 1, 1};
  if (overMask) Blend1BitToRgb32SameOverMask(rc, p.data(), &mask, &bits, 4, 1, 1, c);
  else Blend1BitToRgb32Same(rc, p.data(), &bits, 4, 1, c);
  return p;
}

// One destination pixel of a reduced kernel over an n x n cell of the given source rows.
template <class Fn>
Pixel reduced(int n, const std::vector<uint8_t>& src, int stride, Fn fn, Pixel p = kFresh) {
  const RECT rc{0, 0, n, n};
  fn(rc, p.data(), src.data(), 4, stride);
  return p;
}

}  // namespace

TEST(BlendRgb32, BlendStepExamples) {
  EXPECT_EQ(same1(0x80, word(255, kBlack)), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(same1(0x80, word(255, kBlack), Pixel{10, 20, 30, 255}), (Pixel{10, 20, 30, 255}));
  // Partial blend with m = 128: u = 128, bytes 255 - (255 x 128 >> 8) = 128, coverage 129.
  uint8_t d = 128;
  Pixel p = kFresh;
  Blend8BitToRgb32Same(RECT{0, 0, 1, 1}, p.data(), &d, 4, 1, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{128, 128, 128, 129}));
  // Over an odd mask byte black ink keeps white and covers it; white ink blackens.
  EXPECT_EQ(same1(0x80, word(255, kBlack), kFresh, 1, true), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(same1(0x80, word(255, kWhite), kFresh, 1, true), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(same1(0x80, word(255, kBlack), kFresh, 2, true), (Pixel{0, 0, 0, 255}));
  // Opacity byte 0: colour unchanged, coverage rises to 1.
  EXPECT_EQ(same1(0x80, word(0, kBlack)), (Pixel{255, 255, 255, 1}));
  // The colour itself on a fresh pixel: red 0xCC, green 0x66, blue 0x33.
  EXPECT_EQ(same1(0x80, word(255, 0x3366CC)), (Pixel{0x33, 0x66, 0xCC, 255}));
}

TEST(BlendRgb32, OneBitReducedSamples) {
  // 1/2, one pixel of four, a = 255: s = 63, m = 63, u = 63 -> 193, coverage 64.
  auto half = [](const RECT& rc, uint8_t* dp, const uint8_t* s, int ds, int ss) {
    Blend1BitToRgb32Half(rc, dp, s, ds, ss, word(255, kBlack));
  };
  EXPECT_EQ(reduced(2, {0x80, 0x00}, 1, half), (Pixel{193, 193, 193, 64}));
  // 1/32: a full box is the full blend; one pixel of 1024 gives s = 0.
  std::vector<uint8_t> full(32 * 4, 0xFF), one(32 * 4, 0);
  one[0] = 0x80;
  auto th = [](uint32_t c) {
    return [c](const RECT& rc, uint8_t* dp, const uint8_t* s, int ds, int ss) {
      Blend1BitToRgb32ThirtySecond(rc, dp, s, ds, ss, c);
    };
  };
  EXPECT_EQ(reduced(32, full, 4, th(word(255, kBlack))), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(reduced(32, one, 4, th(word(255, kBlack))), kFresh);
  // Opacity byte 0 draws nothing at reduced steps: m = (1 x s) >> 8 = 0.
  EXPECT_EQ(reduced(32, full, 4, th(word(0, kBlack))), kFresh);
  // Fewer source rows than the step: nothing.
  Pixel p = kFresh;
  Blend1BitToRgb32Quarter(RECT{0, 0, 4, 3}, p.data(), full.data(), 4, 4, word(255, kBlack));
  EXPECT_EQ(p, kFresh);
}

TEST(BlendRgb32, SolidAndMagnifyOverMask) {
  std::vector<uint8_t> one(32 * 4, 0);
  one[4 * 17 + 3] = 0x01;  // a single set pixel in the box
  auto solid = [](uint32_t c) {
    return [c](const RECT& rc, uint8_t* dp, const uint8_t* s, int ds, int ss) {
      Blend1BitSolidToRgb32ThirtySecond(rc, dp, s, ds, ss, c);
    };
  };
  EXPECT_EQ(reduced(32, one, 4, solid(word(0, kBlack))), (Pixel{0, 0, 0, 255}));
  // Over the mask a reversed area takes the inverse of the layer colour.
  Pixel p = kFresh;
  const uint8_t src[2] = {0x40, 0x00}, mask = 1;
  Blend1BitSolidToRgb32HalfOverMask(RECT{0, 0, 2, 2}, p.data(), &mask, src, 4, 1, 1,
                                    word(128, kBlack));
  EXPECT_EQ(p, (Pixel{255, 255, 255, 255}));
  // At 1/4 a partial column at the right edge is not drawn.
  p = kFresh;
  const uint8_t ink[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  Blend1BitSolidToRgb32Quarter(RECT{0, 0, 3, 4}, p.data(), ink, 4, 1, word(255, kBlack));
  EXPECT_EQ(p, kFresh);

  // Magnify over mask, a = 128: u = 128 -> 128 each, coverage 129; a = 255 writes the colour.
  const uint8_t bit = 0x80, even = 0;
  p = kFresh;
  Blend1BitToRgb32MagnifyOverMask(RECT{0, 0, 1, 1}, p.data(), &even, &bit, 4, 1, 1,
                                  word(128, kBlack), 2, 0);
  EXPECT_EQ(p, (Pixel{128, 128, 128, 129}));
  p = kFresh;
  Blend1BitToRgb32MagnifyOverMask(RECT{0, 0, 1, 1}, p.data(), &even, &bit, 4, 1, 1,
                                  word(255, 0x3366CC), 2, 0);
  EXPECT_EQ(p, (Pixel{0x33, 0x66, 0xCC, 255}));
}

TEST(BlendRgb32, MagnifyPhases) {
  // n = 4 from x = 6: the first source pixel covers two columns, the next four.
  std::vector<uint8_t> dst(8 * 4);
  for (int i = 0; i < 8; ++i) dst[size_t(4 * i + 3)] = 0, dst[size_t(4 * i)] = dst[size_t(4 * i + 1)] = dst[size_t(4 * i + 2)] = 255;
  const uint8_t src = 0x40;  // source pixel 0 clear, 1 set
  Blend1BitToRgb32Magnify(RECT{6, 0, 14, 1}, dst.data(), &src, 32, 1, word(255, kBlack), 4, 0);
  const int expectCov[8] = {0, 0, 255, 255, 255, 255, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dst[size_t(4 * i + 3)], expectCov[i]) << i;
}

TEST(BlendRgb32, TwoBitExamples) {
  const RECT px{0, 0, 1, 1};
  // Same size, aM = 255, aS = 0: main pixels partial at m = 255 (1 on white), sub pixels stay.
  Pixel p = kFresh, q = kFresh;
  uint8_t mainPx = 0xC0, subPx = 0x80;
  Blend2BitToRgb32Same(px, p.data(), &mainPx, 4, 1, word(255, kBlack), word(0, kWhite));
  Blend2BitToRgb32Same(px, q.data(), &subPx, 4, 1, word(255, kBlack), word(0, kWhite));
  EXPECT_EQ(p, (Pixel{1, 1, 1, 255}));
  EXPECT_EQ(q, kFresh);
  // 1/2 with two main and two sub, both opaque: F = (129 x 255 >> 8) + 0 = 128, full blend.
  const uint8_t mixed[2] = {0xE0, 0xE0};  // 3, 2 in each row
  p = kFresh;
  Blend2BitToRgb32Half(RECT{0, 0, 2, 2}, p.data(), mixed, 4, 1, word(255, kBlack), word(255, kWhite));
  EXPECT_EQ(p, (Pixel{127, 127, 127, 255}));
  // 1/4, four main pixels of sixteen, aM = 255: cv = 63, s = 63, partial.
  const uint8_t four[4] = {0xFF, 0x00, 0x00, 0x00};
  p = kFresh;
  Blend2BitToRgb32Quarter(RECT{0, 0, 4, 4}, p.data(), four, 4, 1, word(255, kBlack), word(255, kWhite));
  EXPECT_EQ(p, (Pixel{193, 193, 193, 64}));
  // 1/8, a full box of sub pixels: opaque colours take the short cut, opacity 100 the partial
  // blend with s = 100.
  std::vector<uint8_t> sub(8 * 2, 0xAA);
  p = kFresh;
  Blend2BitToRgb32Eighth(RECT{0, 0, 8, 8}, p.data(), sub.data(), 4, 2, word(255, kWhite), word(255, kBlack));
  EXPECT_EQ(p, (Pixel{0, 0, 0, 255}));
  p = kFresh;
  Blend2BitToRgb32Eighth(RECT{0, 0, 8, 8}, p.data(), sub.data(), 4, 2, word(100, kWhite), word(100, kBlack));
  const int u = (255 * 101) >> 8;
  const uint8_t v = uint8_t(255 - ((255 * u) >> 8));
  EXPECT_EQ(p, (Pixel{v, v, v, uint8_t(255 - ((155 * 255) >> 8))}));
  // Undrawn values 0 and 1 leave the destination alone.
  std::vector<uint8_t> empty(8 * 2, 0x55);
  p = kFresh;
  Blend2BitToRgb32Eighth(RECT{0, 0, 8, 8}, p.data(), empty.data(), 4, 2, word(255, kBlack), word(255, kWhite));
  EXPECT_EQ(p, kFresh);
}

TEST(BlendRgb32, InkDensityThresholdAndDither) {
  const RECT px{0, 0, 1, 1};
  struct Row { int a; uint8_t d; Pixel expect; } rows[] = {
      {0, 255, kFresh},                     // m = 1 x 255 >> 8 = 0
      {255, 255, Pixel{0, 0, 0, 255}},      // full blend
      {254, 255, Pixel{2, 2, 2, 255}},      // m = 254, partial
  };
  for (const Row& r : rows) {
    Pixel p = kFresh;
    Blend8BitToRgb32Same(px, p.data(), &r.d, 4, 1, word(r.a, kBlack));
    EXPECT_EQ(p, r.expect) << r.a;
  }
  // 1/32, one full-ink pixel: d = 0; 1/2 one full-ink pixel: d = 63.
  std::vector<uint8_t> box(32 * 32, 0);
  box[0] = 255;
  Pixel p = kFresh;
  Blend8BitToRgb32ThirtySecond(RECT{0, 0, 32, 32}, p.data(), box.data(), 4, 32, word(255, kBlack));
  EXPECT_EQ(p, kFresh);
  Blend8BitToRgb32Half(RECT{0, 0, 2, 2}, p.data(), box.data(), 4, 32, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{193, 193, 193, 64}));

  // Threshold: equal is off; opacity 0 draws only in the a + 1 members.
  uint8_t v127 = 127, v128 = 128, mask = 0;
  p = kFresh;
  Blend8BitThresholdToRgb32Same(px, p.data(), &v127, 4, 1, word(255, kBlack), 127);
  EXPECT_EQ(p, kFresh);
  Blend8BitThresholdToRgb32Same(px, p.data(), &v128, 4, 1, word(0, kBlack), 127);
  EXPECT_EQ(p, kFresh);
  Blend8BitThresholdToRgb32Magnify(px, p.data(), &v128, 4, 1, word(0, kBlack), 2, 127);
  EXPECT_EQ(p, (Pixel{255, 255, 255, 2}));
  p = kFresh;
  Blend8BitThresholdToRgb32SameOverMask(px, p.data(), &mask, &v128, 4, 1, 1, word(0, kBlack), 127);
  EXPECT_EQ(p, (Pixel{255, 255, 255, 2}));
  // Opacity 254: magnify (a + 1) takes the full blend, plain same (a) the partial one.
  p = kFresh;
  Blend8BitThresholdToRgb32Magnify(px, p.data(), &v128, 4, 1, word(254, kBlack), 2, 127);
  EXPECT_EQ(p, (Pixel{0, 0, 0, 255}));
  p = kFresh;
  Blend8BitThresholdToRgb32Same(px, p.data(), &v128, 4, 1, word(254, kBlack), 127);
  EXPECT_EQ(p, (Pixel{2, 2, 2, 255}));
  // 1/16, 128 on pixels of 256 give d = 127: only the over-mask kernel draws at t = 127.
  std::vector<uint8_t> half16(16 * 16, 0);
  for (int i = 0; i < 128; ++i) half16[size_t(i)] = 200;
  Pixel plainP = kFresh, maskP = kFresh;
  std::vector<uint8_t> m16(1, 0);
  Blend8BitThresholdToRgb32Sixteenth(RECT{0, 0, 16, 16}, plainP.data(), half16.data(), 4, 16, word(255, kBlack), 127);
  Blend8BitThresholdToRgb32SixteenthOverMask(RECT{0, 0, 16, 16}, maskP.data(), m16.data(), half16.data(), 4, 1, 16, word(255, kBlack), 127);
  EXPECT_EQ(plainP, kFresh);
  EXPECT_EQ(maskP[3], 255 - ((128 * 255) >> 8));
}

TEST(BlendRgb32, DitherPatterns) {
  // Same size, a = 255, uniform 128: the 129 cells with entries up to 128 are inked fully.
  std::vector<uint8_t> src(16 * 16, 128), dst(16 * 16 * 4);
  auto freshAll = [&] {
    for (size_t i = 0; i < dst.size(); i += 4) dst[i] = dst[i + 1] = dst[i + 2] = 255, dst[i + 3] = 0;
  };
  auto inked = [&] {
    int n = 0;
    for (size_t i = 0; i < dst.size(); i += 4) {
      if (dst[i + 3] == 0) continue;
      EXPECT_EQ(dst[i], 0);
      ++n;
    }
    return n;
  };
  freshAll();
  Blend8BitDitherToRgb32Same(RECT{0, 0, 16, 16}, dst.data(), src.data(), 64, 16, word(255, kBlack));
  EXPECT_EQ(inked(), 129);
  // The pattern follows the layer's pixels: the same area cut at (5, 3) inks the same cells.
  std::vector<uint8_t> big(32 * 32, 128), dst2(32 * 32 * 4);
  for (size_t i = 0; i < dst2.size(); i += 4) dst2[i] = dst2[i + 1] = dst2[i + 2] = 255, dst2[i + 3] = 0;
  Blend8BitDitherToRgb32Same(RECT{0, 0, 5, 32}, dst2.data(), big.data(), 128, 32, word(255, kBlack));
  Blend8BitDitherToRgb32Same(RECT{5, 0, 32, 32}, dst2.data() + 20, big.data() + 5, 128, 32, word(255, kBlack));
  freshAll();
  Blend8BitDitherToRgb32Same(RECT{16, 16, 32, 32}, dst.data(), big.data(), 64, 32, word(255, kBlack));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(dst2[size_t(((y + 16) * 32 + x + 16) * 4 + 3)], dst[size_t((y * 16 + x) * 4 + 3)]);
  // 1/2, box average 255 at opacity 127: m = 127, 128 of 256 cells inked.
  std::vector<uint8_t> ink(32 * 32, 255);
  freshAll();
  Blend8BitDitherToRgb32Half(RECT{0, 0, 32, 32}, dst.data(), ink.data(), 64, 32, word(127, kBlack));
  EXPECT_EQ(inked(), 128);
  // 255 is always inked, 0 never.
  uint8_t full = 255, none = 0;
  Pixel p = kFresh;
  Blend8BitDitherToRgb32Same(RECT{1, 0, 2, 1}, p.data(), &full, 4, 1, word(255, kBlack));
  EXPECT_EQ(p, (Pixel{0, 0, 0, 255}));
  p = kFresh;
  Blend8BitDitherToRgb32Same(RECT{0, 0, 1, 1}, p.data(), &none, 4, 1, word(255, kBlack));
  EXPECT_EQ(p, kFresh);
}

TEST(BlendRgb32, ImagesWithAlpha) {
  // 16-bit, 1/2: one opaque black pixel and three transparent white ones, a = 255.
  const uint8_t g16[8] = {255, 0, 0, 255, 0, 255, 0, 255};  // rows of two pixels: (A, G)
  Pixel p = kFresh;
  Blend16BitToRgb32Half(RECT{0, 0, 2, 2}, p.data(), g16, 4, 4, word(255, kBlack), 0);
  EXPECT_EQ(p, (Pixel{193, 193, 193, 64}));
  p = kFresh;
  Blend16BitToRgb32Half(RECT{0, 0, 2, 2}, p.data(), g16, 4, 4, word(255, kBlack), 1);
  EXPECT_EQ(p, (Pixel{192, 192, 192, 64}));
  const uint8_t clear16[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  p = kFresh;
  Blend16BitToRgb32Half(RECT{0, 0, 2, 2}, p.data(), clear16, 4, 4, word(255, kBlack), 1);
  EXPECT_EQ(p, kFresh);

  // 32-bit, 1/2: one opaque red pixel and three zero pixels.
  const uint8_t c32[16] = {0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  p = kFresh;
  Blend32BitToRgb32Half(RECT{0, 0, 2, 2}, p.data(), c32, 4, 8, word(255, kBlack), 0);
  EXPECT_EQ(p, (Pixel{1, 1, 255, 255}));
  p = kFresh;
  Blend32BitToRgb32Half(RECT{0, 0, 2, 2}, p.data(), c32, 4, 8, word(255, kBlack), 1);
  EXPECT_EQ(p, (Pixel{1, 1, 64, 64}));
  // A transparent pixel never draws at same size, whatever its colour bytes.
  const uint8_t t32[4] = {10, 20, 30, 0};
  p = kFresh;
  Blend32BitToRgb32Same(RECT{0, 0, 1, 1}, p.data(), t32, 4, 4, word(255, kBlack), 1);
  EXPECT_EQ(p, kFresh);
  // Magnified and same-size drawing give the same pixel for every source pixel.
  const uint8_t g[2] = {100, 40};
  for (int flag = 0; flag < 2; ++flag) {
    Pixel a{200, 200, 200, 30}, b = a;
    Blend16BitToRgb32Same(RECT{0, 0, 1, 1}, a.data(), g, 4, 2, word(200, kBlack), flag);
    Blend16BitToRgb32Magnify(RECT{0, 0, 1, 1}, b.data(), g, 4, 2, word(200, kBlack), 4, flag);
    EXPECT_EQ(a, b);
  }
}

TEST(BlendMask8, CountsReverseLayers) {
  const uint8_t bit = 0x80;
  uint8_t m = 0;
  Blend1BitToMask8Same(RECT{0, 0, 1, 1}, &m, &bit, 1, 1, 0, 1);
  Blend1BitToMask8Same(RECT{0, 0, 1, 1}, &m, &bit, 1, 1, 0, 1);
  EXPECT_EQ(m, 2);
  m = 0;
  for (int i = 0; i < 256; ++i) Blend1BitToMask8Magnify(RECT{0, 0, 1, 1}, &m, &bit, 1, 1, 0, 2, 0, 1);
  EXPECT_EQ(m, 0);
  // 1/32: four set pixels leave the mask, five raise it.
  std::vector<uint8_t> box(32 * 4, 0);
  box[0] = 0xF0;
  m = 0;
  Blend1BitToMask8ThirtySecond(RECT{0, 0, 32, 32}, &m, box.data(), 1, 4, 0, 1);
  EXPECT_EQ(m, 0);
  box[4] = 0x80;
  Blend1BitToMask8ThirtySecond(RECT{0, 0, 32, 32}, &m, box.data(), 1, 4, 0, 1);
  EXPECT_EQ(m, 1);
}
