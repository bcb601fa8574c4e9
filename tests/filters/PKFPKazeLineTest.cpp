// The wind-line geometry: line count from the pitch, equal bands without variation,
// opposite ramps for opposite pitches, setters that keep an unchanged value quiet.
#include <gtest/gtest.h>

#include "PKFPKazeLine.h"

namespace {

void Setup600(PKFPKazeLine& k) {
  k.m_info.width = 2000;
  k.m_info.height = 2000;
  k.m_info.depth = 8;
  k.m_info.resolution = 600 * 65536;
  k.SetCenter(0, 0);
  k.SetSeed(0);
  k.SetAngle(0);
  k.SetLength(10 * 65536);
}

TEST(FPKazeLine, PitchZeroGivesTheSmallestPitchAndEqualBandsWithoutVariation) {
  PKFPKazeLine k;
  Setup600(k);
  k.SetPitch(0);
  ASSERT_EQ(k.Prepare(), 1);
  EXPECT_EQ(k.GetLineCount(), 866);
  EXPECT_EQ(k.GetPeriod(), 32768);
  // Every band has the same length o: the table rises across a band and drops back at the
  // next one, once per band boundary.
  int drops = 0, top = k.TableAt(0);
  for (int i = 1; i < k.GetPeriod(); ++i) {
    if (k.TableAt(i) < k.TableAt(i - 1)) ++drops;
    top = std::max(top, k.TableAt(i));
  }
  EXPECT_EQ(drops, 865);
  // o = 600 dpi in 1/16 pixel per mm x 10 mm; the largest entry approaches o x 65536 >> 6.
  const double o = 600 * 65536 * 6.007397268700787e-06 * 10 * 65536 * 2.44140625e-05;
  EXPECT_NEAR(top, int(o) * 65535.0 / 64, int(o) * 65536.0 / 64 * 0.05);
}

TEST(FPKazeLine, OppositePitchesGiveOppositeRampsOverTheSameBands) {
  PKFPKazeLine up, down;
  Setup600(up);
  Setup600(down);
  up.SetPitch(65536);
  down.SetPitch(-65536);
  up.Prepare();
  down.Prepare();
  EXPECT_EQ(up.GetLineCount(), down.GetLineCount());
  EXPECT_EQ(up.TableAt(0), 0);
  EXPECT_GT(down.TableAt(0), up.TableAt(1));
  EXPECT_LT(down.TableAt(5), down.TableAt(0));
}

TEST(FPKazeLine, SettersAnswerWhetherTheyChangedAndPointsMap) {
  PKFPKazeLine k;
  Setup600(k);
  EXPECT_EQ(k.SetLength(10 * 65536), 0);
  EXPECT_EQ(k.SetLength(11 * 65536), 1);
  EXPECT_EQ(k.SetSeed(0), 0);
  k.Prepare();
  // Angle 0: positions move along x only, by at most the band's length.
  int x = 1000, y = 500;
  EXPECT_EQ(k.MapPoint(x, y), 1);
  EXPECT_EQ(y, 500);
  EXPECT_GE(x, 1000);
  EXPECT_LT(x, 1000 + 11 * 600 / 25.4 + 2);
  int far = 5000, fy = 10;
  EXPECT_EQ(k.MapPoint(far, fy), 0);
}

}  // namespace
