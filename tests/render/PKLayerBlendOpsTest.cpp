// Blend operations per layer kind: the raster V3 layer's reduction methods and overrides of
// single operations, seen through the draw entry.
#include "PKLayerBlendOps.h"

#include "BlendGray16.h"
#include "LayerDrawFixture.h"
#include "PKBlockWalker.h"
#include "PKRasterDrawEntry.h"
#include "PKRasterV3Layer.h"

using namespace PKTOOL;
using pktest::Image;

namespace {

class BlendOps : public pktest::LayerDrawFixture {
protected:
  // A 600 dpi 8-bit ramp covering all 256 densities.
  Image ramp() {
    Image image = make(8, 64, 64, 600);
    fill(image.get(), KxRect(0, 0, 64, 64), [](int x, int y) { return uint32_t((x * 17 + y * 5) & 255); });
    return image;
  }
  Image page(int depth, double res) {
    Image p = make(depth, 64, 64, res);
    fillValue(p.get(), KxRect(0, 0, 64, 64), 0x00FFFFFF);
    return p;
  }
  PKRasterDrawEntry m_entry;
};

// Grey operations that show the density through a threshold of 128; the colour ones are
// inherited.
class GreyThreshold : public PKLayerBlendOps {
public:
  void Blend8BitToGray16Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int ds, int ss,
                             uint32_t colour) override {
    ++calls;
    Blend8BitThresholdToGray16Same(rc, dst, src, ds, ss, colour, 128);
  }
  int calls = 0;
};

}  // namespace

// A raster V3 layer draws like the walker's density, threshold or dither kernels by its
// method; a plain raster layer like the density kernel.
TEST_F(BlendOps, RasterV3ChoosesTheKernelByMethod) {
  struct Case {
    int depth;
    double res;
    int step;
  } targets[] = {{16, 600, 0}, {32, 600, 0}, {16, 1200, 1}, {32, 300, -1}, {32, 2400, 2}};
  for (const Case& t : targets) {
    for (int method : {0, 1, 2}) {
      PKRasterV3Layer layer;
      layer.SetSubtractiveMethod(method, 100);
      attach(layer, ramp());
      Image viaEntry = page(t.depth, t.res);
      m_entry.DrawLayer(layer, viaEntry.get(), nullptr, request(64, 64));

      Image direct = page(t.depth, t.res);
      PKWalkLayer w;
      w.image = layer.GetImage();
      w.resolution = 600;
      w.highResolution = 1200;
      w.reduction = method;
      w.threshold = 100;
      PKMakeColourWords(0, 0, 0, 1, 1, 256, w.mainWord, w.subWord);
      PKWalkBlocks(w, direct.get(), nullptr, RECT{0, 0, 64, 64}, 0, 0, t.step);

      EXPECT_GT(drawn(viaEntry.get(), KxRect(0, 0, 64, 64), word(page(t.depth, t.res).get(), 0, 0)), 0)
          << t.depth << " bits at " << t.res << " method " << method;
      EXPECT_TRUE(sameWords(viaEntry.get(), direct.get(), KxRect(0, 0, 64, 64)))
          << t.depth << " bits at " << t.res << " method " << method;
    }
  }
  // The methods differ from one another, so the comparison above can tell them apart.
  PKRasterV3Layer density, threshold;
  density.SetSubtractiveMethod(0, 100);  // a new layer screens through its tone
  threshold.SetSubtractiveMethod(1, 100);
  attach(density, ramp());
  attach(threshold, ramp());
  Image a = page(32, 600), b = page(32, 600);
  m_entry.DrawLayer(density, a.get(), nullptr, request(64, 64));
  m_entry.DrawLayer(threshold, b.get(), nullptr, request(64, 64));
  EXPECT_FALSE(sameWords(a.get(), b.get(), KxRect(0, 0, 64, 64)));
}

TEST_F(BlendOps, OverridingGreyOperationsLeavesColourAlone) {
  constexpr uint32_t kKind = 0x7001;
  GreyThreshold ops;
  PKLayerBlendOps::Register(kKind, &ops);
  for (int depth : {16, 32}) {
    PKBitmapLayer custom, plain;
    custom.SetTypeCode(kKind);
    attach(custom, ramp());
    attach(plain, ramp());
    Image a = page(depth, 600), b = page(depth, 600);
    m_entry.DrawLayer(custom, a.get(), nullptr, request(64, 64));
    m_entry.DrawLayer(plain, b.get(), nullptr, request(64, 64));
    if (depth == 16) EXPECT_FALSE(sameWords(a.get(), b.get(), KxRect(0, 0, 64, 64)));
    else EXPECT_TRUE(sameWords(a.get(), b.get(), KxRect(0, 0, 64, 64)));
  }
  EXPECT_EQ(ops.calls, 1);  // once per piece, not per pixel
  PKLayerBlendOps::Register(kKind, nullptr);
  EXPECT_EQ(&PKLayerBlendOps::ForType(kKind), &PKLayerBlendOps::ForType(1));
}
