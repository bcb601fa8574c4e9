// Speck removal: a lone pixel goes, a solid patch stays, edge rows and columns
// repeat, distinct source and target count only source pixels, white specks,
// and a zero radius copies.
#include <gtest/gtest.h>

#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKSpeckFilter.h"
#include "FilterTestImages.h"

using namespace PKTOOL;

namespace {

using filtertest::Get;
using filtertest::Image;
using filtertest::Put;

Image Make(int w, int h) { return filtertest::Make(w, h, 2); }

constexpr int kBlack = 3, kWhite = 2;

TEST(SpeckFilter, LonePixelsGoPatchesAndEdgesStay) {
  Image image = Make(300, 280);
  Put(image.get(), 50, 50, kBlack);  // alone: disc of 5, limit 100 gives T = 1
  for (int y = 100; y < 103; ++y)
    for (int x = 100; x < 103; ++x) Put(image.get(), x, y, kBlack);
  Put(image.get(), 0, 0, kBlack);      // at the corner the edge repeats: N = 3
  Put(image.get(), 258, 50, kBlack);   // alone in the next block
  Put(image.get(), 60, 60, kWhite);    // another colour
  PKSpeckFilter().RemoveSpecks(image.get(), 0, 0, 300, 280, image.get(), 1, 100, 0);
  EXPECT_EQ(Get(image.get(), 50, 50), 0);
  EXPECT_EQ(Get(image.get(), 258, 50), 0);
  EXPECT_EQ(Get(image.get(), 101, 101), kBlack);
  EXPECT_EQ(Get(image.get(), 100, 100), kBlack);  // corner of the patch: N = 3
  EXPECT_EQ(Get(image.get(), 0, 0), kBlack);
  EXPECT_EQ(Get(image.get(), 60, 60), kWhite);
  // White specks.
  PKSpeckFilter().RemoveSpecks(image.get(), 0, 0, 300, 280, image.get(), 1, 100, 1);
  EXPECT_EQ(Get(image.get(), 60, 60), 0);
  EXPECT_EQ(Get(image.get(), 101, 101), kBlack);
}

// Two touching pixels, radius 1: each sees N = 2 > 1 and stays. In place the
// first removal could not change the second's count either way; a pair at
// limit 255 (T = 5) goes entirely when source and target differ.
TEST(SpeckFilter, DistinctTargetCountsSourcePixelsOnly) {
  Image source = Make(64, 64), target = Make(64, 64);
  Put(source.get(), 10, 10, kBlack);
  Put(source.get(), 11, 10, kBlack);
  Put(source.get(), 30, 30, kWhite);
  PKSpeckFilter().RemoveSpecks(target.get(), 0, 0, 64, 64, source.get(), 1, 100, 0);
  EXPECT_EQ(Get(target.get(), 10, 10), kBlack);
  EXPECT_EQ(Get(target.get(), 11, 10), kBlack);
  EXPECT_EQ(Get(target.get(), 30, 30), kWhite);  // copied as it is
  PKSpeckFilter().RemoveSpecks(target.get(), 0, 0, 64, 64, source.get(), 1, 255, 0);
  EXPECT_EQ(Get(target.get(), 10, 10), 0);
  EXPECT_EQ(Get(target.get(), 11, 10), 0);
  EXPECT_EQ(Get(source.get(), 10, 10), kBlack);
}

TEST(SpeckFilter, SizeInMillimetres) {
  Image source = Make(64, 64), target = Make(64, 64);
  Put(source.get(), 20, 20, kBlack);
  // Below half a pixel (0.02 mm): a plain copy, nothing removed.
  PKSpeckFilter().RemoveSpecksOfSize(target.get(), 0, 0, 64, 64, source.get(), 0, 0, 0.02, 0);
  EXPECT_EQ(Get(target.get(), 20, 20), kBlack);
  PKSpeckFilter().RemoveSpecksOfSize(source.get(), 0, 0, 64, 64, source.get(), 0, 0, 0.02, 0);
  EXPECT_EQ(Get(source.get(), 20, 20), kBlack);
  // 0.1 mm is 2 pixels: the lone pixel goes.
  PKSpeckFilter().RemoveSpecksOfSize(source.get(), 0, 0, 64, 64, source.get(), 0, 0, 0.1, 0);
  EXPECT_EQ(Get(source.get(), 20, 20), 0);
}

}  // namespace
