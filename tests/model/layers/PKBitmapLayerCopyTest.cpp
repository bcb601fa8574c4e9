// Copies of raster layers within a page and for another page: image copied or
// resampled by resolution and kind, white made transparent, names, canvas and
// effect offset.
#include <memory>

#include "FakeFilter.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKCloneTarget.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKToneLayer.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

class FakeTarget : public PKCloneTarget {
public:
  explicit FakeTarget(double base, int width, int height, double nearest)
      : page(base, width, height), nearest(nearest) {}
  PKPageInfo* GetPageInfo() const override { return &page; }
  double NearestResolution(double) const override { return nearest; }
  mutable PKPageInfo page;
  double nearest;
};

class Copy : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  std::unique_ptr<PKBitmapLayer> Make(uint32_t type, int depth, int size, double resolution = 600) {
    auto* l = static_cast<PKBitmapLayer*>(CreateLayer(type, 1, &page));
    l->CreateImage(size, size, depth, resolution, "raster");
    return std::unique_ptr<PKBitmapLayer>(l);
  }
  static void Set(PKLayer* l, int x, int y, int value) {
    KxVOffscreenAutoLock lock(l->GetImage(), 1);
    l->GetImage()->MoveCursor(x, y);
    if (l->GetBitDepth() == 2) l->GetImage()->Set2BitColor(static_cast<uint8_t>(value));
    else l->GetImage()->Set8BitColor(static_cast<uint8_t>(value));
  }
  static int Get(PKLayer* l, int x, int y) {
    KxVOffscreenAutoLock lock(l->GetImage(), 0);
    l->GetImage()->MoveCursor(x, y);
    return l->GetBitDepth() == 2 ? l->GetImage()->Get2BitColor() : l->GetImage()->Get8BitColor();
  }
  static std::unique_ptr<PKBitmapLayer> Own(PKLayer* made) {
    return std::unique_ptr<PKBitmapLayer>(static_cast<PKBitmapLayer*>(made));
  }
  PKPageInfo page{600, 512, 512};  // positions at 1200 dpi
};

}  // namespace

TEST_F(Copy, SameResolutionCopiesImageStoredRectAndPlace) {
  auto l = Make(kLayerRaster, 8, 600);  // larger than the page: no canvas growth
  Set(l.get(), 3, 4, 77);
  Set(l.get(), 300, 500, 9);
  l->SetStoredRect(KxRect(1, 2, 300, 400));
  l->SetPosition(-40, -80);
  for (double t : {600.0, 0.0}) {  // no target resolution keeps the layer's
    auto d = Own(l->Duplicate(1, t, nullptr, nullptr));
    ASSERT_NE(d->GetImage(), nullptr);
    EXPECT_NE(d->GetImage(), l->GetImage());
    EXPECT_EQ(d->GetResolution(), 600);
    EXPECT_EQ(Get(d.get(), 3, 4), 77);
    EXPECT_EQ(Get(d.get(), 300, 500), 9);
    EXPECT_EQ(d->GetStoredRect(), KxRect(1, 2, 300, 400));
    EXPECT_EQ(d->GetPosition(), KxPoint(-40, -80));
    EXPECT_EQ(d->GetName(), "raster");
  }
}

TEST_F(Copy, ResolutionOfTheResultByKind) {
  struct Case { uint32_t type; int toneKind; double target; double expected; };
  const Case cases[] = {
      {kLayerRaster, 0, 300, 300},       // lower: resampled
      {kLayerRaster, 0, 1200, 600},      // higher: copied unchanged
      {kLayerTone, 0, 1200, 1200},       // tones follow the target exactly
      {kLayerSelectArea, 0, 1200, 1200}, // so do selections
      {kLayerTone, 7, 1200, 600},        // grey tones keep their own
      {kLayerTone, 7, 300, 300},
  };
  for (const Case& k : cases) {
    auto l = Make(k.type, 8, 64);
    if (k.toneKind) static_cast<PKToneLayer*>(l.get())->SetToneKind(k.toneKind);
    Set(l.get(), 20, 20, 255);
    Set(l.get(), 21, 20, 255);
    Set(l.get(), 20, 21, 255);
    Set(l.get(), 21, 21, 255);
    auto d = Own(l->Duplicate(1, k.target, nullptr, nullptr));
    ASSERT_NE(d->GetImage(), nullptr) << k.type;
    EXPECT_EQ(d->GetResolution(), k.expected) << k.type << " to " << k.target;
    const int at = static_cast<int>(20 * k.expected / 600);
    EXPECT_EQ(Get(d.get(), at, at), 255) << k.type << " to " << k.target;
    // The canvas covers the page at the result's resolution.
    EXPECT_GE(d->GetWidth(), static_cast<int>(512 * k.expected / 600)) << k.type;
  }
}

TEST_F(Copy, ResampledCopyOfAMovedLayerKeepsItsContentInPlace) {
  auto l = Make(kLayerRaster, 8, 256);
  Set(l.get(), 10, 10, 255);
  Set(l.get(), 11, 10, 255);
  Set(l.get(), 10, 11, 255);
  Set(l.get(), 11, 11, 255);
  l->SetPosition(400, 200);  // (200, 100) at 600 dpi: the ink sits at page (210, 110)
  auto d = Own(l->Duplicate(1, 300, nullptr, nullptr));
  ASSERT_NE(d->GetImage(), nullptr);
  // Page pixel (105, 55) at 300 dpi, in the copy's grid.
  const KxPoint p = d->GetPositionInLayerPixels();
  EXPECT_EQ(Get(d.get(), 105 - p.x, 55 - p.y), 255);
  EXPECT_EQ(Get(d.get(), 104 - p.x, 55 - p.y), 0);
}

TEST_F(Copy, NameSuffixFollowsTheNameAlsoWhenResampled) {
  auto l = Make(kLayerRaster, 8, 64);
  const KxString suffix = PKBitmapLayer::GetCopySuffix();
  EXPECT_STREQ(static_cast<const char*>(suffix), "\xb5\xc4\xb8\xb1\xb1\xbe");
  for (double t : {600.0, 300.0}) {
    auto d = Own(l->Duplicate(1, t, nullptr, suffix));
    EXPECT_STREQ(static_cast<const char*>(d->GetName()), "raster\xb5\xc4\xb8\xb1\xb1\xbe") << t;
  }
  auto plain = Own(l->Duplicate(0, 600, nullptr, nullptr));
  EXPECT_EQ(plain->GetName(), "raster");
}

TEST_F(Copy, WithoutImageTheResultHasAnEmptyImageAndTheEffect) {
  FakeFilterMaker maker;
  auto l = Make(kLayerRaster, 8, 64);
  Set(l.get(), 1, 1, 200);
  l->SetEffectLine(new FakeFilter(1));
  auto d = Own(l->Duplicate(0, 600, nullptr, nullptr));
  ASSERT_NE(d->GetImage(), nullptr);
  EXPECT_EQ(Get(d.get(), 1, 1), 0);
  EXPECT_NE(d->GetEffectLine(), nullptr);
  EXPECT_NE(d->GetEffectLine(), l->GetEffectLine());
}

TEST_F(Copy, OnlyTextGroupsAreNotGrownToThePage) {
  for (uint32_t type : {kLayerRaster, kLayerTextGroup}) {
    auto l = Make(type, 8, 64);
    Set(l.get(), 1, 1, 200);
    auto d = Own(l->Duplicate(1, 600, nullptr, nullptr));
    EXPECT_EQ(d->GetWidth() >= 512, type == kLayerRaster) << type;
  }
}

TEST_F(Copy, WhiteBecomesTransparentInsideTheAreaOrEverywhereForTwoBitClones) {
  auto l = Make(kLayerRaster, 2, 600);
  Set(l.get(), 10, 10, 2);    // white inside the area
  Set(l.get(), 11, 10, 3);    // black inside
  Set(l.get(), 400, 400, 2);  // white outside
  {
    // Pixels 4..7 of row 0: undefined, white, black, transparent.
    KxVOffscreenAutoLock lock(l->GetImage(), 1);
    l->GetImage()->MoveCursor(4, 0);
    *l->GetImage()->GetCurrentAddress() = 0x6C;
  }
  const KxRect area(0, 0, 100, 100);  // page pixels
  auto d = Own(l->Duplicate(1, 600, &area, nullptr));
  EXPECT_EQ(Get(d.get(), 10, 10), 0);
  EXPECT_EQ(Get(d.get(), 11, 10), 3);
  EXPECT_EQ(Get(d.get(), 400, 400), 2);
  EXPECT_EQ(Get(d.get(), 5, 0), 0);

  FakeTarget target(600, 512, 512, 600);
  auto c = Own(l->CloneForDocument(1, target, &area, nullptr));
  EXPECT_EQ(Get(c.get(), 10, 10), 0);
  EXPECT_EQ(Get(c.get(), 400, 400), 0);
  EXPECT_EQ(Get(c.get(), 11, 10), 3);
  KxVOffscreenAutoLock lock(c->GetImage(), 0);
  c->GetImage()->MoveCursor(4, 0);
  EXPECT_EQ(*c->GetImage()->GetCurrentAddress(), 0xCC);  // undefined became black
}

TEST_F(Copy, CloneFitsTheTargetPageResolutions) {
  struct Case { uint32_t type; double c, base, nearest, expected; };
  const Case cases[] = {
      {kLayerRaster, 600, 600, 600, 600},   // a level of the page: copied
      {kLayerRaster, 300, 600, 300, 300},
      {kLayerRaster, 600, 300, 300, 300},   // above the page: down to it
      {kLayerRaster, 1200, 600, 600, 600},
      {kLayerRaster, 400, 600, 300, 300},   // not a level: to the nearest
      {kLayerMask, 300, 600, 300, 600},     // masks follow the base resolution
      {kLayerMask, 600, 600, 600, 600},
  };
  for (const Case& k : cases) {
    auto l = Make(k.type, 8, 64, k.c);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) Set(l.get(), x, y, 255);
    FakeTarget target(k.base, static_cast<int>(512 * k.base / 600), static_cast<int>(512 * k.base / 600), k.nearest);
    auto c = Own(l->CloneForDocument(1, target, nullptr, nullptr));
    ASSERT_NE(c->GetImage(), nullptr) << k.type << " " << k.c;
    EXPECT_EQ(c->GetResolution(), k.expected) << k.type << " " << k.c << " into " << k.base;
    EXPECT_EQ(c->GetPageInfo(), &target.page);
    EXPECT_EQ(Get(c.get(), 0, 0), 255) << k.type << " " << k.c;
    EXPECT_EQ(c->GetStoredRect(), KxRect(0, 0, c->GetWidth(), c->GetHeight()));
  }
}

TEST_F(Copy, CloneCarriesTheEffectOffsetIntoTheNewGrid) {
  FakeFilterMaker maker;
  auto l = Make(kLayerRaster, 8, 1024);  // covers the page before and after the move
  for (int y = 100; y < 102; ++y)
    for (int x = 100; x < 102; ++x) Set(l.get(), x, y, 255);
  l->SetPosition(-400, -400);
  l->SetEffectLine(new FakeFilter(1));
  l->MoveBy(KxPoint(40, 80));
  ASSERT_EQ(l->GetPosition(), KxPoint(-360, -320));
  ASSERT_EQ(l->GetEffectOffset(), KxPoint(40, 80));
  // A 300 dpi page (high resolution 300) of the same size: the ink lands at
  // 300 dpi pixel (-40, -30), which becomes the copy's origin.
  FakeTarget target(300, 256, 256, 300);
  auto c = Own(l->CloneForDocument(1, target, nullptr, nullptr));
  EXPECT_EQ(c->GetResolution(), 300);
  EXPECT_EQ(c->GetBaseResolution(), 300);
  EXPECT_EQ(c->GetPosition(), KxPoint(-40, -30));
  EXPECT_EQ(Get(c.get(), 0, 0), 255);
  // Offset x 300 / 1200 minus the copy's place against the scaled source
  // position (-90, -80): (10 - 50, 20 - 50).
  EXPECT_EQ(c->GetEffectOffset(), KxPoint(-40, -30));
}
