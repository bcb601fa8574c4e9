#include <gtest/gtest.h>

#include <cmath>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"
#include "PkImage.h"

using namespace PKTOOL;

namespace {

int CountSet(KxVOffscreen& image) {
  int n = 0;
  KxVOffscreenAutoLock lock(&image, 0);
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      image.MoveCursor(x, y);
      n += image.GetColor() != 0;
    }
  return n;
}

struct Pass {
  PkImagePtr image;
  PKVectorDataBase db;
  PKVectorDraw draw;
  Pass(int w, int h, const RECT* clip = nullptr) : image(PkNewImage(8, w, h)) {
    db.Initialize();
    draw.Initialize();
    draw.Begin(image.get(), KxPoint(0, 0), 600.0, 1200.0, &db, nullptr, clip);
  }
};

}  // namespace

TEST(PKVectorDrawSpray, PatternStaysInsideTheDiscAndCountsAreCapped) {
  double mean = 0;
  for (int i = 0; i < 256; ++i) {
    KxPointF p = PKVectorDraw::SprayOffset(i);
    double r = std::hypot(p.x, p.y);
    EXPECT_LE(r, 0.998 + 1e-6);
    mean += r / 256;
  }
  EXPECT_GT(mean, 0.55);
  EXPECT_LT(mean, 0.7);
  EXPECT_FLOAT_EQ(PKVectorDraw::SprayOffset(1).x, -0.5225f);

  Pass p(100, 100);
  RECT changed;
  EXPECT_FALSE(p.draw.DrawSpray(KxPoint(400, 400), 200, 8, 0xFF000000u, 0, false, 0, &changed));
  ASSERT_TRUE(p.draw.DrawSpray(KxPoint(400, 400), 200, 8, 0xFF000000u, 1000, false, 0, &changed));
  // 200 units of spread is 25 pixels around (50, 50).
  EXPECT_GE(changed.left, 50 - 27);
  EXPECT_LE(changed.right, 50 + 27);
  int dots = CountSet(*p.image);
  EXPECT_GT(dots, 100);
  // A dot that converts to no pixels draws nothing.
  Pass q(100, 100);
  q.draw.DrawSpray(KxPoint(400, 400), 200, 1, 0xFF000000u, 50, false, 0, &changed);
  EXPECT_EQ(CountSet(*q.image), 0);
}

TEST(PKVectorDrawSeedFill, FloodsTheRegionInsideTheClipOnly) {
  const RECT clip{0, 0, 30, 20};
  Pass p(40, 40, &clip);
  // A wall at x = 10 from y = 0 to 14 with a gap below it.
  const float wall[] = {80, 0, 88, 0, 88, 112, 80, 112, 80, 0};
  RECT changed;
  ASSERT_TRUE(p.draw.FillOutline(wall, 5, 0xFF000000u, 0, &changed));
  int before = CountSet(*p.image);
  EXPECT_FALSE(p.draw.SeedFill(KxPoint(35, 5), 0xFF000000u, &changed));  // outside the clip
  EXPECT_FALSE(p.draw.SeedFill(KxPoint(10, 5), 0xFF000000u, &changed));  // already that colour
  ASSERT_TRUE(p.draw.SeedFill(KxPoint(2, 2), 0xFF000000u, &changed));
  EXPECT_EQ(CountSet(*p.image), 30 * 20);  // through the gap, up to the clip's edges
  EXPECT_GT(CountSet(*p.image), before);
  EXPECT_EQ(changed.right, 29);
  EXPECT_EQ(changed.bottom, 19);
  // Filling again with a colour of the same pixel value changes nothing.
  EXPECT_FALSE(p.draw.SeedFill(KxPoint(2, 2), 0xFF000001u, &changed));
  EXPECT_EQ(CountSet(*p.image), 30 * 20);
}
