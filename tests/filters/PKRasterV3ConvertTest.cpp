// A raster layer of the newer kind turned into the older kinds through the
// pixel filter engine wired as the layer model's grey reducer: the kind,
// output attribute and depth each source gets, and its pixels (threshold at
// the layer's threshold, the engine's dither and error diffusion, plain
// copies).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPixelFilterEngine.h"
#include "PKPixelFilterReducer.h"
#include "PKRasterV3Layer.h"
#include "PKServices.h"
#include "PkImagePool.h"

using namespace PKTOOL;

namespace {

constexpr uint32_t kFinished = 1, kDraft = 2;

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};

class RasterV3Convert : public ::testing::Test {
protected:
  void SetUp() override { pktest::EnsurePool(); }
  // A 256 x 4 layer whose column x holds density x.
  std::unique_ptr<PKRasterV3Layer> Make(int depth, int method, uint32_t attribute) {
    std::unique_ptr<PKRasterV3Layer> v3(static_cast<PKRasterV3Layer*>(CreateLayer(kLayerRasterV3, -1, &page)));
    v3->CreateImage(256, 4, depth, 600.0, "v3");
    v3->SetOutputAttribute(attribute);
    v3->SetReductionMethod(method, 127);
    v3->SetPosition(40, 80);
    KxVOffscreen* image = v3->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 256; ++x) {
        image->MoveCursor(x, y);
        if (depth == 8) image->Set8BitColor(uint8_t(x));
        else image->Set32BitColor(x % 2 ? 0xFF000000u : 0);  // ink in odd columns
      }
    return v3;
  }
  // 1 where the pixel holds ink (non-zero density, or an opaque colour word).
  static std::vector<int> Row(KxVOffscreen* image, int y) {
    std::vector<int> out;
    KxVOffscreenAutoLock lock(image, 0);
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      out.push_back(image->GetBitCount() == 8 ? image->Get8BitColor() : (image->Get32BitColor() >> 24 ? 1 : 0));
    }
    return out;
  }
  PKPageInfo page{600, 512, 512};
  PKPixelFilterReducer reducer;
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.greyReducer = &reducer; })};
};

TEST_F(RasterV3Convert, EachSourceBecomesTheOlderKindItsDepthMethodAndAttributeGive) {
  struct Case {
    int depth, method;
    uint32_t attribute;
    uint32_t type, newAttribute;
    int newDepth;
  } cases[] = {
      {8, 3, kDraft, kLayerTone, kDraft, 8},        // screened draft: grey tone layer
      {8, 3, kFinished, kLayerRaster, kFinished, 8},
      {8, 0, kFinished, kLayerRaster, kFinished, 8},
      {8, 1, kFinished, kLayerRaster, kFinished, 1},
      {8, 2, kFinished, kLayerRaster, kFinished, 1},
      {8, 0, kDraft, kLayerRaster, kDraft, 2},
      {8, 1, kDraft, kLayerRaster, kDraft, 2},
      {2, 0, kFinished, kLayerRaster, kDraft, 2},
      {1, 0, kFinished, kLayerRaster, kFinished, 1},
      {1, 0, kDraft, kLayerRaster, kDraft, 2},
  };
  for (const Case& c : cases) {
    auto v3 = Make(c.depth, c.method, c.attribute);
    std::unique_ptr<PKLayer> old(v3->ConvertToOldLayer());
    ASSERT_NE(old, nullptr) << c.depth << " " << c.method;
    EXPECT_EQ(old->GetTypeCode(), c.type) << c.depth << " " << c.method << " " << c.attribute;
    EXPECT_EQ(old->GetOutputAttribute(), c.newAttribute) << c.depth << " " << c.method << " " << c.attribute;
    ASSERT_NE(old->GetImage(), nullptr);
    EXPECT_EQ(old->GetImage()->GetBitCount(), c.newDepth) << c.depth << " " << c.method << " " << c.attribute;
    EXPECT_EQ(old->GetImage()->GetWidth(), 256);
    EXPECT_EQ(old->GetName().GetStr(), std::string("v3"));
    EXPECT_EQ(old->GetPosition(), KxPoint(40, 80));
    if (c.newDepth == 8 || c.depth < 8) { EXPECT_EQ(Row(old->GetImage(), 2), Row(v3->GetImage(), 2)); }
  }
}

TEST_F(RasterV3Convert, GreyIsReducedAsTheMethodSays) {
  // Threshold 127: 127 stays clear, 128 inks.
  auto threshold = Make(8, 1, kFinished);
  std::unique_ptr<PKLayer> a(threshold->ConvertToOldLayer());
  const std::vector<int> row = Row(a->GetImage(), 0);
  for (int x = 0; x < 256; ++x) EXPECT_EQ(row[x], x > 127 ? 1 : 0) << x;

  // The dither: 255 always inks, 0 never; in between some do.
  auto dither = Make(8, 2, kFinished);
  std::unique_ptr<PKLayer> b(dither->ConvertToOldLayer());
  for (int y = 0; y < 4; ++y) {
    const std::vector<int> r = Row(b->GetImage(), y);
    EXPECT_EQ(r[255], 1);
    EXPECT_EQ(r[0], 0);
  }
  int inked = 0;
  for (int v : Row(b->GetImage(), 1)) inked += v;
  EXPECT_GT(inked, 64);
  EXPECT_LT(inked, 192);

  // Error diffusion into 2 bits: the engine's own diffusion of the same grey.
  auto diffused = Make(8, 0, kDraft);
  std::unique_ptr<PKLayer> c(diffused->ConvertToOldLayer());
  std::unique_ptr<KxVOffscreen, ImageDeleter> expected(diffused->GetImage()->CreateAndCopyAll());
  PKPixelFilterEngine engine{_ADJUSTPARAM()};
  engine.BindTarget(1);
  engine.ErrorDiffuse(expected.get(), nullptr);
  for (int y = 0; y < 4; ++y) {
    std::vector<int> want = Row(expected.get(), y);
    for (int& v : want) v = v ? 1 : 0;
    EXPECT_EQ(Row(c->GetImage(), y), want) << y;
  }
}

TEST_F(RasterV3Convert, WithoutAnEngineOnlyLayersThatNeedNoReductionConvert) {
  PKServicesScope none(pkServicesChanged([](PKServices& s) { s.greyReducer = nullptr; }));
  auto grey = Make(8, 1, kFinished);
  EXPECT_EQ(std::unique_ptr<PKLayer>(grey->ConvertToOldLayer()), nullptr);
  auto finished = Make(8, 0, kFinished);
  EXPECT_NE(std::unique_ptr<PKLayer>(finished->ConvertToOldLayer()), nullptr);
  auto two = Make(2, 0, kDraft);
  EXPECT_NE(std::unique_ptr<PKLayer>(two->ConvertToOldLayer()), nullptr);
}

}  // namespace
