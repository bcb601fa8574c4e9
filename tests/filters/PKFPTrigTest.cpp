// Framework trigonometry and random tables against their worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "PKFPTrig.h"

namespace {

TEST(FPTrig, SineAndArcTangentTables) {
  PKFPInitTrigTables();
  // A full turn is 65536 steps and 1.0 is 65536, so step 1 gives 6.28 cut to 6. The negative half
  // is no exact mirror: step 65535 holds -5, not -6.
  struct {
    int index, value;
  } sines[] = {{0, 0}, {1, 6}, {16384, 65536}, {32768, 0}, {49152, -65535}, {65535, -5}};
  for (auto c : sines) EXPECT_EQ(PKFPSineTable[c.index], c.value) << c.index;
  EXPECT_EQ(PKFPAtanTable[0], 0);
  // Index 16384 stands for the slope 0.5, whose angle is 4836 steps; slope 1 is an eighth of a
  // turn, 8192.
  EXPECT_EQ(PKFPAtanTable[16384], 4836);
  EXPECT_EQ(PKFPAtanTable[32767], 8192);
}

TEST(FPTrig, Atan2Quadrants) {
  PKFPInitTrigTables();
  // Angles below the x axis are 65536 less the table's angle. For (40000, -1) that angle is cut to
  // 0, so the answer is 65536 and isn't folded back to 0.
  struct {
    int x, y, angle;
  } cases[] = {{0, 0, 8192},      {1, 0, 0},         {-1, 0, 32768}, {0, 1, 16384},
               {0, -1, 49152},    {40000, -1, 65536}, {1000, -1, 65536 - 10},
               {100, 100, 8192},  {-100, -100, 40960}};
  for (auto c : cases) EXPECT_EQ(PKFPAtan2(c.x, c.y), c.angle) << c.x << "," << c.y;
}

TEST(FPTrig, HypotIsTheFloorOfTheRootWithoutOverflow) {
  // The sum of squares is exactly 2^31, one more than a signed 32-bit int holds.
  EXPECT_EQ(PKFPHypot(-32768, -32768), 46340);
  EXPECT_EQ(PKFPHypot(3, 4), 5);
  EXPECT_EQ(PKFPHypot(0, 0), 0);
  EXPECT_EQ(PKFPHypot(65535, 65535), int(std::floor(std::sqrt(2.0 * 65535.0 * 65535.0))));
}

TEST(FPRandom, SameSeedKeepsTheTableAndACountChangeRebuildsIt) {
  PKFPRandom r;
  r.Generate(5, 100, 255);
  std::set<int> values;
  for (int i = 0; i < 100; ++i) {
    EXPECT_GE(r[i], 0);
    EXPECT_LE(r[i], 255);
    values.insert(r[i]);
  }
  EXPECT_TRUE(values.count(0));    // the smallest draw maps to 0
  EXPECT_TRUE(values.count(255));  // and the largest to the range
  const int first = r[0];
  r.Generate(5, 100, 255);
  EXPECT_EQ(r[0], first);
  r.Generate(5, 50, 255);
  EXPECT_EQ(r.GetCount(), 50);
  EXPECT_EQ(r[0], first);  // rebuilt from the same seed: the same first draw
  PKFPRandom one;
  // A single draw is both smallest and largest, so there is no spread to scale by and the answer
  // must be 0.
  one.Generate(9, 1, 255);
  EXPECT_EQ(one[0], 0);
}

TEST(FPRandom, ValuesAndEvenSpaces) {
  PKFPRandom r;
  r.Generate(1, 4, 10);
  PKFPRandomValue line;
  line.Attach(&r);
  // The range 10 comes from the attached table, so entry 5 lies halfway: 100 + 100 x 5 / 10 = 150.
  line.Build(100, 200, 1.0);
  EXPECT_EQ(line[0], 100);
  EXPECT_EQ(line[5], 150);
  EXPECT_EQ(line[10], 200);
  PKFPRandomValue equal;
  equal.Attach(&r);
  equal.Build(1024, 1024, 1.0);
  PKFPRandomSpace space;
  space.Build(equal, 16);
  // Four lines of equal width share sixteen positions four by four, fractions rising.
  for (int j = 0; j < 16; ++j) {
    EXPECT_EQ(space[j].line, j / 4) << j;
    EXPECT_EQ(space[j].fraction, (j % 4) * 16384) << j;
  }
}

}  // namespace
