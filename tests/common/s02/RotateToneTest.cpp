// Rotation of whole tiled images and the tone conversions.
#include <gtest/gtest.h>

#include "KxVOffscreen32Bit.h"
#include "KxVOffscreen8Bit.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "ShapesTestSupport.h"

using namespace shapes_test;

namespace {

TEST(RotateTest, QuarterTurnOfTheExample) {
  ImagePtr image = MakeImage(8, 3, 2);
  const uint8_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
  const uint8_t values[2][3] = {{a, b, c}, {d, e, f}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) SetPixel(*image, x, y, values[y][x]);
  // The call returns a new image that the caller owns, so it goes straight into a smart pointer.
  // Target pixel (x, y) takes source pixel (3 - 1 - y, x): (0, 0) takes c from (2, 0) and (1, 0)
  // takes f from (2, 1).
  ImagePtr turned(image->CreateAndRotate90());
  ASSERT_TRUE(turned);
  ASSERT_EQ(turned->GetWidth(), 2);
  ASSERT_EQ(turned->GetHeight(), 3);
  EXPECT_EQ(Pixels(*turned), (std::vector<uint32_t>{c, f, b, e, a, d}));
  EXPECT_EQ(image->GetLockCount(), 0);
  EXPECT_EQ(turned->GetLockCount(), 0);
}

// A plain 8-bit or 32-bit image turns through block memory in tiles; an image
// of a derived class takes the per-pixel colour-word path. Both must give the
// same pixels and create the same blocks, over a source with an absent block,
// uniform patches (white ones included) and, at 32 bits, every opacity, at
// angles on both sides, past a half turn and none.
struct Other8Bit : KxVOffscreen8Bit {};
struct Other32Bit : KxVOffscreen32Bit {};

// The source is a Plain for both runs; only the destination's class differs, and that selects the
// path. Both template arguments must store pixels of the given depth, because depth picks the
// setter used to fill the source.
template <typename Plain, typename Derived>
void ExpectTilesMatchTheColourWordPath(int depth) {
  SCOPED_TRACE(depth);
  EnsurePool();
  Plain src;
  // With blocks of 256 pixels this makes three columns and three rows of blocks. The last ones are
  // cut short, the bottom row to 8 lines.
  src.Create(kxGetVirtualMemory(), 700, 520, 600.0);
  unsigned seed = 4242;
  {
    // The lock covers just the filling; the inner scope gives it back before any rotation starts.
    KxVOffscreenAutoLock lock(&src, 1);
    for (int y = 0; y < 520; ++y)
      for (int x = 0; x < 700; ++x) {
        // The skip has to come before MoveCursor, so that the cursor never enters this block while
        // the image is locked for writing.
        if (x >= 256 && x < 512 && y < 256) continue;  // this block stays absent
        seed = seed * 1103515245u + 12345u;
        src.MoveCursor(x, y);
        if (depth == 8) {
          src.Set8BitColor(static_cast<uint8_t>((x / 40 + y / 30) % 3 == 0 ? 0 : (seed >> 16) & 0xFF));
        } else {
          // Opaque white, opaque black, one half-covered colour, or anything.
          const uint32_t uniform[3] = {0xFFFFFFFFu, 0xFF000000u, 0x80336699u};
          // Patches are 40 x 30 pixels: x = 80, y = 0 gives patch 2, the half-covered colour.
          // Patch 3 multiplies the 24 random bits up to a full word, so that the opacity byte
          // varies too.
          const int patch = (x / 40 + y / 30) % 4;
          src.Set32BitColor(patch < 3 ? uniform[patch] : (seed >> 8) * 2654435761u);
        }
      }
  }
  for (int angle : {17, -33, 90, 200, 0}) {
    Plain fast;
    Derived slow;
    fast.CreateRotationImage(src, angle, 1);
    slow.CreateRotationImage(src, angle, 1);
    // Equal sizes are asserted, not just expected, since the pixel loop below indexes both vectors
    // by the length of the first.
    ASSERT_EQ(fast.GetWidth(), slow.GetWidth()) << angle;
    ASSERT_EQ(fast.GetHeight(), slow.GetHeight()) << angle;
    // Pixel values alone cannot tell an absent block from a stored blank one, so the block lists
    // are compared separately.
    EXPECT_EQ(ExistingBlocks(fast), ExistingBlocks(slow)) << angle;
    const std::vector<uint32_t> a = Pixels(fast), b = Pixels(slow);
    size_t wrong = 0;
    for (size_t k = 0; k < a.size(); ++k) wrong += a[k] != b[k];
    EXPECT_EQ(wrong, 0u) << angle;
  }
}

TEST(RotateTest, EightBitTilesMatchTheColourWordPath) {
  ExpectTilesMatchTheColourWordPath<KxVOffscreen8Bit, Other8Bit>(8);
}

TEST(RotateTest, ThirtyTwoBitTilesMatchTheColourWordPath) {
  ExpectTilesMatchTheColourWordPath<KxVOffscreen32Bit, Other32Bit>(32);
}

TEST(RotateTest, QuarterTurnIsExactForEveryDepthAndSkipsAbsentBlocks) {
  for (int depth : {1, 2, 16, 24, 32}) {
    ImagePtr image = MakeImage(depth, 700, 300);
    // The value must fit the depth: 1 for one bit, 3 for two, a colour word for the rest.
    const uint32_t value = depth == 1 ? 1 : depth == 2 ? 3 : 0x80123456;
    SetPixel(*image, 650, 10, value);
    // The expected value is read back from the source because storing can change it: a 16-bit
    // image keeps only alpha and grey, so the colour word does not survive as written.
    const uint32_t expected = Pixel(*image, 650, 10);
    ImagePtr turned(image->CreateAndRotate90());
    ASSERT_TRUE(turned) << depth;
    // Column 650 of 700 becomes row 49, and row 10 becomes column 10. The source block starts at x
    // = 512, so its 188 columns land in rows 0 to 187, inside a single target block.
    EXPECT_EQ(Pixel(*turned, 10, 700 - 1 - 650), expected) << depth;
    // Only the turned copy of the one source block exists.
    EXPECT_EQ(ExistingBlocks(*turned).size(), 1u) << depth;
  }
  ImagePtr empty = MakeImage(8, 700, 300);
  ImagePtr turned(empty->CreateAndRotate90());
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->GetWidth(), 300);
  EXPECT_EQ(turned->GetHeight(), 700);
  EXPECT_TRUE(ExistingBlocks(*turned).empty());
}

ImagePtr Colours(int w, int h) {
  ImagePtr image = MakeImage(24, w, h);
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image->MoveCursor(x, y);
      // Red rises with x, green with y, and blue is constant, so each pixel is distinct. Widths up
      // to 13 and heights up to 9 keep a channel from carrying into the next.
      image->Set24BitColor(static_cast<uint32_t>(x * 20 + (y * 30 << 8) + (0x40 << 16)));
    }
  }
  return image;
}

TEST(RotateTest, AngleZero) {
  ImagePtr src = Colours(6, 4);
  ImagePtr bilinear = MakeImage(24, 1, 1);
  // The 1 x 1 destination is resized by the call. The bilinear mode gives one column and one row
  // fewer than the source, while the fast mode below keeps the full size.
  bilinear->CreateRotationImage(*src, 0, 1);
  ASSERT_EQ(bilinear->GetWidth(), 5);
  ASSERT_EQ(bilinear->GetHeight(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(*bilinear, x, y), Pixel(*src, x, y)) << x << "," << y;
  ImagePtr fast = MakeImage(24, 1, 1);
  fast->CreateRotationImage(*src, 0, 0);
  ASSERT_EQ(fast->GetWidth(), 6);
  ASSERT_EQ(fast->GetHeight(), 4);
  EXPECT_EQ(Pixels(*fast), Pixels(*src));
}

TEST(RotateTest, NinetyDegreesPutsTheTopRowInTheLeftColumn) {
  ImagePtr src = MakeImage(24, 9, 9);
  Paint(*src, 0, 0, 9, 9, 0x00FFFFFF);
  Paint(*src, 0, 0, 9, 1, 0x000000);  // black top row
  for (int quality : {0, 1}) {
    ImagePtr dst = MakeImage(24, 1, 1);
    dst->CreateRotationImage(*src, 90, quality);
    const int h = dst->GetHeight();
    // The height may be 8 or 9 depending on the mode. Sampling at half the height stays clear of
    // the corners in either case.
    ASSERT_GE(h, 8) << quality;
    EXPECT_EQ(Pixel(*dst, 0, h / 2), 0u) << quality;
    EXPECT_EQ(Pixel(*dst, dst->GetWidth() - 1, h / 2), 0x00FFFFFFu) << quality;
  }
}

TEST(RotateTest, BilinearLeavesUniformWhiteUnwrittenAndKeepsChannelsInRange) {
  ImagePtr white = MakeImage(24, 600, 20);
  Paint(*white, 0, 0, 600, 20, 0x00FFFFFF);
  ImagePtr dst = MakeImage(24, 1, 1);
  dst->CreateRotationImage(*white, 0, 1);
  EXPECT_TRUE(ExistingBlocks(*dst).empty());
  // A turned black square: its border pixels mix black with white, never past 255.
  ImagePtr black = MakeImage(24, 40, 40);
  Paint(*black, 0, 0, 40, 40, 0x000000);
  ImagePtr turned = MakeImage(24, 1, 1);
  turned->CreateRotationImage(*black, 33, 1);
  // At least one red level strictly between 0 and 255 must appear; without this the range check
  // would also pass on a turn that never blended.
  bool mixed = false;
  for (uint32_t v : Pixels(*turned)) {
    EXPECT_EQ(v >> 24, 0u);
    if ((v & 0xFF) != 0 && (v & 0xFF) != 0xFF) mixed = true;
  }
  EXPECT_TRUE(mixed);
}

TEST(RotateTest, ImageTurnedIntoItself) {
  ImagePtr image = Colours(5, 3);
  // The corner is read beforehand because the call replaces the contents of the very image it
  // reads from.
  const uint32_t corner = Pixel(*image, 0, 0);
  image->CreateRotationImage(*image, 0, 0);
  EXPECT_EQ(image->GetWidth(), 5);
  EXPECT_EQ(Pixel(*image, 0, 0), corner);
}

// ---- Tone conversions ----

TEST(MonochromicTest, ThresholdsAndDitherFromThirtyTwoBits) {
  ImagePtr src = MakeImage(32, 8, 12);
  Paint(*src, 0, 0, 8, 4, 0x0A000000);   // opacity 10
  Paint(*src, 0, 4, 8, 8, 0xFF000000);   // opaque, ink 255
  Paint(*src, 0, 8, 8, 12, 0xFF9B9B9B);  // opaque, grey 155: ink 100
  ImagePtr dst = MakeImage(2, 8, 12);
  dst->Monochromic(0, 0, 8, 12, src.get(), 0, 0, 0, 0);
  EXPECT_EQ(Pixel(*dst, 3, 1), 0u);
  EXPECT_EQ(Pixel(*dst, 3, 5), 3u);
  for (int y = 8; y < 12; ++y) {
    for (int x = 0; x < 8; ++x) {
      // A set table cell gives 3 and a clear one 2, so this mid tone never comes out empty. The
      // pattern repeats every four pixels, with x as the first index.
      const uint32_t expected = KxVOffscreen::cbDitherTable[6][x & 3][y & 3] ? 3u : 2u;
      EXPECT_EQ(Pixel(*dst, x, y), expected) << x << "," << y;
    }
  }
}

TEST(MonochromicTest, EightBitIntoOneBitAndReverse) {
  ImagePtr src = MakeImage(8, 8, 2);
  Paint(*src, 0, 0, 8, 1, 255);
  ImagePtr dst = MakeImage(1, 8, 2);
  dst->Monochromic(0, 0, 8, 2, src.get(), 0, 0, 0, 0);
  EXPECT_EQ(Pixels(*dst), (std::vector<uint32_t>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));

  ImagePtr two = MakeImage(2, 3, 1);
  SetPixel(*two, 0, 0, 2);
  SetPixel(*two, 1, 0, 3);
  ImagePtr reversed = MakeImage(2, 3, 1);
  reversed->Monochromic(0, 0, 3, 1, two.get(), 0, 0, 1, 0);
  // Reversal is not 3 minus the value: white (2) and empty (0) both become black (3), and black
  // becomes empty.
  EXPECT_EQ(Pixels(*reversed), (std::vector<uint32_t>{3, 0, 3}));
}

TEST(MonochromicTest, OffsetAndAbsentSourceBlocks) {
  ImagePtr src = MakeImage(1, 600, 10);
  SetPixel(*src, 300, 2, 1);
  ImagePtr dst = MakeImage(1, 100, 10);
  Paint(*dst, 0, 0, 10, 1, 1);  // kept: its source block is absent
  // Target column x reads source column x + 250, so the pixel at 300 arrives at 50. Target column
  // 3 reads 253, which lies in the absent first block.
  dst->Monochromic(0, 0, 100, 10, src.get(), 250, 0, 0, 0);
  EXPECT_EQ(Pixel(*dst, 50, 2), 1u);
  EXPECT_EQ(Pixel(*dst, 51, 2), 0u);
  EXPECT_EQ(Pixel(*dst, 3, 0), 1u);
}

TEST(GrayishTest, LuminanceOrDensity) {
  ImagePtr src = MakeImage(24, 2, 1);
  SetPixel(*src, 0, 0, 0x00FF0000);  // pure blue: L = 510 / 7 = 72
  ImagePtr ink = MakeImage(8, 2, 1);
  ink->Grayish(0, 0, 2, 1, src.get(), 0, 0, 0);
  // The default stores ink, 255 - 72 = 183; a last argument of 1 stores the luminance itself.
  EXPECT_EQ(Pixel(*ink, 0, 0), 183u);
  ImagePtr light = MakeImage(8, 2, 1);
  light->Grayish(0, 0, 2, 1, src.get(), 0, 0, 1);
  EXPECT_EQ(Pixel(*light, 0, 0), 72u);
  ImagePtr grey = MakeImage(16, 2, 1);
  grey->Grayish(0, 0, 2, 1, src.get(), 0, 0, 0);
  ImagePtr copied = MakeImage(16, 2, 1);
  copied->Copy(0, 0, 2, 1, src.get(), 0, 0, 1);
  EXPECT_EQ(Pixels(*grey), Pixels(*copied));
  // A 16-bit target holds opaque grey 0x48 = 72, the luminance, even though the last argument is
  // 0.
  EXPECT_EQ(Pixel(*grey, 0, 0), 0xFF484848u);
}

TEST(ReverseImageTest, TransparentPixelsTakeTheMarkersBlackOrWhite) {
  ImagePtr marker = MakeImage(8, 4, 1);
  SetPixel(*marker, 0, 0, 1);  // odd: black
  SetPixel(*marker, 1, 0, 2);  // even: white
  SetPixel(*marker, 2, 0, 3);
  // 2-bit: only empty pixels change.
  ImagePtr two = MakeImage(2, 4, 1);
  SetPixel(*two, 2, 0, 2);
  two->ReverseImage(marker.get(), 0, 0, 4, 1);
  // The third pixel keeps its 2 although its marker is odd, and the fourth stays empty because its
  // marker is 0.
  EXPECT_EQ(Pixels(*two), (std::vector<uint32_t>{3, 2, 2, 0}));
  // 16-bit [alpha, grey].
  ImagePtr grey = MakeImage(16, 4, 1);
  SetPixel(*grey, 0, 0, 0x00FFFFFF);
  SetPixel(*grey, 1, 0, 0x00808080);
  SetPixel(*grey, 2, 0, 0x40C8C8C8);  // grey 200 - (191 x 255) / 256 = 10
  grey->ReverseImage(marker.get(), 0, 0, 4, 1);
  EXPECT_EQ(Pixel(*grey, 0, 0), 0xFF000000u);
  EXPECT_EQ(Pixel(*grey, 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(*grey, 2, 0), 0xFF0A0A0Au);
  // 32-bit: k = (191 x 255) >> 8 = 190.
  ImagePtr colour = MakeImage(32, 4, 1);
  SetPixel(*colour, 0, 0, 0x40C8FF10);
  SetPixel(*colour, 1, 0, 0x40C8FF10);
  SetPixel(*colour, 2, 0, 0xFFC8FF10);
  colour->ReverseImage(marker.get(), 0, 0, 4, 1);
  // The odd marker subtracts k from each channel and stops at 0: 200 - 190 = 10, 255 - 190 = 65,
  // and 16 - 190 gives 0. The result is opaque.
  EXPECT_EQ(Pixel(*colour, 0, 0), 0xFF0A4100u);
  // An even marker leaves the colour as it was and raises only the opacity to full.
  EXPECT_EQ(Pixel(*colour, 1, 0), 0xFFC8FF10u);
  // An opaque pixel keeps its value even under an odd marker.
  EXPECT_EQ(Pixel(*colour, 2, 0), 0xFFC8FF10u);
}

}  // namespace
