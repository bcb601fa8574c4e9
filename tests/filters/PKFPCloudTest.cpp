// The cloud filter: its seed from a block's low 16 bits, the same seed giving the same
// pixels, the paste tables, and a 1-bit layer inked only through the dot screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "FPTestPage.h"
#include "PKFPCloud.h"

using namespace fptest;

namespace {

// Applies a block holding one seed item.
void ApplySeed(PKFPCloudFiltering& cloud, int32_t seed) {
  PKFPParam block;
  PKFPSetParam w(&block, PKFPCloudFiltering::kFilterId);
  w.AddInt(1, seed);
  cloud.ApplyParams(block);
}

TEST(FPCloud, SeedFromClockAndFromABlock) {
  FPTestPage page;
  PKFPFilterRecord record(page.doc.get(), page.layer);
  PKFPCloudFiltering cloud(86399);
  EXPECT_EQ(cloud.GetCloud().GetSeed(), 86399 % 1001);
  ApplySeed(cloud, 70000);
  EXPECT_EQ(cloud.GetCloud().GetSeed(), 4464);
  ApplySeed(cloud, 40000);
  EXPECT_EQ(cloud.GetCloud().GetSeed(), -25536);
  PKFPParam saved;
  cloud.SaveParams(saved);
  PKFPParamReader r(saved);
  ASSERT_TRUE(r.Find(1, kPKFPInteger));
  EXPECT_EQ(r.GetInt(), -25536);
}

std::vector<uint8_t> Cloudy(int depth, int seed) {
  FPTestPage page(depth);
  PKFPFilterRecord record(page.doc.get(), page.layer);
  PKFPCloudFiltering cloud(0);
  ApplySeed(cloud, seed);
  EXPECT_EQ(cloud.Run(), 1);
  cloud.SetFinished(1);
  return page.Pixels();
}

TEST(FPCloud, SameSeedSamePixelsAndTheFieldSpansTheGreys) {
  const std::vector<uint8_t> a = Cloudy(8, 17), b = Cloudy(8, 17), c = Cloudy(8, 18);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  const auto [lo, hi] = std::minmax_element(a.begin(), a.end());
  EXPECT_LT(*lo, 60);
  EXPECT_GT(*hi, 190);
}

TEST(FPCloud, OneBitLayerIsScreenedAndTwoBitInkIsThree) {
  const std::vector<uint8_t> one = Cloudy(1, 5);
  size_t set = 0;
  for (uint8_t v : one) {
    ASSERT_LE(v, 1);
    set += v;
  }
  EXPECT_GT(set, one.size() / 8);
  EXPECT_LT(set, one.size() * 7 / 8);
  for (uint8_t v : Cloudy(2, 5)) ASSERT_TRUE(v == 0 || v == 3) << int(v);
}

TEST(FPCloud, PasteTables) {
  PKFPBitColorTable table;
  const uint8_t* grey = table.Get(8, 8, 1, 0);
  EXPECT_EQ(grey[0 * 256 + 77], 77);     // no cloud: the pixel stays
  EXPECT_EQ(grey[255 * 256 + 77], 255);  // full cloud: full ink
  EXPECT_EQ(grey[128 * 256 + 0], 128);
  EXPECT_EQ(table.Get(8, 8, 1, 0), grey);  // same four values: not rebuilt
  const uint8_t* bits = table.Get(1, 1, 1, 0);
  EXPECT_EQ(bits[0], 0);
  EXPECT_EQ(bits[1], 1);
  EXPECT_EQ(bits[2], 1);
  EXPECT_EQ(bits[3], 1);
  const uint8_t* two = table.Get(1, 2, 1, 0);
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(two[d], d);
    EXPECT_EQ(two[4 + d], 3);
  }
}

}  // namespace
