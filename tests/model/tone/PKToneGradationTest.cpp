// Gradation tables, their lookups and the level maps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KxHandle.h"
#include "PKTone.h"
#include "PKToneGradation.h"
#include "PKToneWorkData.h"

using namespace PKTOOL;

namespace {

// Checks the tone gradation arithmetic from end to end: a length in centimetres becomes a pixel
// count, control points become a table of ink levels from 0 to 4096, and lookups turn pixel
// positions into entries of that table. The 256-entry level maps for contrast, brightness and
// ramps are checked apart from it. Tables live in a KxHandle, so a helper copies the entries out
// between Lock and Unlock, and it trusts the caller's entry count. The last test joins the steps
// through PKToneWorkData, which holds the table, and PKTone, which must be locked to it before it
// can read levels.
std::vector<int> Table(const KxHandle& h, int entries) {
  const int* t = static_cast<const int*>(h.Lock());
  std::vector<int> out(t, t + entries);
  h.Unlock();
  return out;
}

// Starts from the identity because a builder that declines its argument leaves the map as it found
// it. The builder's return value is dropped here, so tests that care about it call the builder
// directly.
std::vector<uint8_t> Map(int (*make)(int, uint8_t*), int k) {
  std::vector<uint8_t> map(256);
  MakeIdentityLevelMap(map.data());
  make(k, map.data());
  return map;
}

}  // namespace

TEST(GradationTable, PixelLengthFollowsCentimetresScaleAndResolution) {
  double exact = 0;
  EXPECT_EQ(GetGradationPixelLength(2.54, 100.0, 600, &exact), 600);
  EXPECT_DOUBLE_EQ(exact, 600.0);
  // 5 / 2.54 * 600 * 50 % is 590.55: the return value is rounded to whole pixels while the last
  // argument keeps the fraction.
  EXPECT_EQ(GetGradationPixelLength(5.0, 50.0, 600, &exact), 591);  // 590.55
  EXPECT_NEAR(exact, 590.551, 0.001);
  EXPECT_EQ(GetGradationPixelLength(0.0, 100.0, 600, &exact), 1);
  EXPECT_EQ(exact, 1.0);
}

TEST(GradationTable, DefaultPointsGiveAStraightRampFromNoInkToFullInk) {
  const PKTone tone;
  KxHandle table;
  int length = 100;
  double exact = 100.0;
  BuildGradationTable(table, tone.gradationRepeat, tone.gradationPoints, tone.gradationPointCount, length, exact);
  EXPECT_EQ(length, 100);
  // A run of n pixels takes n + 1 four-byte entries, so that both ends of the ramp have one.
  ASSERT_EQ(table.GetSize(), 101u * 4);
  const std::vector<int> t = Table(table, 101);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[100], 4096);
  EXPECT_EQ(t[50], 2048);
  for (int i = 1; i <= 100; ++i) EXPECT_GE(t[i], t[i - 1]) << i;
}

TEST(GradationTable, BackAndForthRisesAndFallsBackToTheStart) {
  // The second number of a point is a grey level, not ink: 255 gives level 0 and 0 gives 4096.
  PKToneGradationPoint points[2] = {{0, 255}, {255, 0}};
  KxHandle table;
  int length = 10;
  double exact = 10.0;
  // Length and exact length are read and written: back and forth doubles both, so callers must
  // size and look up the table with the values they get back.
  BuildGradationTable(table, PKTone::kBackAndForth, points, 2, length, exact);
  EXPECT_EQ(length, 20);
  EXPECT_EQ(exact, 20.0);
  const std::vector<int> t = Table(table, 21);
  // The run mirrors about entry 9: t[10] equals t[8], t[18] equals t[0], and for k = 10 the index
  // is held at 0, so t[19] equals t[0] too.
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(t[9 + k], t[std::max(9 - k, 0)]) << k;
  EXPECT_EQ(t[19], t[0]);
  EXPECT_GT(t[9], t[2]);
}

TEST(GradationTable, ZeroLengthGivesOnePixel) {
  PKToneGradationPoint points[2] = {{0, 255}, {255, 0}};
  double exact = 0;
  int length = GetGradationPixelLength(0.0, 100.0, 600, &exact);
  KxHandle table;
  BuildGradationTable(table, PKTone::kRepeat, points, 2, length, exact);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(table.GetSize(), 2u * 4);
}

TEST(GradationTable, CurvesOfManyPointsPassThroughTheEnds) {
  // Dark in the middle, light at both ends.
  PKToneGradationPoint points[4] = {{0, 255}, {85, 0}, {170, 0}, {255, 255}};
  KxHandle table;
  int length = 255;
  double exact = 255.0;
  BuildGradationTable(table, PKTone::kRepeat, points, 4, length, exact);
  const std::vector<int> t = Table(table, 256);
  EXPECT_LT(t[0], 50);
  EXPECT_LT(t[255], 50);
  EXPECT_GT(t[128], 3500);
  for (int v : t) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 4096);
  }
}

TEST(GradationTable, PointCountsOutsideTheTableLeaveItZeroAndPositionsStayInside) {
  PKToneGradationPoint many[33] = {};
  // Every point is full ink, so a table built from them despite a rejected count would show
  // nonzero entries.
  for (int i = 0; i < 33; ++i) many[i] = {i * 7, 0};
  for (int count : {0, 1, 33, -4}) {
    KxHandle table;
    int length = 50;
    double exact = 50.0;
    BuildGradationTable(table, PKTone::kRepeat, many, count, length, exact);
    for (int v : Table(table, 51)) EXPECT_EQ(v, 0) << count;
  }
  EXPECT_EQ(InterpolateCurve(many, 33, nullptr, 10), 0);
  EXPECT_EQ(InterpolateCurve(many, 1, nullptr, 10), 0);

  // Positions far outside 0..255 (from a damaged file) are kept inside the table.
  PKToneGradationPoint wild[3] = {{-100000, 255}, {1000000, 0}, {2000000000, 0}};
  KxHandle table;
  int length = 64;
  double exact = 64.0;
  BuildGradationTable(table, PKTone::kRepeat, wild, 3, length, exact);
  EXPECT_EQ(table.GetSize(), 65u * 4);
  PKToneGradationPoint two[2] = {{0, 255}, {2000000000, 0}};
  BuildGradationTable(table, PKTone::kRepeat, two, 2, length, exact);
  // The end point at 2000000000 acts as if it stood at the end of the run, so the last entry still
  // reaches full ink.
  EXPECT_EQ(Table(table, 65)[64], 4096);
}

TEST(GradationTable, LookupsClampOrWrap) {
  const int t[5] = {0, 100, 200, 300, 400};
  EXPECT_EQ(LookupLinearGradation(-3, 5, 5.0, t, 0), 0);
  EXPECT_EQ(LookupLinearGradation(0, 5, 5.0, t, 0), 0);
  EXPECT_EQ(LookupLinearGradation(2, 5, 5.0, t, 0), 200);
  EXPECT_EQ(LookupLinearGradation(4, 5, 5.0, t, 0), 400);
  EXPECT_EQ(LookupLinearGradation(90, 5, 5.0, t, 0), 400);
  // With the last argument 1 the position wraps, also below zero: -1 reads entry 4 and 7 reads
  // entry 2. With 0 it stops at the first or last entry.
  EXPECT_EQ(LookupLinearGradation(-1, 5, 5.0, t, 1), 400);
  EXPECT_EQ(LookupLinearGradation(7, 5, 5.0, t, 1), 200);
  EXPECT_EQ(LookupRadialGradation(3, 4, 5, 5.0, t, 1.0, 0), 400);
  EXPECT_EQ(LookupRadialGradation(3, 0, 5, 5.0, t, 1.0, 0), 300);
  EXPECT_EQ(LookupRadialGradation(0, 0, 5, 5.0, t, 1.0, 0), 0);
  EXPECT_EQ(LookupRadialGradation(3, 4, 5, 5.0, t, 1.0, 1), 0);  // 5 mod 5
  // The factor is the square of the aspect ratio and weights x: 200 % gives 4.0, and sqrt(1 * 4)
  // is distance 2.
  EXPECT_EQ(LookupRadialGradation(1, 0, 5, 5.0, t, 4.0, 1), 200);  // aspect 200 %
  EXPECT_EQ(LerpValue(5, 0, 0, 10, 100), 50.0);
  // Both ends share the same x, so there is no slope to divide by and the first value comes back.
  EXPECT_EQ(LerpValue(5, 3, 7, 3, 100), 7.0);
}

TEST(LevelMap, ContrastAndBrightnessAtTheirLimits) {
  const std::vector<uint8_t> hard = Map(MakeContrastMap, 127);
  const std::vector<uint8_t> flat = Map(MakeContrastMap, -127);
  const std::vector<uint8_t> white = Map(MakeBrightnessMap, 255);
  const std::vector<uint8_t> black = Map(MakeBrightnessMap, -255);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(hard[i], i <= 127 ? 0 : 255) << i;
    // Lowest contrast keeps two levels, 127 and 128, so each input stays on its own side of the
    // middle.
    EXPECT_EQ(flat[i], i <= 127 ? 127 : 128) << i;
    EXPECT_EQ(white[i], 255) << i;
    EXPECT_EQ(black[i], 0) << i;
  }
  uint8_t map[256];
  MakeIdentityLevelMap(map);
  // Zero and out-of-range amounts return 0 and must not touch the map, which the loop below
  // confirms.
  EXPECT_EQ(MakeContrastMap(0, map), 0);
  EXPECT_EQ(MakeContrastMap(128, map), 0);
  EXPECT_EQ(MakeBrightnessMap(0, map), 0);
  EXPECT_EQ(MakeBrightnessMap(-256, map), 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(map[i], i);
}

TEST(LevelMap, RampsAndComposition) {
  uint8_t map[256];
  FillLevelRamp(10, 20, 20, 120, map);
  EXPECT_EQ(map[0], 20);
  EXPECT_EQ(map[9], 20);
  EXPECT_EQ(map[10], 20);
  // 20 + (15 - 10) * 100 / 10 is 70; outside 10..20 the map holds the nearer end value.
  EXPECT_EQ(map[15], 70);
  EXPECT_EQ(map[19], 110);
  EXPECT_EQ(map[20], 120);
  EXPECT_EQ(map[255], 120);

  uint8_t inverse[256];
  for (int i = 0; i < 256; ++i) inverse[i] = static_cast<uint8_t>(255 - i);
  MakeIdentityLevelMap(map);
  MakeBrightnessMap(55, map);  // 0 -> 55 .. 200 -> 255
  // The first map is applied to the second one's output: 0 goes to 55 and then to 200. The other
  // order would give 255.
  ComposeLevelMap(inverse, map);
  EXPECT_EQ(map[0], 200);
  EXPECT_EQ(map[255], 0);
}

TEST(GradationTable, ToneLookupFollowsShapeRotationAndRepeat) {
  // Locals are destroyed in reverse order, so declaring the work data first keeps its table alive
  // while the tone, still locked at the end of this test, releases it.
  PKToneWorkData work;  // outlives the tone bound to its table
  PKTone tone;
  tone.kind = PKTone::kGradation;
  tone.gradationLength = 2.54;  // 100 pixels at 100 dpi
  work.SetupGradation(tone, 100.0, 100);
  ASSERT_EQ(work.gradationLength, 100);
  EXPECT_EQ(work.gradationWrap, 1);
  // Without a bound table there is nothing to read.
  EXPECT_EQ(tone.GetGradationValue(50, 0, 0, 0, 0, 0, work), 0);
  tone.LockGradationTable(work);
  EXPECT_EQ(tone.GetGradationValue(10, 7, 0, 0, 10, 0, work), 0);
  EXPECT_EQ(tone.GetGradationValue(60, 7, 0, 0, 10, 0, work), 2048);
  EXPECT_EQ(tone.GetGradationValue(110, 0, 0, 0, 10, 0, work), 0);     // a new run
  // 9 - 10 is -1, which wraps to entry 99: 4096 * 99 / 100 is 4055.
  EXPECT_EQ(tone.GetGradationValue(9, 0, 0, 0, 10, 0, work), 4055);    // the end of the run before
  // The table is released before each new setup and locked again after it, so the tone does not
  // read through a binding to the earlier table.
  tone.UnlockGradationTable();

  tone.gradationRepeat = PKTone::kNoRepeat;
  work.SetupGradation(tone, 100.0, 100);
  EXPECT_EQ(work.gradationWrap, 0);
  tone.LockGradationTable(work);
  // Without repeat a position past the run stops at entry 99, not at the closing entry 100, hence
  // 4055 and not 4096.
  EXPECT_EQ(tone.GetGradationValue(500, 0, 0, 0, 10, 0, work), 4055);
  EXPECT_EQ(tone.GetGradationValue(-5, 0, 0, 0, 10, 0, work), 0);
  tone.UnlockGradationTable();

  // Circular, twice as wide as high: 25 pixels across count 50.
  tone.gradationShape = PKTone::kGradationCircular;
  tone.gradationAspect = 200.0;
  work.SetupGradation(tone, 100.0, 100);
  tone.LockGradationTable(work);
  EXPECT_EQ(tone.GetGradationValue(125, 300, 0, 0, 100, 300, work), 2048);
  // Going down the page counts unscaled: 50 pixels below the centre give the same level as 25
  // across.
  EXPECT_EQ(tone.GetGradationValue(100, 350, 0, 0, 100, 300, work), 2048);
  tone.UnlockGradationTable();

  // Turned by 90 degrees about the centre: the run goes down the page.
  tone.gradationShape = PKTone::kGradationLinear;
  tone.rotation = 90;
  work.SetupGradation(tone, 100.0, 100);
  tone.LockGradationTable(work);
  // The position along the run now comes from y: (0, 50) reads entry 50, while (50, 0) stays at
  // the start.
  EXPECT_EQ(tone.GetGradationValue(0, 50, 0, 0, 0, 0, work), 2048);
  EXPECT_EQ(tone.GetGradationValue(50, 0, 0, 0, 0, 0, work), 0);
  // The tone lets go of a table it still holds when it goes.
}
