// Raster layer thumbnails: fitting, sampling, colours and opacity.
#include <gtest/gtest.h>

#include <memory>

#include "PkImage.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"

using namespace PKTOOL;

namespace {

using Image = PkImagePtr;

class Thumbnail : public ::testing::Test {
protected:
  void SetUp() override { layertest::EnsurePool(); }
  Image thumb(int w, int h) {
    Image p(KxVOffscreen::CreateOffscreen(32));
    p->Create(kxGetVirtualMemory(), w, h, 150);
    return p;
  }
  static uint32_t at(KxVOffscreen* p, int x, int y) {
    KxVOffscreenAutoLock lock(p, 0);
    p->MoveCursor(x, y);
    return p->Get32BitColor();
  }
  void fill(int x0, int y0, int x1, int y1, int value) {
    KxVOffscreen* image = m_layer.GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        image->MoveCursor(x, y);
        switch (image->GetBitCount()) {
          case 1: image->Set1BitColor(uint8_t(value)); break;
          case 2: image->Set2BitColor(uint8_t(value)); break;
          default: image->Set8BitColor(uint8_t(value)); break;
        }
      }
  }
  PKBitmapLayer m_layer;
};

}  // namespace

TEST_F(Thumbnail, EmptyLayerIsWhiteAndNoImageDrawsNothing) {
  Image t = thumb(8, 8);
  m_layer.DrawThumbnailInto(t.get());
  RECT e{};
  EXPECT_EQ(t->GetExtentBlock(e), 0);
  m_layer.CreateImage(64, 64, 8, 600, "art");
  m_layer.DrawThumbnailInto(t.get());
  EXPECT_EQ(at(t.get(), 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(at(t.get(), 7, 7), 0xFFFFFFFFu);
}

TEST_F(Thumbnail, ReducedGreyCentredWithWhiteMargins) {
  // 32 x 16 pixels of density 200 into 16 x 16: scale 1/2, 16 x 8 centred at row 4, 2 x 2
  // samples each; grey 255 - 200, and 255 - 100 at half opacity.
  m_layer.CreateImage(64, 64, 8, 600, "art");
  fill(10, 20, 42, 36, 200);
  for (int opacity : {256, 128}) {
    m_layer.SetOpacity(opacity);
    Image t = thumb(16, 16);
    m_layer.DrawThumbnailInto(t.get());
    const uint32_t g = opacity == 256 ? 55 : 155;
    const uint32_t grey = 0xFF000000u | g << 16 | g << 8 | g;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(at(t.get(), x, y), y >= 4 && y < 12 ? grey : 0xFFFFFFFFu) << x << "," << y;
  }
}

TEST_F(Thumbnail, SmallContentIsEnlargedInLayerColours) {
  // 4 x 2 pixels of a 2-bit layer, black then white, into 8 x 8: scale 2, one sample per
  // pixel, each layer pixel repeated 2 x 2. Colour mode: main colour red, sub colour green.
  m_layer.CreateImage(16, 16, 2, 600, "art");
  fill(4, 6, 6, 8, 3);
  fill(6, 6, 8, 8, 2);
  m_layer.SetColorMode(1);
  m_layer.SetMainColor(0x000000FF);
  m_layer.SetSubColor(0x0000FF00);
  Image t = thumb(8, 8);
  m_layer.DrawThumbnailInto(t.get());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint32_t expected = y < 2 || y >= 6 ? 0xFFFFFFFFu : x < 4 ? 0xFF0000FFu : 0xFF00FF00u;
      ASSERT_EQ(at(t.get(), x, y), expected) << x << "," << y;
    }
  // Without colour mode black stays black and white is white.
  m_layer.SetColorMode(0);
  m_layer.DrawThumbnailInto(t.get());
  EXPECT_EQ(at(t.get(), 0, 2), 0xFF000000u);
  EXPECT_EQ(at(t.get(), 7, 5), 0xFFFFFFFFu);
}

TEST_F(Thumbnail, PartlyCoveredSamplesAverage) {
  // A 1-bit layer whose content is 4 x 4 with its left half set, into 2 x 2: 2 x 2 samples
  // per pixel, the left pixels fully black, the right ones white.
  m_layer.CreateImage(16, 16, 1, 600, "art");
  fill(0, 0, 2, 4, 1);
  fill(3, 0, 4, 1, 1);  // one set pixel on the right widens the content to 4 columns
  Image t = thumb(2, 2);
  m_layer.DrawThumbnailInto(t.get());
  EXPECT_EQ(at(t.get(), 0, 0), 0xFF000000u);
  EXPECT_EQ(at(t.get(), 0, 1), 0xFF000000u);
  // Right top: samples (2, 0), (3, 0), (2, 1), (3, 1): one set of four, a = 63, grey 192.
  EXPECT_EQ(at(t.get(), 1, 0), 0xFFC0C0C0u);
  EXPECT_EQ(at(t.get(), 1, 1), 0xFFFFFFFFu);
}
