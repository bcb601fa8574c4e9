// The tone document's defaults, labels and copies.
#include <gtest/gtest.h>

#include <string>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKTone.h"
#include "PkImagePool.h"

using PKTOOL::PKTone;

namespace {

// One row of input fields with the label they must give. The line count and the length are doubles
// because whole and fractional values are written differently.
struct LabelCase {
  int kind;
  int dotShape;
  double lines;
  int density;
  double lengthCm;
  int noiseSize;
  int noiseStretch;
  const char* label;
};

// Sets the pool up before creating the image, so a test calling this can run first or alone. The
// image comes back as a raw pointer, which the caller puts into a tone or deletes with
// DeleteOffscreen.
KxVOffscreen* NewImage(int depth, int w, int h) {
  pktest::EnsurePool();
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  image->Create(kxGetVirtualMemory(), w, h, 600);
  return image;
}

}  // namespace

TEST(ToneDocument, LabelsFollowKindLinesAndLength) {
  // Kind 1 shows lines and density, kind 2 lines and length, kind 7 lines alone. Dot shape 7 puts
  // noise size and stretch in place of the lines, so 45, 250 and -20 give "45% 250% -20". A
  // fractional length gets two decimals (2.5 becomes "2.50cm"), a whole one none, and negative
  // zero must lose its sign.
  const LabelCase cases[] = {
      {1, 1, 60.0, 30, 5.0, 100, 0, "60L 30%"},
      {1, 1, 62.5, 30, 5.0, 100, 0, "62.5L 30%"},
      {1, 3, 85.0, 5, 5.0, 100, 0, "85L 5%"},
      {1, 7, 60.0, 30, 5.0, 100, 0, "30% 100% 0"},
      {1, 7, 60.0, 45, 5.0, 250, -20, "45% 250% -20"},
      {2, 1, 60.0, 30, 5.0, 100, 0, "60L 5cm"},
      {2, 1, 60.0, 30, 2.5, 100, 0, "60L 2.50cm"},
      {2, 1, 62.5, 30, 2.5, 100, 0, "62.5L 2.50cm"},
      {7, 1, 42.5, 30, 5.0, 100, 0, "42.5L"},
      {7, 7, 60.0, 30, 5.0, 150, 3, "150% 3"},
      // Whole numbers beyond an int, as a damaged tone file may hold them.
      {2, 1, 1e10, 30, -1e12, 100, 0, "10000000000L -1000000000000cm"},
      {2, 1, 60.0, 30, -0.0, 100, 0, "60L 0cm"},
  };
  for (const LabelCase& c : cases) {
    PKTone tone;
    tone.kind = c.kind;
    tone.dotShape = c.dotShape;
    tone.linesPerInch = c.lines;
    tone.density = c.density;
    tone.gradationLength = c.lengthCm;
    tone.noiseSize = c.noiseSize;
    tone.noiseStretch = c.noiseStretch;
    // The label is built from the fields as they stand now, so every assignment has to come before
    // this call.
    tone.BuildDescription();
    EXPECT_STREQ(tone.description.GetStr(), c.label) << "kind " << c.kind;
  }
  // Kinds with their own names keep them.
  PKTone pattern;
  pattern.kind = PKTone::kImagePattern;
  pattern.description = "brick";
  pattern.BuildDescription();
  EXPECT_STREQ(pattern.description.GetStr(), "brick");
}

TEST(ToneDocument, NewToneHasTheDocumentDefaults) {
  PKTone tone;
  EXPECT_EQ(tone.GetFileType(), 0x504B544Eu);
  EXPECT_EQ(tone.GetCreater(), 0x504B5444u);
  EXPECT_EQ(tone.GetVersion(), 512);
  EXPECT_EQ(tone.kind, 1);
  EXPECT_EQ(tone.density, 30);
  EXPECT_EQ(tone.linesPerInch, 60.0);
  EXPECT_EQ(tone.angle, 45);
  EXPECT_EQ(tone.gradationPointCount, 2);
  // Only the first point's value and the second point's position are checked here.
  EXPECT_EQ(tone.gradationPoints[0].value, 255);
  EXPECT_EQ(tone.gradationPoints[1].position, 255);
  EXPECT_EQ(tone.gradationReserved, 80);
  EXPECT_EQ(tone.resolutionMode, 1);
  EXPECT_EQ(tone.screenResolution, 600.0);
  tone.BuildDescription();
  EXPECT_STREQ(tone.description.GetStr(), "60L 30%");
}

TEST(ToneDocument, AssignCopiesImagesAndBlocksButNotTheGreySourceOrScreenSettings) {
  PKTone pattern;
  pattern.kind = PKTone::kImagePattern;
  pattern.toneImage = NewImage(24, 40, 30);
  pattern.thumbnailImage = NewImage(24, 80, 60);
  pattern.patternData.Alloc(16);
  pattern.thumbnailData.Alloc(8);
  // Entry 5 lies beyond the default count of two points, so finding it in the copy shows that
  // unused entries are copied too.
  pattern.gradationPoints[5] = {100, 7};
  // Both settings get values other than those expected in the copy; otherwise the checks for 1 and
  // 0 below could not tell a skipped field from a copied one.
  pattern.resolutionMode = 2;
  pattern.isEmbedded = 1;

  PKTone copy(pattern);
  ASSERT_NE(copy.toneImage, nullptr);
  // A different pointer with the same width means the copy has an image of its own, so changing or
  // releasing one tone's image leaves the other's alone.
  EXPECT_NE(copy.toneImage, pattern.toneImage);
  EXPECT_EQ(copy.toneImage->GetWidth(), 40);
  ASSERT_NE(copy.thumbnailImage, nullptr);
  EXPECT_NE(copy.thumbnailImage, pattern.thumbnailImage);
  EXPECT_EQ(copy.patternData.GetSize(), 16u);
  EXPECT_NE(copy.patternData.GetHandle(), pattern.patternData.GetHandle());
  EXPECT_EQ(copy.thumbnailData.GetSize(), 8u);
  EXPECT_EQ(copy.gradationPoints[5].position, 100);
  EXPECT_EQ(copy.resolutionMode, 1);
  EXPECT_EQ(copy.isEmbedded, 0);

  KxVOffscreen* grey = NewImage(8, 10, 10);
  PKTone greyTone;
  greyTone.SetSourceImage(grey);
  EXPECT_EQ(greyTone.kind, PKTone::kGrey);
  EXPECT_EQ(greyTone.tileRect, KxRect(0, 0, 10, 10));
  PKTone target;
  // Set beforehand so that the null expected below proves Assign clears the pointer, not merely
  // that it was never set.
  target.sourceImage = grey;
  target.Assign(greyTone);
  EXPECT_EQ(target.kind, PKTone::kGrey);
  EXPECT_EQ(target.sourceImage, nullptr);
  // The grey image stays the test's to delete, once, although greyTone was given its pointer.
  KxVOffscreen::DeleteOffscreen(grey);
}

TEST(ToneDocument, ClearPatternTurnsAPatternIntoADotScreenButKeepsAMosaic) {
  for (int kind : {PKTone::kImagePattern, PKTone::kMosaic}) {
    PKTone tone;
    tone.kind = kind;
    tone.patternData.Alloc(10);
    tone.patternDataSize = 10;
    // A nonzero offset, so that the reset to 0 can be seen.
    tone.patternDataOffset = 99;
    tone.patternName = "dots";
    tone.toneImage = NewImage(24, 8, 8);
    tone.ClearPattern();
    EXPECT_EQ(tone.kind, kind == PKTone::kImagePattern ? 1 : 6);
    EXPECT_TRUE(tone.patternData.IsEmpty());
    EXPECT_EQ(tone.patternDataSize, 0u);
    EXPECT_EQ(tone.patternDataOffset, 0u);
    EXPECT_EQ(tone.toneImage, nullptr);
    EXPECT_TRUE(tone.patternName.IsEmpty());
  }
}

// The point list takes the points given, up to the 32 it has room for, and
// keeps the rest of its entries.
TEST(ToneDocument, PolygonPointsFillThePointListUpToItsRoom) {
  // Position and value alternate: point 2 is pairs[4] = 6 and pairs[5] = 253. There are 40 points,
  // eight more than the list holds.
  int32_t pairs[2 * 40];
  for (int i = 0; i < 40; ++i) {
    pairs[2 * i] = 3 * i;
    pairs[2 * i + 1] = 255 - i;
  }
  struct Case {
    int count, kept;
  } cases[] = {{10, 10}, {32, 32}, {40, 32}, {0, 0}, {-3, 0}};
  for (const Case& c : cases) {
    PKTone tone;
    // A marker in the last entry. It must survive any count that keeps fewer than 32 points; at 32
    // or 40 it is overwritten with position 93 and value 224, which the loop checks.
    tone.gradationPoints[31] = {7, 7};
    tone.SetPolygonPoints(pairs, c.count);
    EXPECT_EQ(tone.gradationPointCount, c.kept) << c.count;
    for (int i = 0; i < c.kept; ++i) {
      EXPECT_EQ(tone.gradationPoints[i].position, 3 * i) << c.count << " point " << i;
      EXPECT_EQ(tone.gradationPoints[i].value, 255 - i) << c.count << " point " << i;
    }
    if (c.kept < 32) { EXPECT_EQ(tone.gradationPoints[31].position, 7) << c.count; }
  }
}
