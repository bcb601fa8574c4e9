#include <gtest/gtest.h>

#include "KxOffscreen.h"
#include "KxOffscreenLock.h"
#include "KxOffscreenTestSupport.h"
#include "qzw/qzAbort.h"

namespace {

void ExpectRect(const RECT& r, int l, int t, int rr, int b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rr);
  EXPECT_EQ(r.bottom, b);
}

int CountDensity(KxOffscreen& img, uint8_t v) {
  KxStLockOff lock(&img);
  int n = 0;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x) n += img.Get8BitPixel(x, y) == v;
  return n;
}

TEST(KxOffscreenSeedFill, FillsWholeAreaAndReportsIt) {
  KxOffscreen img;
  img.Create(3, 3, 8, 0xFFFFFF, 1);
  img.SetForeColor(0x000000);
  RECT changed{};
  img.SeedScanFill(POINT{1, 1}, &changed);
  EXPECT_EQ(CountDensity(img, 255), 9);
  ExpectRect(changed, 0, 0, 3, 3);
  EXPECT_EQ(img.GetLockCount(), 0);

  // The seed already has the fill value; and a seed outside the image.
  RECT untouched{-7, -7, -7, -7};
  img.SeedScanFill(POINT{0, 0}, &untouched);
  ExpectRect(untouched, -7, -7, -7, -7);
  img.SeedScanFill(POINT{3, 0}, &untouched);
  ExpectRect(untouched, -7, -7, -7, -7);
  EXPECT_EQ(img.GetLockCount(), 0);
}

TEST(KxOffscreenSeedFill, WallsGapsAndDiagonals) {
  // A vertical line at x = 4 of a 9 x 6 image, with a gap variant.
  struct Case {
    const char* name;
    int gapY;           // -1: no gap
    bool diagonalOnly;  // the line is broken only diagonally
    int filled;
  } cases[] = {{"closed", -1, false, 4 * 6}, {"gap", 2, false, 9 * 6 - 5}, {"diagonal", -1, true, 4 * 6 - 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxOffscreen img;
    img.Create(9, 6, 1, 0xFFFFFF, 1);
    img.Lock();
    for (int y = 0; y < 6; ++y) {
      if (y == c.gapY) continue;
      // Diagonal break: the line steps from x = 4 to x = 3 between rows 2 and 3.
      const int x = c.diagonalOnly && y >= 3 ? 3 : 4;
      img.Set1BitPixel(1, x, y);
    }
    img.Unlock();
    img.SetForeColor(0x000000);
    img.SeedScanFill(POINT{0, 0}, nullptr);
    img.Lock();
    int black = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) black += img.Get1BitPixel(x, y);
    img.Unlock();
    const int line = c.gapY >= 0 ? 5 : 6;
    EXPECT_EQ(black - line, c.filled);
  }
}

TEST(KxOffscreenSeedFill, DeepStackOfACombIsFilledCompletely) {
  // 3000 teeth one pixel wide joined at the bottom: more than 1024 seeds at once.
  const int teeth = 3000, w = teeth * 2, h = 4;
  KxOffscreen img;
  img.Create(w, h, 8, 0xFFFFFF, 1);
  img.Lock();
  for (int x = 1; x < w; x += 2)
    for (int y = 0; y < h - 1; ++y) img.Set8BitPixel(200, x, y);
  img.Unlock();
  img.SetForeColor(0x000000);
  img.SeedScanFill(POINT{0, h - 1}, nullptr);
  EXPECT_EQ(CountDensity(img, 0), 0);
  EXPECT_EQ(CountDensity(img, 255), w + teeth * (h - 1));
}

int AbortAlways() { return 1; }

TEST(KxOffscreenSeedFill, AbortKeepsTheFirstRun) {
  KxOffscreen img;
  img.Create(5, 4, 8, 0xFFFFFF, 1);
  img.SetForeColor(0x000000);
  QZABORTPROC old = qzSetAbortProc(&AbortAlways);
  RECT changed{};
  img.SeedScanFill(POINT{2, 1}, &changed);
  qzSetAbortProc(old);
  EXPECT_EQ(CountDensity(img, 255), 5);
  ExpectRect(changed, 0, 1, 5, 2);
  img.Lock();
  for (int x = 0; x < 5; ++x) EXPECT_EQ(img.Get8BitPixel(x, 1), 255);
  img.Unlock();
}

TEST(KxOffscreenSeedFill, ForeColourWithOtherAlphaEndsOn32Bit) {
  KxOffscreen img;
  img.Create(4, 4, 32, 0xFF102030, 1);
  // Same colour bytes as the image, alpha the image does not hold: nothing to do.
  img.SetForeColor(0x80102030);
  RECT changed{-1, -1, -1, -1};
  img.SeedScanFill(POINT{1, 1}, &changed);
  EXPECT_EQ(changed.left, -1);
  img.SetForeColor(0x80FFFFFF);
  img.SeedScanFill(POINT{1, 1}, &changed);
  ExpectRect(changed, 0, 0, 4, 4);
  img.Lock();
  EXPECT_EQ(img.Get32BitPixel(3, 3), 0xFFFFFFFFu);  // painted as a 24-bit colour: alpha 255
  img.Unlock();
}

TEST(KxOffscreenSeedFill, MaskMarksRegionOnceAndChecksTheMask) {
  KxOffscreen img;
  img.Create(6, 3, 24, 0xFFFFFF, 1);
  img.Lock();
  for (int y = 0; y < 3; ++y) img.Set24BitPixel(0x0000FF, 3, y);
  img.Unlock();
  KxOffscreen mask;
  mask.Create(6, 3, 1, 0xFFFFFF, 1);
  mask.SetForeColor(0x000000);  // 1-bit form 1
  RECT changed{};
  img.SeedScanFill1BitMask(mask, POINT{0, 0}, &changed);
  ExpectRect(changed, 0, 0, 3, 3);
  mask.Lock();
  EXPECT_EQ(mask.Get1BitPixel(2, 2), 1);
  EXPECT_EQ(mask.Get1BitPixel(3, 0), 0);
  mask.Unlock();
  img.Lock();
  EXPECT_EQ(img.Get24BitPixel(0, 0), 0xFFFFFFu);  // the image is only read
  img.Unlock();
  // Again from the same seed: only the seed itself is visited.
  img.SeedScanFill1BitMask(mask, POINT{0, 0}, &changed);
  ExpectRect(changed, 0, 0, 1, 1);
  EXPECT_EQ(mask.GetLockCount(), 0);

  KxOffscreen small;
  small.Create(2, 2, 1, 0xFFFFFF, 1);
  RECT kept{-1, -1, -1, -1};
  img.SeedScanFill1BitMask(small, POINT{0, 0}, &kept);  // smaller than the image: refused
  EXPECT_EQ(kept.left, -1);
  KxOffscreen grey;
  grey.Create(6, 3, 8, 0xFFFFFF, 1);
  img.SeedScanFill1BitMask(grey, POINT{0, 0}, &kept);  // not 1-bit
  EXPECT_EQ(kept.left, -1);
}

}  // namespace
