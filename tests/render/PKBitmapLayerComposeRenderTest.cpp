// Compositions into a raster layer drawn by the real draw entry and kernels:
// what the page display shows is what the composed layer holds.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "PkImage.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRasterDrawEntry.h"
#include "PKServicesWiring.h"

using namespace PKTOOL;

namespace {

using Image = PkImagePtr;

class ComposeRender : public ::testing::Test {
protected:
  std::unique_ptr<PKServicesScope> m_wiring;  // the real renderer for the test
  void SetUp() override {
    pktest::EnsurePool();  // once per process
    m_wiring = std::make_unique<PKServicesScope>(pkDefaultServices());
  }
  // An 8-bit layer of the page inked with density 255 over the square.
  PKBitmapLayer* Add(const KxRect& ink, int opacity) {
    auto* layer = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page));
    layer->CreateImage(64, 64, 8, 600, "layer");
    layer->SetOpacity(opacity);
    KxVOffscreenAutoLock lock(layer->GetImage(), 1);
    for (int y = ink.top; y < ink.bottom; ++y)
      for (int x = ink.left; x < ink.right; ++x) {
        layer->GetImage()->MoveCursor(x, y);
        layer->GetImage()->Set8BitColor(255);
      }
    layers.emplace_back(layer);
    return layer;
  }
  std::vector<PKLayer*> List() {
    std::vector<PKLayer*> out;
    for (auto& l : layers) out.push_back(l.get());
    return out;
  }
  static const uint8_t* Pixel(KxVOffscreen* image, int x, int y) {
    image->MoveCursor(x, y);
    return image->GetCurrentAddress();
  }
  // The page display of the layers: a 16-bit page image at 600 dpi drawn by
  // the draw entry from the topmost layer down, at full opacity when asked.
  Image Reference(bool fullOpacity) {
    Image ref(KxVOffscreen::CreateOffscreen(16));
    ref->Create(kxGetVirtualMemory(), 64, 64, 600);
    ref->SetClearColor(uint32_t{0xFFFFFF});
    PKDrawRequest request;
    request.right = 64;
    request.bottom = 64;
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
      PKLayer* layer = layers[static_cast<size_t>(i)].get();
      const int opacity = layer->GetOpacity();
      if (fullOpacity) layer->SetOpacity(256);
      layer->DrawInto(ref.get(), nullptr, request);
      layer->SetOpacity(opacity);
    }
    return ref;
  }
  // (coverage, grey) of a 16-bit pixel; (0, 255) where no block exists.
  static std::pair<int, int> Grey(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    const uint8_t* p = Pixel(image, x, y);
    return p ? std::make_pair(int{p[0]}, int{p[1]}) : std::make_pair(0, 255);
  }
  PKPageInfo page{600, 64, 64};
  std::vector<std::unique_ptr<PKLayer>> layers;
};

}  // namespace

TEST_F(ComposeRender, ResultsEqualThePageDisplayAtTheirOpacity) {
  Add(KxRect(8, 8, 24, 24), 256);  // bottom
  Add(KxRect(0, 0, 16, 16), 128);  // top, half transparent
  std::vector<PKLayer*> list = List();

  // 16 bits: the composition is the page display, layer opacity included.
  std::unique_ptr<PKBitmapLayer> grey(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
  grey->ComposeLayers(list.data(), 2, 16, 600, "merged", 0);
  Image shown = Reference(false);
  EXPECT_LT(Grey(shown.get(), 4, 4).first, 255);  // the half-transparent layer alone
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(Grey(grey->GetImage(), x, y), Grey(shown.get(), x, y)) << x << "," << y;

  // 8 bits: the ink of the page display drawn at full opacity.
  std::unique_ptr<PKBitmapLayer> eight(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
  eight->ComposeLayers(list.data(), 2, 8, 600, "merged", 0);
  Image opaque = Reference(true);
  EXPECT_EQ(Grey(opaque.get(), 4, 4).first, 255);
  KxVOffscreenAutoLock lock(eight->GetImage(), 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      eight->GetImage()->MoveCursor(x, y);
      ASSERT_EQ(eight->GetImage()->Get8BitColor(), 255 - Grey(opaque.get(), x, y).second) << x << "," << y;
    }
}

TEST_F(ComposeRender, DitheredCompositionOfOpaqueInk) {
  Add(KxRect(0, 0, 16, 16), 256);
  std::vector<PKLayer*> list = List();
  Image shown = Reference(false);
  for (int depth : {1, 2, 8}) {
    std::unique_ptr<PKBitmapLayer> target(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
    target->ComposeLayersDithered(list.data(), 1, depth, 600, "merged", 0);
    KxVOffscreenAutoLock lock(target->GetImage(), 0);
    KxVOffscreen* image = target->GetImage();
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        image->MoveCursor(x, y);
        const bool inked = x < 16 && y < 16;
        ASSERT_EQ(Grey(shown.get(), x, y).first, inked ? 255 : 0);
        const int g = Grey(shown.get(), x, y).second;  // near black where inked
        if (depth == 1)
          ASSERT_EQ(image->Get1BitColor(), inked && KxVOffscreen::GetDitherValue255(g, x, y) == 0 ? 1 : 0) << x << "," << y;
        else if (depth == 2)
          ASSERT_EQ(image->Get2BitColor(), inked ? 3 : 0) << x << "," << y;
        else
          ASSERT_EQ(image->Get8BitColor(), inked ? 255 - g : 0) << x << "," << y;
      }
  }
}
