// Smoothing passes over a masked area: majority passes remove isolated pixels
// but never touch the image border; the box pass averages a square window.
#include <gtest/gtest.h>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKImageSmooth.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "StoryTestSupport.h"

using namespace PKTOOL;

namespace {

constexpr int kSize = 40;

class ImageSmoothTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page.SetupNewPage(PKPageInfo(600.0, kSize, kSize));
    const double base = page.GetPageInfo()->GetBaseResolution();
    layer = page.AddLayer(kSize, kSize, 8, base, "ink", kLayerRasterV3, 2);
    mask = page.AddLayer(kSize, kSize, 1, base, "mask", kLayerMask, -1);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(mask, nullptr);
    page.InsertLayer(layer, -1, 0);
    page.InsertLayer(mask, -1, 0);
    ASSERT_EQ(layer->GetImage()->GetBitCount(), 8);
  }
  void Set(PKLayer* l, int x, int y, int v) {
    KxVOffscreenAutoLock lock(l->GetImage(), 1);
    l->GetImage()->MoveCursor(x, y);
    if (l->GetImage()->GetBitCount() == 1) {
      l->GetImage()->Set1BitColor(uint8_t(v));
    } else {
      l->GetImage()->Set8BitColor(uint8_t(v));
    }
  }
  int Get(int x, int y) {
    KxVOffscreenAutoLock lock(layer->GetImage(), 0);
    layer->GetImage()->MoveCursor(x, y);
    return layer->GetImage()->Get8BitColor();
  }
  void MaskAll() {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) Set(mask, x, y, 1);
  }
  storytest::FakeHost host;
  PKPageDocument page;
  PKLayer* layer = nullptr;
  PKLayer* mask = nullptr;
};

TEST_F(ImageSmoothTest, MajorityPassRemovesIsolatedPixelsButNotTheBorder) {
  Set(layer, 10, 10, 200);
  Set(layer, 0, 5, 200);
  // A 3-pixel thick bar keeps its inside.
  for (int y = 20; y < 23; ++y)
    for (int x = 5; x < 30; ++x) Set(layer, x, y, 255);
  MaskAll();
  KxRect area(0, 0, kSize, kSize);
  ASSERT_EQ(ApplyImageSmoothLayer(page, *layer, *mask, area), 1);
  EXPECT_EQ(Get(10, 10), 0);
  EXPECT_EQ(Get(0, 5), 200);    // on the border: never changed
  EXPECT_EQ(Get(15, 21), 255);  // the bar's middle row
  EXPECT_EQ(area.left, 0);      // the changed rectangle always holds the origin
  EXPECT_GE(area.right, 11);
  EXPECT_GE(area.bottom, 11);

  // Outside the mask nothing changes.
  Set(layer, 10, 10, 200);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) Set(mask, x, y, 0);
  Set(mask, 30, 30, 1);
  area = KxRect(0, 0, kSize, kSize);
  ASSERT_EQ(ApplyImageSmoothLayer(page, *layer, *mask, area), 1);
  EXPECT_EQ(Get(10, 10), 200);
}

TEST_F(ImageSmoothTest, SnapshotPassesByStrength) {
  Set(layer, 10, 10, 200);
  KxRect area(0, 0, kSize, kSize);
  EXPECT_EQ(ApplyImageSmoothRects(page, *layer, *mask, area, 3), 0);  // no set mask pixel
  EXPECT_EQ(Get(10, 10), 200);
  MaskAll();
  for (int strength : {2, 6}) {
    SCOPED_TRACE(strength);
    Set(layer, 10, 10, 200);
    area = KxRect(0, 0, kSize, kSize);
    ASSERT_EQ(ApplyImageSmoothRects(page, *layer, *mask, area, strength), 1);
    EXPECT_EQ(Get(10, 10), 0);
    EXPECT_GT(area.right, 10);
  }
  // An area off the canvas does nothing.
  area = KxRect(kSize + 10, 0, kSize + 20, 10);
  EXPECT_EQ(ApplyImageSmoothRects(page, *layer, *mask, area, 2), 0);
}

TEST_F(ImageSmoothTest, BoxPassAveragesTheWindow) {
  Set(layer, 20, 20, 250);
  Set(layer, 1, 1, 250);
  MaskAll();
  const KxRect area(0, 0, kSize, kSize);
  ASSERT_EQ(ApplyImageSmoothBlocks(page, *layer, *mask, area, 1), 1);
  // A 5 x 5 window: 250 / 25 wherever the bright pixel lies inside it, read
  // from the unchanged copy, along the run as well as at its start.
  for (int x = 18; x <= 22; ++x) EXPECT_EQ(Get(x, 20), 10) << x;
  EXPECT_EQ(Get(23, 20), 0);
  EXPECT_EQ(Get(20, 22), 10);
  EXPECT_EQ(Get(20, 23), 0);
  // Outside the image the window reads 0 and still counts.
  EXPECT_EQ(Get(0, 0), 10);
  EXPECT_EQ(ApplyImageSmoothBlocks(page, *layer, *mask, KxRect(-30, -30, -20, -20), 1), 0);
}

}  // namespace
