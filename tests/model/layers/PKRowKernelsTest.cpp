// Row kernels of the display bitmap, reached through PKBitmap::StretchTo: the conversion of
// every depth pair, the sampling of reductions, the repetition pattern and phase of
// enlargements under clipping, and bytes outside the written rectangle left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "PKBitmap.h"
#include "PKRowKernels.h"

using PKTOOL::PKBitmap;

namespace {

// The bytes of pixel (x, y) in memory order as one word (1-bit: the bit).
uint32_t Raw(const PKBitmap& b, int x, int y) {
  const uint8_t* row = b.GetPixels() + ptrdiff_t(y) * b.GetRowBytes();
  switch (b.GetDepth()) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 8: return row[x];
    case 16: return row[2 * x] | row[2 * x + 1] << 8;
    case 24: return row[3 * x] | row[3 * x + 1] << 8 | uint32_t(row[3 * x + 2]) << 16;
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

void SetRaw(PKBitmap& b, int x, int y, uint32_t v) {
  uint8_t* row = b.GetPixels() + ptrdiff_t(y) * b.GetRowBytes();
  switch (b.GetDepth()) {
    case 1: {
      const uint8_t bit = uint8_t(0x80u >> (x & 7));
      row[x >> 3] = uint8_t(v & 1 ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      break;
    }
    case 8: row[x] = uint8_t(v); break;
    case 16: row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8); break;
    case 24: row[3 * x] = uint8_t(v), row[3 * x + 1] = uint8_t(v >> 8), row[3 * x + 2] = uint8_t(v >> 16); break;
    default: std::memcpy(row + 4 * x, &v, 4); break;
  }
}

void Fill(PKBitmap& b, uint8_t byte) {
  std::memset(b.GetPixels(), byte, size_t(b.GetRowBytes()) * size_t(b.GetHeight()));
}

// A source whose pixel (x, y) differs from its neighbours, so a wrong sample shows.
void Pattern(PKBitmap& b, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x) SetRaw(b, x, y, rng());
}

const int kPairs[][2] = {{1, 1},   {1, 8},   {1, 16},  {1, 24},  {1, 32},  {8, 8},   {8, 16},  {8, 24},
                         {8, 32},  {16, 16}, {16, 24}, {16, 32}, {24, 24}, {24, 32}, {32, 24}, {32, 32}};

// The pixel table: source pixel (memory-order word) -> destination pixel.
uint32_t Expected(int s, int d, uint32_t v) {
  const uint32_t grey16 = (v >> 8) & 0xFF, cov16 = v & 0xFF;
  switch (s * 100 + d) {
    case 101: return v & 1;
    case 108: return v & 1 ? 255 : 0;
    case 116: return v & 1 ? 0x00FF : 0xFF00;
    case 124: return v & 1 ? 0xFFFFFF : 0;
    case 132: return v & 1 ? 0xFFFFFFFFu : 0xFF000000u;
    case 808: return v & 0xFF;
    case 816: return v & 0xFF;
    case 824: return (v & 0xFF) * 0x010101u;
    case 832: return (v & 0xFF) * 0x010101u | 0xFF000000u;
    case 1616: return v & 0xFFFF;
    case 1624: return grey16 * 0x010101u;
    case 1632: return grey16 * 0x010101u | cov16 << 24;
    case 2424: return v & 0xFFFFFF;
    case 2432: return (v & 0xFFFFFF) | 0xFF000000u;
    case 3224: return v & 0xFFFFFF;
    default: return v;
  }
}

}  // namespace

// Same size, reduction and enlargement all convert by the table; a seeded sweep over sizes
// checks every destination pixel against the sampling rule: source floor(j sw / dw) for
// enlargement, whole steps plus the remainder accumulator for reduction.
TEST(PKRowKernels, EveryPairConvertsAndSamplesByTheRule) {
  std::mt19937 rng(18);
  for (const auto& pair : kPairs) {
    const int s = pair[0], d = pair[1];
    ASSERT_NE(PKTOOL::PKFindRowKernels(s, d), nullptr) << s << "->" << d;
    for (int round = 0; round < 12; ++round) {
      const int sw = 1 + int(rng() % 23), sh = 1 + int(rng() % 9);
      const int mode = round % 3;  // same, reduce, enlarge
      const int dw = mode == 0 ? sw : mode == 1 ? 1 + int(rng() % sw) : sw + int(rng() % 20);
      const int dh = mode == 0 ? sh : mode == 1 ? 1 + int(rng() % sh) : sh + int(rng() % 9);
      const bool reduce = mode == 1;
      PKBitmap src, dst;
      src.Create(sw + 5, sh + 3, s);
      dst.Create(dw + 7, dh + 2, d);
      Pattern(src, rng());
      Fill(dst, 0x5A);
      ASSERT_EQ(src.StretchTo(&dst, 3, 1, dw, dh, 2, 1, sw, sh), 1);
      for (int j = 0; j < dh; ++j) {
        int sy;
        if (dw == sw && dh == sh) {
          sy = j;
        } else if (reduce) {
          const int rem = sh % dh;
          sy = j * (sh / dh) + (j * rem == 0 ? 0 : (j * rem - 1) / dh);
        } else {
          sy = j * sh / dh;
        }
        for (int i = 0; i < dw; ++i) {
          int sx;
          if (dw == sw && dh == sh) {
            sx = i;
          } else if (reduce) {
            const int rem = sw % dw;
            sx = i * (sw / dw) + (i * rem == 0 ? 0 : (i * rem - 1) / dw);
          } else {
            sx = i * sw / dw;
          }
          ASSERT_EQ(Raw(dst, 3 + i, 1 + j), Expected(s, d, Raw(src, 2 + sx, 1 + sy)))
              << s << "->" << d << " " << sw << "x" << sh << " to " << dw << "x" << dh << " at " << i << "," << j;
        }
      }
    }
  }
}

TEST(PKRowKernels, ReductionSamplesWithoutAveraging) {
  PKBitmap src, dst;
  src.Create(3, 1, 8);
  src.GetPixels()[0] = 10, src.GetPixels()[1] = 20, src.GetPixels()[2] = 30;
  dst.Create(2, 1, 8);
  EXPECT_EQ(src.StretchTo(&dst, 0, 0, 2, 1, 0, 0, 3, 1), 1);
  EXPECT_EQ(dst.GetPixels()[0], 10);
  EXPECT_EQ(dst.GetPixels()[1], 20);
  EXPECT_EQ(src.StretchTo(&dst, 0, 0, 1, 1, 0, 0, 3, 1), 1);
  EXPECT_EQ(dst.GetPixels()[0], 10);
}

// Doubling repeats every pixel exactly twice (the first pixel is not shown three times).
TEST(PKRowKernels, EnlargementRepeatsEvenly) {
  PKBitmap src, dst;
  src.Create(2, 1, 8);
  src.GetPixels()[0] = 1, src.GetPixels()[1] = 2;
  dst.Create(4, 2, 8);
  EXPECT_EQ(src.StretchTo(&dst, 0, 0, 4, 2, 0, 0, 2, 1), 1);
  const uint8_t* p = dst.GetPixels();
  EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{1, 1, 2, 2}));
  const uint8_t* q = p + dst.GetRowBytes();
  EXPECT_EQ(std::vector<int>(q, q + 4), (std::vector<int>{1, 1, 2, 2}));
}

// A rectangle that starts left of or above the bitmap keeps the unclipped pattern: compare it
// with the same request drawn whole into a larger bitmap.
TEST(PKRowKernels, ClippedEnlargementKeepsThePattern) {
  for (const auto& pair : kPairs) {
    const int s = pair[0], d = pair[1];
    for (int clip = 1; clip < 9; ++clip) {
      PKBitmap src, whole, clipped;
      src.Create(5, 3, s);
      Pattern(src, uint32_t(clip * 31 + s));
      whole.Create(40, 20, d);
      clipped.Create(40, 20, d);
      Fill(whole, 0), Fill(clipped, 0);
      ASSERT_EQ(src.StretchTo(&whole, 0, 0, 13, 7, 0, 0, 5, 3), 1);
      ASSERT_EQ(src.StretchTo(&clipped, -clip, -(clip % 5), 13, 7, 0, 0, 5, 3), 1);
      for (int y = 0; y < 7 - clip % 5; ++y)
        for (int x = 0; x < 13 - clip; ++x)
          ASSERT_EQ(Raw(clipped, x, y), Raw(whole, x + clip, y + clip % 5))
              << s << "->" << d << " clip " << clip << " at " << x << "," << y;
    }
  }
}

// Repeated rows are copied from the row above: only the rectangle's bytes change, also in the
// partial first and last bytes of 1-bit rows.
TEST(PKRowKernels, WritesOnlyTheRectangle) {
  for (const auto& pair : kPairs) {
    const int s = pair[0], d = pair[1];
    for (const bool enlarge : {true, false}) {
      PKBitmap src, dst, before;
      src.Create(8, 8, s);
      Pattern(src, uint32_t(s * 7 + d));
      dst.Create(29, 12, d);
      Pattern(dst, 99);
      before.Create(29, 12, d);
      std::memcpy(before.GetPixels(), dst.GetPixels(), size_t(dst.GetRowBytes()) * 12);
      const int x = 3, y = 2, w = enlarge ? 21 : 3, h = enlarge ? 9 : 2;
      ASSERT_EQ(src.StretchTo(&dst, x, y, w, h, 1, 1, enlarge ? 3 : 7, enlarge ? 2 : 5), 1);
      for (int py = 0; py < 12; ++py)
        for (int px = 0; px < 29; ++px) {
          const bool inside = px >= x && px < x + w && py >= y && py < y + h;
          if (inside) continue;
          ASSERT_EQ(Raw(dst, px, py), Raw(before, px, py)) << s << "->" << d << " " << px << "," << py;
        }
    }
  }
}

TEST(PKRowKernels, MixedDirectionsAndPairsWithoutKernelsDrawNothing) {
  PKBitmap src, dst;
  src.Create(8, 2, 24);
  Pattern(src, 3);
  dst.Create(4, 4, 24);
  Fill(dst, 0x11);
  EXPECT_EQ(src.StretchTo(&dst, 0, 0, 4, 4, 0, 0, 8, 2), 1);  // wider but lower
  for (int i = 0; i < dst.GetRowBytes() * 4; ++i) ASSERT_EQ(dst.GetPixels()[i], 0x11);
  PKBitmap grey;
  grey.Create(4, 4, 8);
  Fill(grey, 0x22);
  EXPECT_EQ(src.StretchTo(&grey, 0, 0, 4, 2, 0, 0, 4, 2), 1);  // 24 -> 8 has no kernel
  for (int i = 0; i < grey.GetRowBytes() * 4; ++i) ASSERT_EQ(grey.GetPixels()[i], 0x22);
  EXPECT_EQ(PKTOOL::PKFindRowKernels(32, 8), nullptr);
}
