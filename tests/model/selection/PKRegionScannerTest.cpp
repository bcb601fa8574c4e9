// The region scanner's smoothing of stair steps in grey images.
#include <gtest/gtest.h>

#include "PKRegionScanner.h"
#include "SelectionFixture.h"

namespace seltest {
namespace {

class Scanner : public SelectionTest {
 protected:
  std::unique_ptr<PKLayer> Grey(int w, int h) {
    auto layer = Raster(w, h, 8, 600.0);
    layer->GetImage()->RectFill(KxRect(0, 0, w, h), 1, 0);  // blocks exist, all paper
    return layer;
  }
  static void Fill(PKLayer* layer, const KxRect& r, int value) {
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        image->MoveCursor(x, y);
        image->Set8BitColor(uint8_t(value));
      }
  }
  static std::vector<int> Snapshot(PKLayer* layer) {
    KxVOffscreen* image = layer->GetImage();
    std::vector<int> out;
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < image->GetHeight(); ++y)
      for (int x = 0; x < image->GetWidth(); ++x) {
        image->MoveCursor(x, y);
        out.push_back(image->Get8BitColor());
      }
    return out;
  }
  static int At(PKLayer* layer, int x, int y) {
    KxVOffscreenAutoLock lock(layer->GetImage(), 0);
    layer->GetImage()->MoveCursor(x, y);
    return layer->GetImage()->Get8BitColor();
  }
  int Run(PKLayer* layer, const KxRect& r = KxRect()) {
    PKRegionScanner scanner;
    scanner.Reset();
    return scanner.Scan(layer, r.left, r.top, r.right, r.bottom);
  }
};

TEST_F(Scanner, UniformAreasAndAreasWithoutPaperStayAsTheyAre) {
  auto uniform = Grey(40, 30);
  Fill(uniform.get(), KxRect(0, 0, 40, 30), 120);
  const auto before = Snapshot(uniform.get());
  EXPECT_EQ(Run(uniform.get()), 1);
  EXPECT_EQ(Snapshot(uniform.get()), before);

  // A stair step between two inks with no paper next to it writes nothing.
  auto inks = Grey(40, 30);
  Fill(inks.get(), KxRect(0, 0, 40, 30), 100);
  Fill(inks.get(), KxRect(0, 0, 20, 15), 255);
  Fill(inks.get(), KxRect(0, 15, 26, 30), 255);
  const auto inkBefore = Snapshot(inks.get());
  Run(inks.get());
  EXPECT_EQ(Snapshot(inks.get()), inkBefore);
}

TEST_F(Scanner, AStepOfAnEdgeAgainstPaperIsBlended) {
  // Ink left of column 20 in rows 0..14 and left of column 26 below: a step of 6 pixels.
  auto layer = Grey(40, 30);
  Fill(layer.get(), KxRect(0, 0, 20, 15), 255);
  Fill(layer.get(), KxRect(0, 15, 26, 30), 255);
  const auto before = Snapshot(layer.get());
  Run(layer.get());
  const auto after = Snapshot(layer.get());
  ASSERT_NE(after, before);
  // Pixels along the step take values between paper and ink; pixels far from it keep theirs.
  bool ramp = false;
  for (int x = 20; x < 26; ++x)
    for (int y = 13; y < 17; ++y) {
      const int v = At(layer.get(), x, y);
      ramp = ramp || (v > 0 && v < 255);
    }
  EXPECT_TRUE(ramp);
  EXPECT_EQ(At(layer.get(), 5, 5), 255);
  EXPECT_EQ(At(layer.get(), 35, 5), 0);
  EXPECT_EQ(At(layer.get(), 35, 25), 0);
  EXPECT_EQ(At(layer.get(), 5, 25), 255);
  for (int v : after) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 255);
  }
}

TEST_F(Scanner, ARectangleLimitsTheWork) {
  auto layer = Grey(80, 30);
  Fill(layer.get(), KxRect(0, 0, 20, 15), 255);
  Fill(layer.get(), KxRect(0, 15, 26, 30), 255);
  Fill(layer.get(), KxRect(40, 0, 60, 15), 255);
  Fill(layer.get(), KxRect(40, 15, 66, 30), 255);
  auto copy = Grey(80, 30);
  Fill(copy.get(), KxRect(0, 0, 20, 15), 255);
  Fill(copy.get(), KxRect(0, 15, 26, 30), 255);
  Run(copy.get());
  // Only the left step lies in the rectangle (grown by one): the right one stays.
  Run(layer.get(), KxRect(0, 0, 35, 30));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 35; ++x) ASSERT_EQ(At(layer.get(), x, y), At(copy.get(), x, y)) << x << "," << y;
  for (int y = 0; y < 30; ++y)
    for (int x = 40; x < 80; ++x) {
      const int expected = (y < 15 ? x < 60 : x < 66) ? 255 : 0;
      ASSERT_EQ(At(layer.get(), x, y), expected) << x << "," << y;
    }
}

TEST_F(Scanner, LinesLongerThanTheOldTablesAreScanned) {
  auto layer = Grey(20050, 4);
  Fill(layer.get(), KxRect(0, 0, 20010, 2), 255);
  Fill(layer.get(), KxRect(0, 2, 20020, 4), 255);
  EXPECT_EQ(Run(layer.get()), 1);
  EXPECT_EQ(At(layer.get(), 100, 1), 255);
  EXPECT_EQ(At(layer.get(), 20040, 1), 0);
}

}  // namespace
}  // namespace seltest
