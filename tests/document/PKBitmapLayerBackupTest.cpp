// The page's pixel backup of the layer being edited: what a capture keeps,
// and how a changed rectangle is brought up to date.
#include <gtest/gtest.h>

#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKBitmapLayerBackup.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PkImagePool.h"

using namespace PKTOOL;

namespace {

int Pixel(const KxVOffscreen* image, int x, int y) {
  auto* img = const_cast<KxVOffscreen*>(image);
  KxVOffscreenAutoLock lock(img, 0);
  img->MoveCursor(x, y);
  return img->Get8BitColor();
}

void Ink(KxVOffscreen* image, int x, int y, int value) {
  KxVOffscreenAutoLock lock(image, 1);
  image->MoveCursor(x, y);
  image->Set8BitColor(static_cast<uint8_t>(value));
}

class LayerBackup : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    layer.reset(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
    layer->SetResolution(600);
    layer->SetPosition(100, 50);  // pixels of 1200 dpi: (50, 25) in layer pixels
  }
  PKPageInfo page{1200, 512, 256};
  std::unique_ptr<PKBitmapLayer> layer;
  PKBitmapLayerBackup backup;
};

}  // namespace

TEST_F(LayerBackup, StoreWithoutImageKeepsThePositionOnly) {
  backup.Store(layer.get());
  EXPECT_EQ(backup.GetImage(), nullptr);
  EXPECT_EQ(backup.GetLayer(), layer.get());
  EXPECT_EQ(backup.GetPosition(), KxPoint(50, 25));
  // An empty rectangle answers 0; a proper one on an empty backup 1.
  EXPECT_EQ(backup.UpdateRect(layer.get(), 5, 5, 5, 9), 0);
  EXPECT_EQ(backup.UpdateRect(layer.get(), 0, 0, 8, 8), 1);
  backup.SetPosition(3, 4);
  EXPECT_EQ(backup.GetPosition(), KxPoint(3, 4));
  backup.Clear();
  backup.Clear();
  EXPECT_EQ(backup.GetPosition(), KxPoint(0, 0));
  EXPECT_EQ(backup.GetLayer(), nullptr);
}

TEST_F(LayerBackup, UpdateRectCopiesTheLayerAndClearsWhereItHasNoBlock) {
  layer->CreateImage(512, 256, 8, 600, "ink");
  layer->SetPosition(100, 50);
  Ink(layer->GetImage(), 10, 10, 200);
  Ink(layer->GetImage(), 300, 10, 150);
  backup.Store(layer.get());
  ASSERT_NE(backup.GetImage(), nullptr);
  EXPECT_NE(backup.GetImage(), layer->GetImage());
  EXPECT_EQ(Pixel(backup.GetImage(), 300, 10), 150);

  // The layer changes: one pixel inked, the right block gone altogether.
  layer->GetImage()->DestroyAllBlock();
  Ink(layer->GetImage(), 20, 10, 90);
  EXPECT_EQ(backup.UpdateRect(layer.get(), 256, 0, 512, 256), 1);
  EXPECT_EQ(Pixel(backup.GetImage(), 300, 10), 0);  // no block in the layer: transparent
  EXPECT_EQ(Pixel(backup.GetImage(), 20, 10), 0);   // outside the rectangle: as it was
  EXPECT_EQ(Pixel(backup.GetImage(), 10, 10), 200);
  EXPECT_EQ(backup.UpdateRect(layer.get(), 0, 0, 256, 256), 1);
  EXPECT_EQ(Pixel(backup.GetImage(), 20, 10), 90);
  EXPECT_EQ(Pixel(backup.GetImage(), 10, 10), 0);
}

TEST_F(LayerBackup, KindsWithoutRasterImageClearIt) {
  layer->CreateImage(16, 16, 8, 600, "ink");
  backup.Store(layer.get());
  std::unique_ptr<PKLayer> guide(CreateLayer(kLayerGuide, -1, &page));
  backup.Store(guide.get());
  EXPECT_EQ(backup.GetImage(), nullptr);
  EXPECT_EQ(backup.GetLayer(), nullptr);
}
