// Copies between tiled images: clipping, block-aware packed copies, depth
// conversions, blends, whole-image copies and the scaled copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KxRect.h"
#include "KxVirtualMemoryTestPool.h"
#include "PixelsTestSupport.h"
#include "kxKernelPath.h"

using namespace pixels_test;

namespace {

// Writes random pixels straight into a random half or so of the blocks; the
// rest stay absent. 2-bit pixels never hold the undefined value 1, which
// reads as 0.
void Scribble(KxVOffscreen& image, Rng& rng) {
  int across = 0, down = 0;
  image.GetBlockCount(&across, &down);
  const int depth = image.GetBitCount();
  for (int row = 0; row < down; ++row) {
    for (int col = 0; col < across; ++col) {
      if (rng.Below(5) < 2) continue;
      KxVOffscreenAutoLock lock(&image, col * 256, row * 256, 1);
      uint8_t* p = image.GetBaseAddress();
      for (int i = 0; i < image.GetBlockBytes(); ++i) {
        uint8_t byte = static_cast<uint8_t>(rng.Next());
        if (depth == 2) {
          for (int shift = 0; shift < 8; shift += 2)
            if (((byte >> shift) & 3) == 1) byte = static_cast<uint8_t>(byte & ~(3 << shift));
        }
        p[i] = byte;
      }
    }
  }
}

struct Request {
  int dx, dy, w, h, sx, sy, fill;
};

Request RandomRequest(Rng& rng, const KxVOffscreen& dst, const KxVOffscreen& src) {
  Request r;
  r.dx = rng.Below(dst.GetWidth() + 300) - 200;
  r.dy = rng.Below(dst.GetHeight() + 300) - 200;
  r.w = rng.Below(700);
  r.h = rng.Below(700);
  r.fill = rng.Below(2);
  switch (rng.Below(3)) {
    case 0:  // offsets of whole blocks
      r.sx = r.dx - 256 * (rng.Below(3) - 1);
      r.sy = r.dy - 256 * (rng.Below(3) - 1);
      break;
    case 1:  // whole block columns only
      r.sx = r.dx - 256 * (rng.Below(3) - 1);
      r.sy = rng.Below(src.GetHeight() + 200) - 100;
      break;
    default:
      r.sx = rng.Below(src.GetWidth() + 200) - 100;
      r.sy = rng.Below(src.GetHeight() + 200) - 100;
  }
  return r;
}

// What a copy must give, pixel by pixel: inside both images, a pixel from an
// existing source block is copied; where the source block is absent the
// destination takes the fill value when fill is 1, or, for the packed copies
// with block offsets, reads as absent when the whole block came from an
// absent one; elsewhere it is kept.
std::vector<uint32_t> Expected(const std::vector<uint32_t>& before, int dstW, int dstH,
                               const std::vector<uint32_t>& src, const std::vector<char>& srcExist,
                               int srcW, int srcH, const Request& r, bool packed,
                               uint32_t fillValue, uint32_t absentValue) {
  std::vector<uint32_t> out = before;
  const int across = (srcW + 255) / 256;
  const int ox = r.dx - r.sx, oy = r.dy - r.sy;
  const bool aligned = ox % 256 == 0 && oy % 256 == 0;
  if (r.dx == 0 && r.dy == 0 && r.sx == 0 && r.sy == 0 && r.w == dstW && r.h == dstH &&
      r.w == srcW && r.h == srcH) {
    for (int y = 0; y < srcH; ++y)
      for (int x = 0; x < srcW; ++x)
        out[y * dstW + x] = srcExist[(y / 256) * across + x / 256] ? src[y * srcW + x] : absentValue;
    return out;
  }
  // R in source coordinates.
  const int left = std::max({r.sx, 0, -ox}), top = std::max({r.sy, 0, -oy});
  const int right = std::min({r.sx + r.w, srcW, dstW - ox});
  const int bottom = std::min({r.sy + r.h, srcH, dstH - oy});
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      uint32_t& d = out[(y + oy) * dstW + x + ox];
      const int bx = x / 256 * 256, by = y / 256 * 256;
      if (srcExist[(y / 256) * across + x / 256]) {
        d = src[y * srcW + x];
      } else if (r.fill == 1) {
        d = fillValue;
      } else if (packed && aligned) {
        const int areaW = std::min(right, bx + 256) - std::max(left, bx);
        const int areaH = std::min(bottom, by + 256) - std::max(top, by);
        if (areaW == 256 && areaH == 256) d = 0;
      }
    }
  }
  return out;
}

class SeededCopyTest : public ::testing::TestWithParam<int> {};

// Seeded random copies of every depth (onto another image and onto itself),
// compared with the pixel model above.
TEST_P(SeededCopyTest, MatchesThePixelModel) {
  const int depth = GetParam();
  const bool packed = depth <= 8;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(::testing::Message() << "depth " << depth << " seed " << seed);
    Rng rng(seed * 7919 + depth);
    ImagePtr dst = MakeImage(depth, 1 + rng.Below(700), 1 + rng.Below(600));
    ImagePtr other;
    KxVOffscreen* src = dst.get();
    if (seed % 4 != 0) {
      other = MakeImage(depth, 1 + rng.Below(700), 1 + rng.Below(600));
      src = other.get();
      Scribble(*src, rng);
    }
    // Blocks the copy creates are cleared to what an absent block reads as,
    // so that the pixels around the copied area keep their values.
    const uint32_t absentValue = depth == 24 ? 0x00FFFFFF : 0;
    if (depth > 8) dst->SetClearColor(depth == 24 ? uint32_t{0x00FFFFFF} : uint32_t{0});
    Scribble(*dst, rng);
    Request r = RandomRequest(rng, *dst, *src);
    if (seed % 8 == 5) r = Request{0, 0, src->GetWidth(), src->GetHeight(), 0, 0, 0};
    const std::vector<uint32_t> before = Pixels(*dst);
    const std::vector<uint32_t> source = Pixels(*src);
    std::vector<char> exist;
    for (int i = 0; i < src->GetBlockCount(nullptr, nullptr); ++i) exist.push_back(src->GetBlockExist(i) != 0);

    // The fill value as it reads back: the clear byte 0, or the clear colour
    // word through the 32-bit writer.
    const uint32_t fillValue = absentValue;

    dst->Copy(r.dx, r.dy, r.w, r.h, src, r.sx, r.sy, r.fill);
    const std::vector<uint32_t> want =
        Expected(before, dst->GetWidth(), dst->GetHeight(), source, exist, src->GetWidth(),
                 src->GetHeight(), r, packed, fillValue, absentValue);
    const std::vector<uint32_t> got = Pixels(*dst);
    ASSERT_EQ(got.size(), want.size());
    size_t firstBad = got.size();
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i]) {
        firstBad = i;
        break;
      }
    ASSERT_EQ(firstBad, got.size())
        << "copy (" << r.dx << "," << r.dy << " " << r.w << "x" << r.h << " from " << r.sx << ","
        << r.sy << " fill " << r.fill << ") differs at x " << firstBad % dst->GetWidth() << " y "
        << firstBad / dst->GetWidth() << ": " << got[firstBad] << " != " << want[firstBad];
    EXPECT_EQ(dst->GetLockCount(), 0);
    EXPECT_EQ(src->GetLockCount(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, SeededCopyTest, ::testing::Values(1, 2, 8, 16, 24, 32));

TEST(CopyTest, WholeImageCopyGivesTheSourcesBlocksWhateverFillSays) {
  for (int fill : {0, 1}) {
    ImagePtr src = MakeImage(8, 600, 300);
    ImagePtr dst = MakeImage(8, 600, 300);
    SetPixel(*src, 10, 10, 9);
    SetPixel(*src, 300, 280, 77);
    SetPixel(*dst, 300, 10, 5);
    dst->CommonCopy(0, 0, 600, 300, src.get(), 0, 0, fill, 0);
    EXPECT_EQ(ExistingBlocks(*dst), ExistingBlocks(*src));
    EXPECT_EQ(Pixels(*dst), Pixels(*src));
  }
}

TEST(CopyTest, BlockOffsetCopyFromEmptyAreaDropsTheDestinationBlock) {
  ImagePtr src = MakeImage(1, 512, 512);
  ImagePtr dst = MakeImage(1, 512, 512);
  SetPixel(*src, 300, 300, 1);  // only block 3 of the source exists
  SetPixel(*dst, 260, 10, 1);
  // Source block 0 (absent) onto destination block 1, fill 0.
  dst->Copy(256, 0, 256, 256, src.get(), 0, 0, 0);
  EXPECT_EQ(dst->GetBlockExist(256, 0), 0);
  // An offset that is not a whole block keeps the destination's pixels...
  SetPixel(*dst, 260, 10, 1);
  dst->Copy(255, 0, 256, 256, src.get(), 0, 0, 0);
  EXPECT_EQ(Pixel(*dst, 260, 10), 1u);
  // ...unless fill is 1.
  dst->Copy(255, 0, 256, 256, src.get(), 0, 0, 1);
  EXPECT_EQ(Pixel(*dst, 260, 10), 0u);
}

TEST(CopyTest, SpecialtyImagesCopyWholeCells) {
  ImagePtr src = MakeImage(1, 64, 8);
  src->RectFill(KxRect(0, 0, 64, 8), 0, 0xFF000000);
  ImagePtr dst = MakeImage(1, 64, 8);
  dst->SetSpecialtyOffscr(1);
  dst->Copy(5, 1, 3, 1, src.get(), 5, 1, 0);  // widened to x 4-7, rows 0-1
  EXPECT_EQ(Pixel(*dst, 3, 0), 0u);
  EXPECT_EQ(Pixel(*dst, 4, 0), 1u);
  EXPECT_EQ(Pixel(*dst, 7, 1), 1u);
  EXPECT_EQ(Pixel(*dst, 8, 1), 0u);
  EXPECT_EQ(Pixel(*dst, 4, 2), 0u);
}

TEST(CopyTest, BlendsOfEqualDepths) {
  // 8-bit: the density union, 255 - ((127 x 127) >> 8) = 192.
  ImagePtr a = MakeImage(8, 8, 1);
  ImagePtr b = MakeImage(8, 8, 1);
  SetPixel(*a, 0, 0, 128);
  SetPixel(*b, 0, 0, 128);
  SetPixel(*b, 1, 0, 77);  // a source of 0 leaves it
  b->CommonCopy(0, 0, 2, 1, a.get(), 0, 0, 0, 1);
  EXPECT_EQ(Pixel(*b, 0, 0), 192u);
  EXPECT_EQ(Pixel(*b, 1, 0), 77u);

  // 32-bit: painting opaque black behind.
  ImagePtr black = MakeImage(32, 4, 1);
  black->RectFill(KxRect(0, 0, 4, 1), 0, 0xFF000000);
  ImagePtr dst = MakeImage(32, 4, 1);
  SetPixel(*dst, 0, 0, 0xFF336699);  // opaque: unchanged
  SetPixel(*dst, 1, 0, 0x00FFFFFF);  // transparent white: k = 255
  SetPixel(*dst, 2, 0, 0x00000000);  // transparent black stays black
  dst->CommonCopy(0, 0, 3, 1, black.get(), 0, 0, 0, 1);
  EXPECT_EQ(Pixel(*dst, 0, 0), 0xFF336699u);
  EXPECT_EQ(Pixel(*dst, 1, 0), 0xFF010101u);
  EXPECT_EQ(Pixel(*dst, 2, 0), 0xFF000000u);

  // 1-bit: only set source pixels are written.
  ImagePtr ones = MakeImage(1, 8, 1);
  SetPixel(*ones, 0, 0, 1);
  ImagePtr bits = MakeImage(1, 8, 1);
  SetPixel(*bits, 1, 0, 1);
  bits->CommonCopy(0, 0, 8, 1, ones.get(), 0, 0, 0, 1);
  EXPECT_EQ(Pixel(*bits, 0, 0), 1u);
  EXPECT_EQ(Pixel(*bits, 1, 0), 1u);
}

TEST(CopyTest, DepthConversions) {
  ImagePtr grey = MakeImage(8, 4, 1);
  SetPixel(*grey, 0, 0, 200);
  ImagePtr rgb = MakeImage(24, 4, 1);
  rgb->CommonCopy(0, 0, 4, 1, grey.get(), 0, 0, 0, 0);
  EXPECT_EQ(Pixel(*rgb, 0, 0), 0x00373737u);  // opaque grey 255 - 200
  EXPECT_EQ(Pixel(*rgb, 1, 0), 0x00FFFFFFu);  // density 0 gives white

  ImagePtr colour = MakeImage(32, 4, 1);
  SetPixel(*colour, 0, 0, 0xFF000000);
  SetPixel(*colour, 1, 0, 0x80FFFFFF);
  ImagePtr ink = MakeImage(8, 4, 1);
  ink->Copy(0, 0, 4, 1, colour.get(), 0, 0, 0);  // through the colour word
  EXPECT_EQ(Pixel(*ink, 0, 0), 255u);
  EXPECT_EQ(Pixel(*ink, 1, 0), 0u);

  ImagePtr bits = MakeImage(1, 4, 1);
  SetPixel(*bits, 2, 0, 1);
  ImagePtr back = MakeImage(32, 4, 1);
  back->Copy(0, 0, 4, 1, bits.get(), 0, 0, 0);
  EXPECT_EQ(Pixel(*back, 2, 0), 0xFF000000u);
}

TEST(CopyTest, FillWritesTheClearColourWhereTheSourceHasNoBlock) {
  ImagePtr src = MakeImage(32, 600, 10);
  SetPixel(*src, 0, 0, 0xFF0000FF);  // block 0 exists, blocks 1 and 2 do not
  ImagePtr dst = MakeImage(32, 600, 10);
  dst->SetClearColor(uint32_t{0x80102030});
  dst->Copy(1, 0, 599, 10, src.get(), 0, 0, 1);
  EXPECT_EQ(Pixel(*dst, 1, 0), 0xFF0000FFu);
  EXPECT_EQ(Pixel(*dst, 258, 5), 0x80102030u);
  EXPECT_EQ(Pixel(*dst, 599, 9), 0x80102030u);
  dst->RectFill(KxRect(0, 0, 600, 10), 0, 0xFF00FF00);
  dst->Copy(1, 0, 599, 10, src.get(), 0, 0, 0);  // fill 0 leaves those areas
  EXPECT_EQ(Pixel(*dst, 258, 5), 0xFF00FF00u);
}

TEST(CopyTest, CommonCopy2UnitesDensitiesInPlace) {
  ImagePtr src = MakeImage(8, 300, 4);
  ImagePtr dst = MakeImage(8, 300, 4);
  SetPixel(*src, 1, 0, 128);
  SetPixel(*src, 2, 0, 0);
  SetPixel(*dst, 1, 0, 128);
  SetPixel(*dst, 2, 0, 100);
  SetPixel(*src, 3, 0, 55);  // empty destination: the source byte as it is
  SetPixel(*src, 290, 3, 9);
  dst->CommonCopy2(-10, -10, 1000, 1000, src.get(), -10, -10, 0, 1);
  EXPECT_EQ(Pixel(*dst, 1, 0), 192u);
  EXPECT_EQ(Pixel(*dst, 2, 0), 101u);  // 255 - ((255 x 155) >> 8)
  EXPECT_EQ(Pixel(*dst, 3, 0), 55u);
  EXPECT_EQ(Pixel(*dst, 290, 3), 9u);
  EXPECT_EQ(Pixel(*dst, 0, 0), 0u);
}

TEST(CopyTest, StretchCopyTakesNearestColumnsByTruncation) {
  ImagePtr src = MakeImage(8, 3, 1);
  SetPixel(*src, 0, 0, 10);
  SetPixel(*src, 1, 0, 20);
  SetPixel(*src, 2, 0, 30);
  ImagePtr dst = MakeImage(8, 4, 2);
  dst->StretchCopy(0, 0, 2, 1, src.get(), 0, 0, 3, 1);
  EXPECT_EQ(Pixel(*dst, 0, 0), 10u);
  EXPECT_EQ(Pixel(*dst, 1, 0), 20u);
  // Doubling, and a destination rectangle past the image: only inside is written.
  dst->StretchCopy(1, 0, 6, 4, src.get(), 0, 0, 3, 1);
  EXPECT_EQ(Pixel(*dst, 1, 1), 10u);
  EXPECT_EQ(Pixel(*dst, 2, 1), 10u);
  EXPECT_EQ(Pixel(*dst, 3, 1), 20u);
}

TEST(CopyTest, CopyAllNeedsEqualSizeAndDepth) {
  ImagePtr src = MakeImage(8, 300, 300);
  SetPixel(*src, 5, 5, 1);
  ImagePtr wider = MakeImage(8, 301, 300);
  wider->CopyAll(src.get());
  EXPECT_TRUE(ExistingBlocks(*wider).empty());
  ImagePtr deeper = MakeImage(32, 300, 300);
  deeper->CopyAll(src.get());
  EXPECT_TRUE(ExistingBlocks(*deeper).empty());
}

TEST(CopyTest, CopyAllAndDuplicateCarryBlocksExactly) {
  ImagePtr src = MakeImage(16, 700, 300, 350.0);
  src->RectFill(KxRect(600, 10, 700, 20), 0, 0x80404040);
  SetPixel(*src, 0, 299, 0xFF000000);
  ImagePtr dst = MakeImage(16, 700, 300);
  dst->RectFill(KxRect(0, 0, 700, 300), 0, 0xFFFFFFFF);  // every block exists
  dst->CopyAll(src.get());
  EXPECT_EQ(ExistingBlocks(*dst), ExistingBlocks(*src));
  EXPECT_EQ(Pixels(*dst), Pixels(*src));
  EXPECT_EQ(BlockBytes(*dst, 600, 10), BlockBytes(*src, 600, 10));

  ImagePtr twin(src->CreateAndCopyAll());
  ASSERT_TRUE(twin);
  EXPECT_EQ(twin->GetBitCount(), 16);
  EXPECT_EQ(twin->GetResolution(), 350.0);
  EXPECT_EQ(ExistingBlocks(*twin), ExistingBlocks(*src));
  EXPECT_EQ(Pixels(*twin), Pixels(*src));
}

TEST(CopyTest, NullSourceAndEmptyClipDoNothing) {
  ImagePtr dst = MakeImage(8, 100, 100);
  dst->CommonCopy(0, 0, 100, 100, nullptr, 0, 0, 1, 0);
  dst->Copy(0, 0, 100, 100, nullptr, 0, 0, 1);
  dst->StretchCopy(0, 0, 100, 100, nullptr, 0, 0, 1, 1);
  dst->CopyAll(nullptr);
  ImagePtr src = MakeImage(8, 100, 100);
  dst->Copy(100, 0, 50, 50, src.get(), 0, 0, 1);    // right of the destination
  dst->Copy(0, 0, 50, 50, src.get(), -60, 0, 1);    // left of the source
  dst->Copy(0, 0, 2147483647, 10, src.get(), 2147483600, 0, 1);  // no overflow
  EXPECT_TRUE(ExistingBlocks(*dst).empty());
}

TEST(CopyTest, CopyOntoItselfReadsTheOriginalPixels) {
  ImagePtr image = MakeImage(8, 300, 300);
  for (int x = 0; x < 300; ++x) SetPixel(*image, x, 100, static_cast<uint32_t>(x % 250 + 1));
  image->Copy(3, 100, 297, 1, image.get(), 0, 100, 0);  // shift right by 3, overlapping
  EXPECT_EQ(Pixel(*image, 2, 100), 3u);
  EXPECT_EQ(Pixel(*image, 3, 100), 1u);
  EXPECT_EQ(Pixel(*image, 260, 100), 8u);  // the pixel that was at 257
}

}  // namespace

namespace {

// Copies between images of a pool that holds only a few of their blocks:
// blocks page out and back in while the copy walks them. (The pool pages out
// whole chunks of 1 MB, four 32-bit blocks, so it must hold more than the one
// chunk that a locked block pins.)
TEST(CopyTest, CopiesThroughASmallPool) {
  KxVirtualMemoryTestPool small(2 << 20);  // eight 32-bit blocks
  ImagePtr src(KxVOffscreen::CreateOffscreen(32));
  src->Create(small.get(), 256 * 4, 256 * 3, 0.0);
  ImagePtr dst(KxVOffscreen::CreateOffscreen(32));
  dst->Create(small.get(), 256 * 4, 256 * 3, 0.0);
  src->RectFill(KxRect(0, 0, 256 * 4, 256 * 3), 0, 0xFF0000A0);
  SetPixel(*src, 700, 600, 0x80102030);
  dst->Copy(5, 3, 256 * 4, 256 * 3, src.get(), 0, 0, 0);  // rows cross destination blocks
  EXPECT_EQ(Pixel(*dst, 705, 603), 0x80102030u);
  EXPECT_EQ(Pixel(*dst, 4, 3), 0x00FFFFFFu);  // the clear colour of a new block
  EXPECT_EQ(Pixel(*dst, 1023, 767), 0xFF0000A0u);
  dst->CopyAll(src.get());
  EXPECT_EQ(Pixels(*dst), Pixels(*src));
  EXPECT_LE(small->GetUsedPhysicalMemorySize(), 2u << 20);
}

}  // namespace

namespace {

// A block that sticks out past the image's right edge keeps whatever its
// memory holds beyond the edge: copies stop at the last pixel of the image,
// also inside a byte of 1-bit pixels.
TEST(CopyTest, CopiesNeverWritePastTheImageEdge) {
  for (int depth : {1, 2, 8, 32}) {
    for (int dx : {0, 1, -7}) {
      SCOPED_TRACE(::testing::Message() << "depth " << depth << " dx " << dx);
      ImagePtr dst = MakeImage(depth, 301, 10);
      dst->SetClearColor(uint8_t{0xFF});
      dst->SetClearColor(uint32_t{0xFFFFFFFF});
      SetPixel(*dst, 300, 0, 0);  // creates block 1 cleared to all ones
      const std::vector<uint8_t> before = BlockBytes(*dst, 256, 0);
      ImagePtr src = MakeImage(depth, 320, 10);
      src->SetClearColor(uint32_t{0});
      src->RectFill(KxRect(0, 0, 320, 10), 1, 0);  // present blocks of zeros
      dst->Copy(dx, 1, 320, 9, src.get(), 0, 0, 1);
      dst->CommonCopy(dx, 1, 320, 9, src.get(), 0, 0, 1, 1);
      const std::vector<uint8_t> after = BlockBytes(*dst, 256, 0);
      ASSERT_EQ(after.size(), before.size());
      const int rowBytes = dst->GetBlockRowBytes();
      const int firstOutside = 301 - 256;  // pixel 45 of the block
      for (int row = 0; row < 256; ++row) {
        for (int pixel = firstOutside; pixel < 256; ++pixel) {
          const int bitOffset = pixel * depth;
          const int byte = row * rowBytes + bitOffset / 8;
          const int mask = depth >= 8 ? 0xFF : ((1 << depth) - 1) << (8 - depth - bitOffset % 8);
          ASSERT_EQ(after[byte] & mask, before[byte] & mask) << "row " << row << " pixel " << pixel;
        }
      }
      EXPECT_EQ(Pixel(*dst, 300, 5), 0u);  // the last pixel inside was written
    }
  }
}

}  // namespace

namespace {

// Whole-byte copies moved off the block grid in both directions: every row of
// a source block lands in two destination block rows and every column run in
// two destination blocks, so each row piece must find its own block. The
// table holds moves by one pixel, by a block less one, by more than a block
// and backwards, and narrow copies whose pieces are one to three pixels wide;
// each runs on every path of the row moves the processor has.
TEST(CopyTest, ShiftedWholeByteCopiesMatchThePixelModel) {
  const Request requests[] = {
      {5, 3, 600, 560, 0, 0, 0},      {-7, 130, 600, 560, 0, 0, 0},  {256, -255, 600, 560, 0, 0, 0},
      {1, 0, 600, 560, 0, 0, 0},      {255, 1, 600, 560, 0, 0, 0},   {-1, -256, 600, 560, 0, 0, 0},
      {513, 300, 600, 560, 0, 0, 0},  {-300, 7, 600, 560, 0, 0, 0},  {260, 10, 1, 300, 255, 0, 0},
      {250, 3, 7, 200, 253, 0, 0},    {0, 0, 257, 2, 255, 300, 0},   {511, 255, 3, 3, 254, 254, 1},
  };
  for (KxKernelPath path : {KxKernelPath::kSse2, KxKernelPath::kAvx2}) {
    if (path > kxProcessorKernelPath()) continue;
    KxKernelPathLimit limit(path);
    for (int depth : {8, 16, 24, 32}) {
      for (const Request& r : requests) {
        SCOPED_TRACE(::testing::Message() << kxKernelPathName(path) << ", depth " << depth << " to " << r.dx << ","
                                          << r.dy << " " << r.w << "x" << r.h << " from " << r.sx << "," << r.sy);
        Rng rng(99);
        ImagePtr src = MakeImage(depth, 600, 560);
        ImagePtr dst = MakeImage(depth, 600, 560);
        if (depth > 8) dst->SetClearColor(uint32_t{depth == 24 ? 0x00FFFFFFu : 0u});  // new blocks read as absent ones
        Scribble(*src, rng);
        Scribble(*dst, rng);
        const std::vector<uint32_t> before = Pixels(*dst), source = Pixels(*src);
        std::vector<char> exist;
        for (int i = 0; i < src->GetBlockCount(nullptr, nullptr); ++i) exist.push_back(src->GetBlockExist(i) != 0);
        dst->Copy(r.dx, r.dy, r.w, r.h, src.get(), r.sx, r.sy, r.fill);
        const uint32_t absent = depth == 24 ? 0x00FFFFFF : 0;
        EXPECT_TRUE(Pixels(*dst) == Expected(before, 600, 560, source, exist, 600, 560, r, depth <= 8, absent, absent));
      }
    }
  }
}

}  // namespace
