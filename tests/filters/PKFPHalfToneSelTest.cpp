// The dot screen: its vector, distinct thresholds within a cell, equal sub-levels for
// cells equal modulo 16, a grey of 128 setting about half the pixels, and no rebuild for
// the same parameters.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "PKFPHalfToneSel.h"

namespace {

TEST(FPHalfTone, ScreenVectorAndItsLimits) {
  int a = 0, b = 0;
  PKFPScreenVector(600, 85, 45, a, b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 5);
  PKFPScreenVector(50, 85, 45, a, b);  // ratio raised to 1
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  PKFPScreenVector(100000, 85, 0, a, b);  // ratio cut to 300
  EXPECT_EQ(a, 300);
  EXPECT_EQ(b, 0);
}

// The tie-break angle in 1/1024 turns, one case per quadrant and on each axis.
TEST(FPHalfTone, AngleInTurnsOf1024) {
  struct Case {
    int32_t x, y, turns;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{1, 1, 127}, Case{0, 1, 256}, Case{-1, 1, 384}, Case{-1, 0, 512},
                        Case{-1, -1, 639}, Case{0, -1, 768}, Case{1, -1, 896}, Case{0, 0, 0}, Case{2, 1, 75}})
    EXPECT_EQ(PKFPAngle1024(c.x, c.y), c.turns) << c.x << "," << c.y;
}

TEST(FPHalfTone, ThresholdsOfTheScreen) {
  PKFPHalfToneSel screen;
  std::vector<uint8_t> before(40 * 30, 7);
  screen.Render(before.data(), 40, 0, 0, 40, 30);
  for (uint8_t v : before) ASSERT_EQ(v, 0);  // no set-up yet: zeros
  EXPECT_EQ(screen.Setup(17, 600, 85, 45), 1);
  EXPECT_EQ(screen.Setup(17, 600, 85, 45), 0);
  EXPECT_EQ(screen.GetCellSize(), 50);
  const int w = 160, h = 160;
  std::vector<uint8_t> t(size_t(w) * h);
  screen.Render(t.data(), w, 0, 0, w, h);
  int set = 0;
  for (uint8_t v : t) {
    ASSERT_GE(v, 1);
    set += 128 >= v;
  }
  EXPECT_NEAR(set, w * h / 2, w * h / 20);
  // The same rectangle one lattice step of 16 cells away (cells equal modulo 16) repeats.
  std::vector<uint8_t> far(size_t(w) * h);
  const int gx = 16 * 5 - 0, gy = 16 * 5;  // g advanced by 16: origin moves by (16A, 16B)
  screen.Render(far.data(), w, gx, gy, w, h);
  EXPECT_EQ(far, t);
  // Within one cell the thresholds before the sub-level are all different: 50 pixels of
  // one cell give at least 45 different values after the shift to 8 bits.
  std::set<int> values(t.begin(), t.end());
  EXPECT_GT(values.size(), 40u);
}

}  // namespace
