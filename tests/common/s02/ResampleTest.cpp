// Resolution change (fast and quality modes, the tolerant dispatcher, bitmap buffers) and
// the fixed-ratio kernels.
#include <gtest/gtest.h>

#include <new>

#include "kxKernelPath.h"
#include "KxPixelBlend.h"
#include "KxVOffscreen8Bit.h"
#include "kxThrowError.h"

#include "ShapesTestSupport.h"

using namespace shapes_test;

namespace {

using Table = KxVOffscreen::_KxRESOLUTIONTABLE;

TEST(ResolutionTableTest, SpansOfTheExamples) {
  const struct {
    double start, end;
    int first, last, count;
    double firstWeight, lastWeight;
  } cases[] = {{2.5, 3.0, 2, 2, 0, 0.5, 0.0},
               {2.0, 4.0, 2, 3, 1, 1.0, 1.0},
               {2.25, 2.75, 2, 2, 0, 0.5, 0.0},
               {0.0, 1.0, 0, 0, 0, 1.0, 0.0},
               {1.5, 3.25, 1, 3, 2, 0.5, 0.25}};
  for (const auto& c : cases) {
    Table t;
    KxVOffscreen::SetResolutionTable(&t, c.start, c.end);
    EXPECT_EQ(t.first, c.first) << c.start;
    EXPECT_EQ(t.last, c.last) << c.start;
    EXPECT_EQ(t.count, c.count) << c.start;
    EXPECT_DOUBLE_EQ(t.firstWeight, c.firstWeight) << c.start;
    EXPECT_DOUBLE_EQ(t.lastWeight, c.lastWeight) << c.start;
  }
}

// An 8-bit image whose pixel (x, y) holds f(x, y).
template <class F>
ImagePtr Pattern8(int w, int h, F f) {
  ImagePtr image = MakeImage(8, w, h);
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image->MoveCursor(x, y);
      image->Set8BitColor(static_cast<uint8_t>(f(x, y)));
    }
  }
  return image;
}

TEST(ChangeResolutionTest, QualityModeAveragesThreeByThreeBlocks) {
  ImagePtr src = Pattern8(300, 300, [](int x, int y) { return (x % 3 == 0 && y % 3 == 0) ? 90 : (x + y) % 2 * 9; });
  ImagePtr dst = MakeImage(8, 100, 100);
  dst->ChangeResolution(0, 0, 100, 100, src.get(), 0, 0, 300, 300, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  // Block (0, 0): 90 and four 9s of its eight others: 126 / 9 = 14.
  EXPECT_EQ(Pixel(*dst, 0, 0), 14u);
  // Block (1, 0): (3, 0) is 90 and four of the others are 9 again.
  EXPECT_EQ(Pixel(*dst, 1, 0), 14u);
  EXPECT_EQ(Pixel(*dst, 99, 99), 14u);
}

TEST(ChangeResolutionTest, ExactHalfTruncatesWhileAreaWeightingRounds) {
  // 2 x 2 cells of 255, 255, 0, 1: the half kernel gives 511 / 4 = 127, the weighting 128.
  auto cell = [](int x, int y) { return (y % 2 == 0) ? 255 : (x % 2); };
  ImagePtr src = Pattern8(41, 41, cell);
  ImagePtr half = MakeImage(8, 20, 20);
  half->ChangeResolution(0, 0, 20, 20, src.get(), 0, 0, 40, 40, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  EXPECT_EQ(Pixel(*half, 5, 5), 127u);
  ImagePtr weighted = MakeImage(8, 20, 20);
  weighted->ChangeResolution(0, 0, 20, 20, src.get(), 0, 0, 41, 41, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  EXPECT_NE(Pixel(*weighted, 0, 0), 127u);
  ImagePtr tolerant = MakeImage(8, 20, 20);
  tolerant->ChangeResolution2(0, 0, 20, 20, src.get(), 0, 0, 41, 41, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  EXPECT_EQ(Pixel(*tolerant, 5, 5), 127u);
}

TEST(ChangeResolutionTest, AreaWeightingRoundsHalvesAwayFromZero) {
  // 16 x 1 into 4 x 1: each level is the mean of four pixels, three of them a half.
  const int row[16] = {0, 0, 0, 2, 1, 0, 0, 0, 2, 2, 3, 3, 255, 255, 255, 253};
  ImagePtr src = Pattern8(16, 1, [&](int x, int) { return row[x]; });
  const std::vector<uint32_t> expected = {1, 0, 3, 255};  // 0.5, 0.25, 2.5, 254.5
  ImagePtr grey = MakeImage(8, 4, 1);
  grey->ChangeResolution(0, 0, 4, 1, src.get(), 0, 0, 16, 1, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  EXPECT_EQ(Pixels(*grey), expected);
  ImagePtr colour = MakeImage(32, 4, 1);  // through the source's cursor
  colour->ChangeResolution(0, 0, 4, 1, src.get(), 0, 0, 16, 1, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  std::vector<uint32_t> levels = Pixels(*colour);
  for (uint32_t& v : levels) v &= 0xFF;
  EXPECT_EQ(levels, expected);
}

TEST(ChangeResolutionTest, OneBitSourceGivesDensityByShareOfSetPixels) {
  ImagePtr src = MakeImage(1, 9, 3);
  // Columns 0-2: none set; 3-5: three of nine; 6-8: all.
  Paint(*src, 3, 0, 6, 1, 1);
  Paint(*src, 6, 0, 9, 3, 1);
  ImagePtr dst = MakeImage(8, 3, 1);
  dst->ChangeResolution(0, 0, 3, 1, src.get(), 0, 0, 9, 3, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  EXPECT_EQ(Pixels(*dst), (std::vector<uint32_t>{0, 85, 255}));
}

TEST(ChangeResolutionTest, ThirtyTwoBitAreaWeightingAndBlend) {
  ImagePtr src = MakeImage(32, 3, 3);
  Paint(*src, 0, 0, 3, 3, 0xFF0000FF);
  Paint(*src, 0, 0, 3, 1, 0xFF000000);  // one row of three black
  ImagePtr dst = MakeImage(32, 2, 1);
  dst->ChangeResolution(0, 0, 1, 1, src.get(), 0, 0, 3, 3, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  EXPECT_EQ(Pixel(*dst, 0, 0), 0xFF0000AAu);  // red 6 x 255 / 9 = 170
  SetPixel(*dst, 1, 0, 0xFF00FF00);           // opaque green is kept under a blend
  dst->ChangeResolution(1, 0, 1, 1, src.get(), 0, 0, 3, 3, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 1);
  EXPECT_EQ(Pixel(*dst, 1, 0), 0xFF00FF00u);
}

// An 8-bit source whose weighted values fail after a number of pixels, the way a block the
// pool cannot give or an allocation failure stops a resampling run part-way.
struct FailingSource : KxVOffscreen8Bit {
  int left;
  bool badAlloc;
  FailingSource(int n, bool alloc) : left(n), badAlloc(alloc) {}
  void CalcPixelValue(_KxRESOLUTIONTABLE* columns, _KxRESOLUTIONTABLE* row, int sx, int sy, double weight,
                      unsigned long& value) override {
    if (left-- == 0) {
      if (badAlloc) throw std::bad_alloc();
      kxThrowError(8);
    }
    KxVOffscreen8Bit::CalcPixelValue(columns, row, sx, sy, weight, value);
  }
};

TEST(ChangeResolutionTest, AreaWeightingEndsQuietlyOnAFailureKeepingWhatItWrote) {
  EnsurePool();
  for (bool badAlloc : {false, true}) {
    ImagePtr src(new FailingSource(4, badAlloc));
    src->Create(kxGetVirtualMemory(), 9, 9, 600.0);
    Paint(*src, 0, 0, 9, 9, 90);
    ImagePtr dst = MakeImage(8, 3, 3);
    // 9 x 9 into 3 x 3 is no fixed ratio: the area weighting runs and fails at the fifth pixel.
    EXPECT_NO_THROW(dst->ChangeResolution(0, 0, 3, 3, src.get(), 0, 0, 9, 9, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0));
    EXPECT_EQ(Pixel(*dst, 0, 0), 90u);
    EXPECT_EQ(Pixel(*dst, 0, 1), 90u);  // the fourth pixel was written before the failure
    EXPECT_EQ(Pixel(*dst, 1, 1), 0u);
    EXPECT_EQ(Pixel(*dst, 2, 2), 0u);
    // Both images' locks were given back.
    EXPECT_EQ(src->GetLockCount(), 0);
    EXPECT_EQ(dst->GetLockCount(), 0);
  }
}

TEST(ChangeResolutionTest, EqualSizesCopyWithFillAndOtherModesWriteNothing) {
  ImagePtr src = MakeImage(8, 600, 10);
  SetPixel(*src, 1, 1, 77);
  ImagePtr dst = MakeImage(8, 600, 10);
  dst->SetClearColor(uint8_t{9});
  Paint(*dst, 300, 0, 310, 10, 200);
  dst->ChangeResolution(0, 0, 590, 10, src.get(), 0, 0, 590, 10, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  EXPECT_EQ(Pixel(*dst, 1, 1), 77u);
  EXPECT_EQ(Pixel(*dst, 305, 5), 9u);  // no source block there: cleared
  ImagePtr untouched = MakeImage(8, 10, 10);
  untouched->ChangeResolution(0, 0, 10, 10, src.get(), 0, 0, 20, 10, static_cast<KxVOffscreen::CHANGE_RESOLUTION_MODE>(5), 0);
  EXPECT_TRUE(ExistingBlocks(*untouched).empty());
}

TEST(ChangeResolutionLowTest, TwoBitVotes) {
  const struct {
    uint8_t values[6];
    uint32_t expected;
  } cases[] = {{{3, 3, 2, 2, 0, 0}, 0}, {{3, 3, 3, 2, 2, 2}, 2}, {{3, 3, 3, 2, 2, 0}, 3}, {{1, 1, 1, 2, 2, 2}, 0}};
  for (const auto& c : cases) {
    ImagePtr src = MakeImage(2, 3, 2);
    for (int i = 0; i < 6; ++i) SetPixel(*src, i % 3, i / 3, c.values[i]);
    ImagePtr dst = MakeImage(2, 1, 1);
    dst->ChangeResolutionLow(0, 0, 1, 1, src.get(), 0, 0, 3, 2, 0);
    EXPECT_EQ(Pixel(*dst, 0, 0), c.expected);
  }
}

TEST(ChangeResolutionLowTest, BoxAverageAndNearestEnlargement) {
  ImagePtr src = Pattern8(4, 2, [](int x, int y) { return 10 * x + 100 * y; });
  ImagePtr reduced = MakeImage(8, 2, 1);
  reduced->ChangeResolution(0, 0, 2, 1, src.get(), 0, 0, 4, 2, KxVOffscreen::CHANGE_RESOLUTION_LOW, 0);
  EXPECT_EQ(Pixels(*reduced), (std::vector<uint32_t>{55, 75}));
  ImagePtr enlarged = MakeImage(8, 8, 4);
  enlarged->ChangeResolution(0, 0, 8, 4, src.get(), 0, 0, 4, 2, KxVOffscreen::CHANGE_RESOLUTION_LOW, 0);
  EXPECT_EQ(Pixel(*enlarged, 3, 1), 10u);
  EXPECT_EQ(Pixel(*enlarged, 7, 3), 130u);
  // Blend: a 0 average leaves the pixel, others join by density union.
  ImagePtr blended = MakeImage(8, 2, 1);
  Paint(*blended, 0, 0, 2, 1, 128);
  blended->ChangeResolutionLow(0, 0, 1, 1, src.get(), 0, 0, 1, 1, 1);  // average 0
  EXPECT_EQ(Pixel(*blended, 0, 0), 128u);
}

// A source whose blocks are mostly absent gives what the same picture with
// every block stored gives: an absent block is read once for all its pixels,
// in boxes that cross block edges and the source's own edges, at every depth.
TEST(ChangeResolutionLowTest, AbsentBlocksCountAsTheirBlankPixels) {
  const struct {
    int dw, dh, sx, sy, sw, sh;
  } boxes[] = {{7, 6, 0, 0, 700, 600},    {3, 5, 0, 0, 700, 600},      {100, 1, 0, 0, 700, 600},
               {5, 4, -300, 100, 1200, 900}, {9, 7, 250, 250, 300, 300}, {1000, 700, 0, 0, 700, 600}};
  for (int depth : {8, 2, 1, 24, 32}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    ImagePtr sparse = MakeImage(depth, 700, 600);
    Rng rng(static_cast<uint32_t>(depth));
    // Ink in blocks (0, 0) and (2, 1) only: the other seven are absent.
    for (int i = 0; i < 400; ++i) {
      const int x = static_cast<int>(rng.Next() % 256), y = static_cast<int>(rng.Next() % 256);
      const uint32_t v = depth == 1 ? 1u : depth == 2 ? 1 + rng.Next() % 3 : depth == 8 ? 1 + rng.Next() % 255
                                                                                         : rng.Next() | 0xFF000000u;
      SetPixel(*sparse, x, y, v);
      SetPixel(*sparse, 512 + x % 188, 256 + y, v);
    }
    ASSERT_EQ(ExistingBlocks(*sparse).size(), 2u);
    // The same picture with every block stored: each pixel as the resampler
    // reads it (colour images as colour words) written back.
    ImagePtr dense = MakeImage(depth, 700, 600);
    {
      KxVOffscreenAutoLock from(sparse.get(), 0), to(dense.get(), 1);
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 700; ++x) {
          sparse->MoveCursor(x, y);
          dense->MoveCursor(x, y);
          if (depth > 8)
            dense->Set32BitColor(sparse->Get32BitColor());
          else
            dense->SetColor(sparse->GetColor());
        }
    }
    ASSERT_EQ(ExistingBlocks(*dense).size(), 9u);
    for (const auto& b : boxes) {
      ImagePtr fromSparse = MakeImage(depth, b.dw, b.dh), fromDense = MakeImage(depth, b.dw, b.dh);
      fromSparse->ChangeResolutionLow(0, 0, b.dw, b.dh, sparse.get(), b.sx, b.sy, b.sw, b.sh, 0);
      fromDense->ChangeResolutionLow(0, 0, b.dw, b.dh, dense.get(), b.sx, b.sy, b.sw, b.sh, 0);
      EXPECT_EQ(Pixels(*fromSparse), Pixels(*fromDense)) << b.dw << " x " << b.dh << " from " << b.sx << ", " << b.sy;
    }
  }
}

TEST(CopyBitmapTest, BottomUpRowsAndScaling) {
  // Two rows of two 24-bit pixels, blue-green-red order.
  unsigned char data[2][8] = {{0, 0, 10, 0, 0, 20, 0, 0}, {0, 0, 30, 0, 0, 40, 0, 0}};
  ImagePtr image = MakeImage(24, 4, 4);
  image->CopyBitmap(0, 0, 2, 2, &data[0][0], 24, 8, 2, 1, 0, 0, 0, 0, 2, -2, KxVOffscreen::CHANGE_RESOLUTION_HIGH);
  EXPECT_EQ(Pixel(*image, 0, 0), 30u);  // buffer row 1 comes first
  EXPECT_EQ(Pixel(*image, 1, 1), 20u);
  ImagePtr big = MakeImage(24, 4, 4);
  big->CopyBitmap(0, 0, 4, 4, &data[0][0], 24, 8, 2, 1, 0, 0, 0, 0, 2, 2, KxVOffscreen::CHANGE_RESOLUTION_LOW);
  EXPECT_EQ(Pixel(*big, 3, 3), 40u);
  EXPECT_EQ(Pixel(*big, 0, 1), 10u);
  // A channel offset outside the pixel is refused.
  ImagePtr refused = MakeImage(24, 4, 4);
  refused->CopyBitmap(0, 0, 2, 2, &data[0][0], 24, 8, 3, 1, 0, 0, 0, 0, 2, 2, KxVOffscreen::CHANGE_RESOLUTION_HIGH);
  EXPECT_TRUE(ExistingBlocks(*refused).empty());
}

// The 8-bit area weighting reads block memory directly; the same weights
// into a 32-bit destination go through the source's cursor. Both must give
// the same levels, over sources with absent blocks and rectangles that start
// off the block grid.
TEST(ChangeResolutionTest, EightBitAreaWeightingMatchesTheCursorPath) {
  unsigned seed = 777;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  ImagePtr src = Pattern8(900, 700, [&](int, int) { return next(); });
  const RECT hole = {512, 0, 768, 256};
  src->ClrRect(hole);  // an absent block in the middle of the top row
  const struct {
    int dx, dy, dw, dh, sx, sy, sw, sh;
  } cases[] = {{0, 0, 384, 299, 0, 0, 900, 700}, {5, 7, 211, 173, 13, 29, 600, 500}, {0, 0, 97, 301, 250, 3, 640, 697},
               {3, 1, 310, 250, 1, 1, 899, 699}};
  for (const auto& c : cases) {
    ImagePtr grey = MakeImage(8, 320, 310);
    ImagePtr colour = MakeImage(32, 320, 310);
    grey->ChangeResolution(c.dx, c.dy, c.dw, c.dh, src.get(), c.sx, c.sy, c.sw, c.sh,
                           KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
    colour->ChangeResolution(c.dx, c.dy, c.dw, c.dh, src.get(), c.sx, c.sy, c.sw, c.sh,
                             KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
    const std::vector<uint32_t> g = Pixels(*grey), w = Pixels(*colour);
    size_t wrong = 0;
    size_t first = 0;
    for (size_t k = 0; k < g.size(); ++k) {
      const int x = static_cast<int>(k % 320), y = static_cast<int>(k / 320);
      const bool inside = x >= c.dx && x < c.dx + c.dw && y >= c.dy && y < c.dy + c.dh;
      if (inside && g[k] != (w[k] & 0xFF) && !wrong++) first = k;
    }
    EXPECT_EQ(wrong, 0u) << "first at (" << first % 320 << ", " << first / 320 << "): " << g[first] << " against "
                         << (w[first] & 0xFF) << "; " << c.sw << " x " << c.sh << " to " << c.dw << " x " << c.dh;
  }
}

// ---- Fixed-ratio kernels ----

TEST(FixedRatioTest, HalfAveragesAndTruncates) {
  ImagePtr src = Pattern8(2, 2, [](int x, int y) { return y == 0 ? 255 : x; });
  ImagePtr dst = MakeImage(8, 1, 1);
  dst->ChangeResolutionHalf(0, 0, 1, 1, src.get(), 0, 0, 0);
  EXPECT_EQ(Pixel(*dst, 0, 0), 127u);
}

TEST(FixedRatioTest, QuarterBlendOfZeroLeavesTheDestination) {
  ImagePtr src = Pattern8(4, 4, [](int, int) { return 0; });
  ImagePtr dst = MakeImage(8, 1, 1);
  SetPixel(*dst, 0, 0, 100);
  dst->ChangeResolutionQuarter(0, 0, 1, 1, src.get(), 0, 0, 1);
  EXPECT_EQ(Pixel(*dst, 0, 0), 100u);
}

TEST(FixedRatioTest, AbsentSourceBlocksLeaveTheDestination) {
  ImagePtr src = MakeImage(8, 1024, 512);
  SetPixel(*src, 600, 10, 200);  // only block (2, 0) exists
  ImagePtr dst = MakeImage(8, 512, 256);
  Paint(*dst, 0, 0, 512, 1, 50);
  dst->ChangeResolutionHalf(0, 0, 512, 256, src.get(), 0, 0, 0);
  EXPECT_EQ(Pixel(*dst, 10, 0), 50u);   // from absent block 0
  EXPECT_EQ(Pixel(*dst, 300, 0), 0u);   // from block 2, which is clear
  EXPECT_EQ(Pixel(*dst, 300, 5), 50u);  // 600/2: (200 + 0 + 0 + 0) / 4
}

// The reductions against a plain reference over sources that cross blocks,
// with destination rectangles cut by the image on every side, both factors
// and both blend modes, rows whose lengths are not multiples of the vectors:
// every destination pixel must match, the untouched ones keeping their values,
// on every path of the halving's rows the processor can run.
TEST(FixedRatioTest, ReductionsMatchAPlainAverageAcrossBlocks) {
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  ImagePtr src = Pattern8(700, 600, [&](int x, int y) { return (x * 7 + y * 3) % 5 == 0 ? 0 : next(); });
  const struct {
    int factor, dx, dy, dw, dh, sx, sy, blend;
  } cases[] = {{2, 0, 0, 350, 300, 0, 0, 0},      {2, 3, -5, 200, 280, 8, 12, 0},
               {2, -7, 9, 340, 260, 20, 16, 1},   {4, 10, 4, 175, 150, 0, 0, 0},
               {4, -3, -2, 160, 140, 28, 40, 1},  {2, 250, 250, 200, 200, 254, 254, 0},
               {2, 1, 0, 47, 33, 2, 0, 0},        {2, 0, 3, 31, 20, 510, 2, 0},
               {2, 5, 1, 129, 9, 250, 0, 0}};
  kxForgetKernelPaths();
  std::string paths;
  for (KxKernelPath path : {KxKernelPath::kPlain, KxKernelPath::kSse2, KxKernelPath::kAvx2, KxKernelPath::kAvx512}) {
    if (path > kxProcessorKernelPath()) continue;
    paths += std::string(paths.empty() ? "halving " : ", ") + kxKernelPathName(path);
    KxKernelPathLimit limit(path);
    for (const auto& c : cases) {
      ImagePtr dst = Pattern8(300, 290, [](int x, int y) { return (x + 2 * y) % 7 * 30; });
      std::vector<uint32_t> expect = Pixels(*dst);
      for (int i = 0; i < c.dh; ++i) {
        for (int j = 0; j < c.dw; ++j) {
          const int x = c.dx + j, y = c.dy + i;
          const int gx = c.sx + c.factor * j, gy = c.sy + c.factor * i;
          if (x < 0 || y < 0 || x >= 300 || y >= 290) continue;
          if (gx + c.factor > 700 || gy + c.factor > 600) continue;
          unsigned sum = 0;
          for (int v = 0; v < c.factor; ++v)
            for (int u = 0; u < c.factor; ++u) sum += Pixel(*src, gx + u, gy + v);
          const unsigned value = sum / (c.factor * c.factor);
          uint32_t& d = expect[static_cast<size_t>(y) * 300 + x];
          if (!c.blend)
            d = value;
          else if (value)
            d = kxDensityUnion(d, value);
        }
      }
      if (c.factor == 2)
        dst->ChangeResolutionHalf(c.dx, c.dy, c.dw, c.dh, src.get(), c.sx, c.sy, c.blend);
      else
        dst->ChangeResolutionQuarter(c.dx, c.dy, c.dw, c.dh, src.get(), c.sx, c.sy, c.blend);
      const std::vector<uint32_t> got = Pixels(*dst);
      size_t wrong = 0, first = 0;
      for (size_t k = 0; k < got.size(); ++k)
        if (got[k] != expect[k] && !wrong++) first = k;
      EXPECT_EQ(wrong, 0u) << kxKernelPathName(path) << ", factor " << c.factor << " dx " << c.dx << " sx " << c.sx
                           << ": first at (" << first % 300 << ", " << first / 300 << ")";
    }
  }
  // Each path ran (the widest the halving has is AVX2).
  const std::string ran = kxKernelPathsThatRan();
  EXPECT_NE(ran.find(paths.substr(0, paths.find(", avx512"))), std::string::npos) << ran;
}

TEST(FixedRatioTest, EnlargementsStayInsideTheDestinationRectangle) {
  ImagePtr src = Pattern8(8, 8, [](int, int) { return 200; });
  ImagePtr dst = MakeImage(8, 20, 20);
  dst->ChangeResolutionDouble(0, 0, 5, 5, src.get(), 0, 0, 0);
  EXPECT_EQ(Picture(*dst, 8, 6)[0], "#####...");
  EXPECT_EQ(Picture(*dst, 8, 6)[5], "........");
  ImagePtr four = MakeImage(8, 20, 20);
  four->ChangeResolutionFourfold(0, 0, 8, 1, src.get(), 0, 0, 0);
  EXPECT_EQ(CountSet(*four), 8);
  ImagePtr edge = MakeImage(8, 5, 5);
  edge->ChangeResolutionDouble(0, 0, 5, 5, src.get(), 0, 0, 0);
  EXPECT_EQ(CountSet(*edge), 25);
}

TEST(FixedRatioTest, ThirtyTwoBitReductionBlend) {
  ImagePtr src = MakeImage(32, 2, 2);
  Paint(*src, 0, 0, 2, 2, 0x80204060);
  ImagePtr dst = MakeImage(32, 2, 1);
  SetPixel(*dst, 0, 0, 0x00FFFFFF);
  SetPixel(*dst, 1, 0, 0xFF123456);
  dst->ChangeResolutionHalf(0, 0, 1, 1, src.get(), 0, 0, 1);
  dst->ChangeResolutionHalf(1, 0, 1, 1, src.get(), 0, 0, 1);
  EXPECT_EQ(Pixel(*dst, 0, 0), 0x80204060u);
  EXPECT_EQ(Pixel(*dst, 1, 0), 0xFF123456u);
}

TEST(FixedRatioTest, WholeImageForms) {
  ImagePtr src = Pattern8(3, 3, [](int, int) { return 40; });
  ImagePtr half = MakeImage(8, 2, 2);
  half->ChangeResolutionHalfAll(src.get());
  EXPECT_EQ(Pixels(*half), (std::vector<uint32_t>{40, 0, 0, 0}));
  ImagePtr fourfold = MakeImage(8, 10, 10);
  fourfold->ChangeResolutionFourfoldAll(src.get());
  EXPECT_EQ(CountSet(*fourfold), 100);
  ImagePtr quarter = MakeImage(8, 1, 1);
  ImagePtr big = Pattern8(8, 8, [](int x, int) { return x < 4 ? 16 : 32; });
  quarter->ChangeResolutionQuarterAll(big.get());
  EXPECT_EQ(Pixel(*quarter, 0, 0), 16u);
}

}  // namespace
