// Brush pattern stamps: where a stamp lands (fit size, rotation, mirroring,
// clipping) and what it writes into 8-, 2- and 1-bit layer images.
#include <gtest/gtest.h>

#include <numbers>

#include "BrushTestImages.h"
#include "PKPatternStamping.h"

using namespace PKTOOL;
using namespace brushtest;

namespace {

PKBrushPatternStamp StampOf(KxVOffscreen* pattern, int x, int y, int opacity, int flags) {
  PKBrushPatternStamp s;
  s.image = pattern;
  s.x = x;
  s.y = y;
  s.opacity = opacity;
  s.drawFlags = flags;
  return s;
}

TEST(PatternStamp, FitSizeScalesTheLongerSideAndKeepsTheAspect) {
  // 16 x 48 at fit size 64: scale 64 / 48 on both axes gives 21 x 64.
  auto pattern = MakeImage(8, 16, 48);
  FillRect(pattern.get(), 0, 0, 16, 48, 255);
  auto target = MakeImage(8, 200, 200);
  KxRect out;
  ASSERT_EQ(DrawPatternStamp(out, target.get(), 64, StampOf(pattern.get(), 100, 100, 255, 0), KxRect(), nullptr,
                             nullptr, nullptr),
            1);
  const Ink ink = InkOf(target.get());
  EXPECT_EQ(ink.Width(), 21);
  EXPECT_EQ(ink.Height(), 64);
  EXPECT_EQ(ink.count, 21 * 64);
  EXPECT_LE(out.left, ink.left);
  EXPECT_GE(out.right, ink.right);
}

TEST(PatternStamp, QuarterTurnSwapsTheSidesExactly) {
  auto pattern = MakeImage(8, 10, 20);
  FillRect(pattern.get(), 0, 0, 10, 20, 255);
  auto target = MakeImage(8, 100, 100);
  PKBrushPatternStamp s = StampOf(pattern.get(), 50, 50, 255, 0);
  s.angle = static_cast<float>(std::numbers::pi / 2);
  KxRect out;
  ASSERT_EQ(DrawPatternStamp(out, target.get(), 0, s, KxRect(), nullptr, nullptr, nullptr), 1);
  const Ink ink = InkOf(target.get());
  EXPECT_EQ(ink.Width(), 20);
  EXPECT_EQ(ink.Height(), 10);
  EXPECT_EQ(ink.count, 200);
}

TEST(PatternStamp, NegativeScaleMirrors) {
  // Ink only in the pattern's left column lands on the right with scale x -1.
  auto pattern = MakeImage(8, 8, 8);
  FillRect(pattern.get(), 0, 0, 1, 8, 255);
  for (float scaleX : {1.0f, -1.0f}) {
    auto target = MakeImage(8, 64, 64);
    PKBrushPatternStamp s = StampOf(pattern.get(), 32, 32, 255, 0);
    s.scaleX = scaleX;
    KxRect out;
    ASSERT_EQ(DrawPatternStamp(out, target.get(), 0, s, KxRect(), nullptr, nullptr, nullptr), 1);
    const Ink ink = InkOf(target.get());
    EXPECT_EQ(ink.Width(), 1);
    EXPECT_EQ(ink.Height(), 8);
    EXPECT_EQ(ink.left, scaleX > 0 ? 28 : 36) << scaleX;
  }
}

TEST(PatternStamp, ClipAndImageEdgesLimitTheStamp) {
  auto pattern = MakeImage(8, 20, 20);
  FillRect(pattern.get(), 0, 0, 20, 20, 255);
  auto target = MakeImage(8, 40, 40);
  KxRect out;
  ASSERT_EQ(DrawPatternStamp(out, target.get(), 0, StampOf(pattern.get(), 20, 20, 255, 0), KxRect(15, 15, 18, 30),
                             nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(out, KxRect(15, 15, 18, 30));
  EXPECT_EQ(InkOf(target.get()).count, 3 * 15);
  // Centred on the corner: only the quarter inside the image is touched.
  auto corner = MakeImage(8, 40, 40);
  ASSERT_EQ(DrawPatternStamp(out, corner.get(), 0, StampOf(pattern.get(), 0, 0, 255, 0), KxRect(), nullptr,
                             nullptr, nullptr),
            1);
  EXPECT_EQ(InkOf(corner.get()).count, 10 * 10);
  // Wholly outside: nothing.
  EXPECT_EQ(DrawPatternStamp(out, corner.get(), 0, StampOf(pattern.get(), -100, 5, 255, 0), KxRect(), nullptr,
                             nullptr, nullptr),
            0);
}

TEST(PatternStamp, EmptyPatternOrZeroScaleIsSkipped) {
  auto empty = MakeImage(8, 0, 0);
  auto pattern = MakeImage(8, 8, 8);
  FillRect(pattern.get(), 0, 0, 8, 8, 255);
  auto target = MakeImage(8, 32, 32);
  KxRect out;
  EXPECT_EQ(DrawPatternStamp(out, target.get(), 16, StampOf(empty.get(), 16, 16, 255, 0), KxRect(), nullptr,
                             nullptr, nullptr),
            0);
  PKBrushPatternStamp flat = StampOf(pattern.get(), 16, 16, 255, 0);
  flat.scaleY = 0;
  EXPECT_EQ(DrawPatternStamp(out, target.get(), 0, flat, KxRect(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(DrawPatternStamp(out, target.get(), 16, flat, KxRect(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(InkOf(target.get()).count, 0);
}

// One 4 x 4 pattern pixel value stamped over one target pixel value.
struct InkCase {
  int patternDepth;
  uint32_t patternValue;
  int opacity;
  int flags;
  int targetDepth;
  uint32_t old;
  uint32_t expected;
};

TEST(PatternStamp, InkRulesPerDepth) {
  const InkCase cases[] = {
      // 8-bit targets: K = (L x (opacity + 1) + 1) >> 8 for 8-bit patterns.
      {8, 255, 0, 0, 8, 0, 1},              // opacity 0 still writes (L + 1) >> 8
      {8, 128, 255, kStampAddInk, 8, 200, 255},
      {8, 100, 255, kStampRemoveInk, 8, 200, 100},
      {8, 100, 255, 0, 8, 200, 100},        // replace
      {8, 0, 255, 0, 8, 77, 77},            // blank pattern pixels leave the target
      {2, 3, 255, 0, 8, 0, 255},            // 2-bit ink in replace mode writes 255
      {2, 3, 99, kStampAddInk, 8, 10, 110},
      {2, 2, 255, 0, 8, 40, 40},            // white pattern pixels do not ink an 8-bit target
      // 2-bit targets at full level: every cell of the dither is set.
      {2, 3, 255, kStampAddInk, 2, 0, 3},
      {2, 2, 255, kStampAddInk, 2, 0, 2},
      {2, 3, 255, kStampWhiteInk, 2, 0, 2},
      {2, 2, 255, kStampWhiteInk, 2, 0, 3},
      {2, 3, 255, kStampRemoveInk, 2, 3, 0},
      {2, 2, 255, kStampRemoveInk, 2, 3, 3},
      {8, 255, 0, kStampAddInk, 2, 0, 0},   // (L + 1) >> 12 is level 0: nothing
      // 1-bit targets: the white flag clears like the remove flag.
      {2, 3, 255, kStampAddInk, 1, 0, 1},
      {2, 3, 255, kStampWhiteInk, 1, 1, 0},
      {2, 3, 255, kStampRemoveInk, 1, 1, 0},
      {2, 2, 255, kStampAddInk, 1, 0, 0},   // only black reads as set at 1 bit
  };
  for (const InkCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.patternDepth << "/" << c.patternValue << " opacity "
                                    << c.opacity << " flags " << c.flags << " target " << c.targetDepth << "/"
                                    << c.old);
    auto pattern = MakeImage(c.patternDepth, 4, 4);
    FillRect(pattern.get(), 0, 0, 4, 4, c.patternValue);
    auto target = MakeImage(c.targetDepth, 8, 8);
    FillRect(target.get(), 0, 0, 8, 8, c.old);
    KxRect out;
    DrawPatternStamp(out, target.get(), 0, StampOf(pattern.get(), 4, 4, c.opacity, c.flags), KxRect(), nullptr,
                     nullptr, nullptr);
    for (int y = 2; y < 6; ++y)
      for (int x = 2; x < 6; ++x) ASSERT_EQ(Get(target.get(), x, y), c.expected) << x << "," << y;
    EXPECT_EQ(Get(target.get(), 0, 0), c.old);  // outside the stamp
  }
}

TEST(PatternStamp, PartialDensityFollowsTheOrderedDither) {
  // Full ink of an 8-bit pattern at full opacity: level (255 x 256 + 1) >> 12 = 15,
  // so exactly the cell with the highest Bayer index (row 3, column 0) stays clear.
  auto pattern = MakeImage(8, 16, 16);
  FillRect(pattern.get(), 0, 0, 16, 16, 255);
  auto target = MakeImage(2, 32, 32);
  KxRect out;
  ASSERT_EQ(DrawPatternStamp(out, target.get(), 0, StampOf(pattern.get(), 8, 8, 255, kStampAddInk), KxRect(),
                             nullptr, nullptr, nullptr),
            1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(Get(target.get(), x, y), (y % 4 == 3 && x % 4 == 0) ? 0u : 3u) << x << "," << y;
  // A 2-bit pattern at opacity 100: level (100 + 2) >> 4 = 6 of 16 cells.
  auto two = MakeImage(2, 16, 16);
  FillRect(two.get(), 0, 0, 16, 16, 3);
  auto target2 = MakeImage(1, 32, 32);
  ASSERT_EQ(DrawPatternStamp(out, target2.get(), 0, StampOf(two.get(), 8, 8, 100, kStampAddInk), KxRect(),
                             nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(InkOf(target2.get()).count, 16 * 6);
  for (int level = 0; level <= 16; ++level) {
    int cells = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) cells += PatternDitherCell(level, x, y);
    EXPECT_EQ(cells, level);
  }
}

TEST(PatternStamp, ColourTargetTakesThePatternUnchanged) {
  auto pattern = MakeImage(24, 4, 4);
  FillRect(pattern.get(), 0, 0, 4, 4, 0x123456);
  auto target = MakeImage(24, 8, 8);
  FillRect(target.get(), 0, 0, 8, 8, 0xFFFFFF);
  KxRect out;
  ASSERT_EQ(DrawPatternStamp(out, target.get(), 0, StampOf(pattern.get(), 4, 4, 10, kStampRemoveInk), KxRect(),
                             nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(Get(target.get(), 3, 3), 0x123456u);
  EXPECT_EQ(Get(target.get(), 0, 0), 0xFFFFFFu);
}

TEST(PatternStamp, StampsUniteTheirAreas) {
  auto pattern = MakeImage(8, 4, 4);
  FillRect(pattern.get(), 0, 0, 4, 4, 255);
  auto target = MakeImage(8, 64, 64);
  const PKBrushPatternStamp stamps[] = {StampOf(pattern.get(), 10, 10, 255, 0), StampOf(pattern.get(), -50, 0, 255, 0),
                                        StampOf(pattern.get(), 40, 30, 255, 0)};
  KxRect out;
  ASSERT_EQ(DrawPatternStamps(out, target.get(), 0, stamps, 3, KxRect(), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(out, KxRect(8, 8, 43, 33));
  EXPECT_EQ(InkOf(target.get()).count, 32);
  EXPECT_EQ(DrawPatternStamps(out, target.get(), 0, stamps + 1, 1, KxRect(), nullptr, nullptr, nullptr), 0);
}

}  // namespace
