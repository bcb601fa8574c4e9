// The layer base class and the layer factory.
#include <climits>
#include <memory>

#include "FakeApp.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKPageInfo.h"
#include "PKRulerLayer.h"
#include "PKToneLayer.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// Exercises the state kept by a layer and the factory rules around it, mostly on layers made here
// with no page and a kind of -1. The layer tests cover conversions between resolutions and units,
// flags inherited from folders, duplication and attached rulers. The factory tests cover id
// assignment, defaults taken from FakeApp and adjusted to a page, file extensions and the merge
// decision. The returned pointer owns the layer, so tests create as many as they need without
// cleanup.
std::unique_ptr<PKLayer> Make(uint32_t type, int kind = -1, PKPageInfo* page = nullptr) {
  return std::unique_ptr<PKLayer>(CreateLayer(type, kind, page));
}

}  // namespace

// A step is the number of doublings from the layer's resolution: 150 is two halvings of 600 and
// gives -2, 4800 is three doublings and gives 3. Ratios that are no power of two give 99 or -99 by
// direction, as 700 and 450 do, and so does 9600, although it is four doublings up.
TEST(PKLayer, ResolutionStep) {
  auto l = Make(kLayerRaster);
  l->SetResolution(600);
  const double other[] = {600, 300, 150, 37.5, 18.75, 1200, 2400, 4800, 9600, 450, 700};
  const int step[] = {0, -1, -2, -4, -5, 1, 2, 3, 99, -99, 99};
  // The two arrays are read in parallel, so a value added to one needs its partner in the other.
  for (size_t i = 0; i < sizeof other / sizeof other[0]; ++i) EXPECT_EQ(l->GetResolutionStep(other[i]), step[i]) << other[i];
}

TEST(PKLayer, EffectiveFlagsFollowDepth) {
  auto l = Make(kLayerRaster);
  l->SetVisible(0);
  l->SetInheritedVisible(1);
  // The layer's own flag is enough to hide it, whatever it inherits.
  EXPECT_EQ(l->IsVisibleEffective(), 0);
  l->SetVisible(1);
  l->SetFolderDepth(1);
  l->SetInheritedVisible(0);
  // At depth 1 the inherited flag counts as well, so the layer is hidden although its own flag is
  // on.
  EXPECT_EQ(l->IsVisibleEffective(), 0);
  l->SetInheritedLock(1);
  EXPECT_EQ(l->IsLockedEffective(), 1);
  l->SetFolderDepth(0);
  EXPECT_EQ(l->IsLockedEffective(), 0);  // inherited flags count only inside folders
}

TEST(PKLayer, ReleasingTheLockClearsLockNotSaved) {
  auto l = Make(kLayerRaster);
  l->SetLocked(1);
  l->SetLockNotSaved(1);
  l->SetLocked(0);
  EXPECT_EQ(l->GetLockNotSaved(), 0);
}

// A shared base kind does not mean shared abilities. Plain raster, V3 raster, group and folder
// layers all have the raster base, yet only the V3 layer among them can hold both members and
// rulers, the folder holds members alone, and the group holds neither.
TEST(PKLayer, KindsOfTypeCodes) {
  struct Case {
    uint32_t type, base;
    bool ruler, group, members, rulers;
  } cases[] = {
      {kLayerRaster, kLayerRaster, false, false, false, false},
      {kLayerRasterV3, kLayerRaster, false, false, true, true},
      {kLayerTombow, kLayerTombow, false, false, false, false},
      {kLayerFrameLine, kLayerRuler, true, false, false, false},
      {kLayer3DRuler, kLayerRuler, true, false, false, false},
      {kLayerGroup, kLayerRaster, false, true, false, false},
      {kLayerFolder, kLayerRaster, false, false, true, false},
      {kLayerMask, kLayerMask, false, false, true, true},
      {kLayerSelectArea, kLayerSelectArea, false, false, true, true},
      {kLayerTemplate, kLayerTemplate, false, false, false, false},
  };
  for (const Case& c : cases) {
    auto l = Make(c.type);
    ASSERT_TRUE(l) << c.type;
    EXPECT_EQ(l->GetBaseKind(), c.base) << c.type;
    EXPECT_EQ(l->IsRulerLayer(), c.ruler) << c.type;
    EXPECT_EQ(l->IsGroupLayer(), c.group) << c.type;
    EXPECT_EQ(l->CanHoldMembers(), c.members) << c.type;
    EXPECT_EQ(l->CanHoldRulers(), c.rulers) << c.type;
  }
}

// The extra argument 1 selects percent; without it the value runs to 256. So 50 percent is stored
// as 128 and read back as 50, and 256 reads as 100.
TEST(PKLayer, OpacityPercentConversions) {
  auto l = Make(kLayerRaster);
  l->SetOpacity(50, 1);
  EXPECT_EQ(l->GetOpacity(), 128);
  EXPECT_EQ(l->GetOpacity(1), 50);
  l->SetOpacity(256);
  EXPECT_EQ(l->GetOpacity(1), 100);
}

// Positions are kept as lengths at the base resolution, which is 1200 for this 600 dpi page, and
// not at the layer's own resolution.
TEST(PKLayer, PositionKeepsLengthsAtBaseResolution) {
  PKPageInfo page(600, 1000, 1000);
  auto l = Make(kLayerRaster, -1, &page);
  EXPECT_EQ(l->GetBaseResolution(), 1200.0);
  l->SetPosition(120, -60);
  KxLength x, y;
  l->GetPositionLengths(x, y);
  EXPECT_EQ(x.GetData(), 120.0);
  EXPECT_EQ(x.GetResolution(), 1200.0);
  l->MoveBy(KxPoint(10, 10));
  l->GetPositionLengths(x, y);
  // The move adds to the stored position: -60 + 10 = -50.
  EXPECT_EQ(y.GetData(), -50.0);
  l->SetPositionLengths(KxLength(1, KxLength::kUnitInch), KxLength(0.5, KxLength::kUnitInch));
  EXPECT_EQ(l->GetPosition().x, 1200);
  EXPECT_EQ(l->GetPosition().y, 600);
  l->SetResolution(600);
  // 1200 units at the base resolution are one inch, which is 600 pixels once the layer is at 600.
  EXPECT_EQ(l->GetPositionInLayerPixels().x, 600);
}

// Left and top round down, right and bottom round up, so the scaled rectangle covers the whole
// source. Halving (1, 1, 3, 3) gives 0.5 to 1.5 and becomes 0 to 2.
TEST(PKLayer, ScaleRectRoundsOutward) {
  auto l = Make(kLayerRaster);
  l->SetResolution(600);
  KxRect r = l->ScaleRectToResolution(KxRect(1, 1, 3, 3), 300);
  EXPECT_EQ(r, KxRect(0, 0, 2, 2));
  // Negative edges need a true floor: -3 halves to -1.5 and must become -2, where an integer
  // division would give -1.
  r = l->ScaleRectToResolution(KxRect(-3, -1, 3, 1), 300);
  EXPECT_EQ(r, KxRect(-2, -1, 2, 1));
}

// Geometry from a file or a long series of moves can sit at the ends of int:
// conversions clamp instead of overflowing (the sanitizer build traps on any
// signed overflow).
TEST(PKLayer, GeometryGettersClampAtTheEndsOfInt) {
  PKPageInfo page(600, 1000, 1000);
  auto l = Make(1, -1, &page);
  // A base of 1 with a layer resolution of 9600 makes the factor from position to layer pixels as
  // large as 9600.
  l->SetBaseResolution(1);
  l->SetResolution(9600);
  l->SetSize(1 << 18, 1 << 18);
  l->SetPosition(INT_MAX - 10, INT_MIN + 10);
  // Only the right edge passes the end of int and is clamped. The bottom edge starts near INT_MIN,
  // so adding the height stays in range.
  EXPECT_EQ(l->GetBounds(), KxRect(INT_MAX - 10, INT_MIN + 10, INT_MAX, INT_MIN + 10 + (1 << 18)));
  EXPECT_EQ(l->GetPositionInLayerPixels(), KxPoint(INT_MAX, INT_MIN));
  EXPECT_EQ(l->InchToPixel(1e9), INT_MAX);
  EXPECT_EQ(l->InchToPixel(-1e9), INT_MIN);
  EXPECT_EQ(l->InchToPixel(0.5), 4800);
  l->SetResolution(1);
  // The factor is 9600 again: both horizontal edges overflow and clamp, while the bottom edge 1
  // scales normally to 9600.
  EXPECT_EQ(l->ScaleRectToResolution(KxRect(-(1 << 30), 0, 1 << 30, 1), 9600),
            KxRect(INT_MIN, 0, INT_MAX, 9600));
}

// A duplicate gets its own id and the shared properties. Part code 7 is the exception and becomes
// 0 in the copy, while 3 is carried over.
TEST(PKLayer, DuplicateCopiesSharedPropertiesButNotPartCodeSeven) {
  auto l = Make(kLayerRuler);
  l->SetName("ruler");
  l->SetPartCode(7);
  l->SetRecordWords(1, 2, 3);
  l->SetOpacity(100);
  l->SetPosition(5, 6);
  l->SetVisible(0);
  std::unique_ptr<PKLayer> d(l->Duplicate(0, 0, nullptr, nullptr));
  ASSERT_TRUE(d);
  EXPECT_NE(d->GetId(), l->GetId());
  EXPECT_EQ(d->GetName(), "ruler");
  EXPECT_EQ(d->GetPartCode(), 0u);
  EXPECT_EQ(d->GetRecordWordE(), 3u);
  EXPECT_EQ(d->GetOpacity(), 100);
  EXPECT_EQ(d->GetPosition().y, 6);
  EXPECT_EQ(d->IsVisible(), 0);
  l->SetPartCode(3);
  std::unique_ptr<PKLayer> d2(l->Duplicate(0, 0, nullptr, nullptr));
  EXPECT_EQ(d2->GetPartCode(), 3u);
}

// A plain raster layer refuses an attached ruler with null, while a V3 layer returns a new one
// that the caller owns.
TEST(PKLayer, AttachedRulers) {
  FakeApp app;
  auto raster = Make(kLayerRaster);
  EXPECT_EQ(raster->CreateAttachedRuler(kLayerRuler), nullptr);
  auto v3 = Make(kLayerRasterV3);
  v3->SetFolderDepth(1);
  std::unique_ptr<PKLayer> ruler(v3->CreateAttachedRuler(kLayerRuler));
  ASSERT_TRUE(ruler);
  // The ruler sits one level below its owner: 1 + 1 = 2.
  EXPECT_EQ(ruler->GetFolderDepth(), 2);
  EXPECT_EQ(ruler->GetMainColor(), 0xff123456u);
  EXPECT_EQ(ruler->GetRoleKind(), 1u);
  EXPECT_TRUE(ruler->IsAttachedRuler());
  KxString expected;
  LoadLayerString(expected, 3147);
  // An empty string here would let the name comparison below pass for a ruler without a name.
  EXPECT_FALSE(expected.IsEmpty());
  EXPECT_EQ(ruler->GetName(), expected);
  std::unique_ptr<PKLayer> frame(v3->CreateAttachedRuler(kLayerFrameLine));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetOpacity(), 256);
  LoadLayerString(expected, 3148);
  EXPECT_EQ(frame->GetName(), expected);
  EXPECT_EQ(frame->GetBaseKind(), 0x2000001u);
}

// Creation must fail before an id is taken, or a failed call would leave a gap in the numbering.
TEST(PKLayerFactory, TypeWithoutClassLeavesCounterAlone) {
  int32_t before = GetNextLayerId();
  EXPECT_EQ(CreateLayer(kLayerColor, -1, nullptr), nullptr);
  EXPECT_EQ(CreateLayer(12345, -1, nullptr), nullptr);
  EXPECT_EQ(GetNextLayerId(), before);
}

TEST(PKLayerFactory, IdsAreSuccessiveAndWrap) {
  auto a = Make(kLayerRaster);
  auto b = Make(kLayerRaster);
  EXPECT_EQ(b->GetId(), a->GetId() + 1);
  // The last id handed out is 0x7FFFFFFE; the next one is 0, so 0x7FFFFFFF is never used and ids
  // do not turn negative.
  SetNextLayerId(0x7FFFFFFE);
  auto c = Make(kLayerRaster);
  EXPECT_EQ(c->GetId(), 0x7FFFFFFE);
  auto d = Make(kLayerRaster);
  EXPECT_EQ(d->GetId(), 0);
}

// The kind passed to the factory overrides the output attribute of the defaults for raster layers
// only: the draft gets 2 instead of 1, while the tone layer, given the same kind, stays at 1.
TEST(PKLayerFactory, DefaultsAndRasterKind) {
  FakeApp app;
  PKLayerProperties finished;
  finished.name = "raster";
  finished.resolution = 600;
  finished.bitDepth = 2;
  finished.opacity = 50;
  finished.outputAttribute = 1;
  finished.colorMode = 1;
  app.defaults[257] = finished;
  PKLayerProperties tone = finished;
  tone.outputAttribute = 1;
  tone.resolution = 1200;
  app.defaults[259] = tone;

  auto draft = Make(kLayerRaster, 2, nullptr);
  EXPECT_EQ(draft->GetOutputAttribute(), 2u);
  EXPECT_EQ(draft->GetName(), "raster");
  EXPECT_EQ(draft->GetOpacity(), 128);
  EXPECT_EQ(draft->GetColorMode(), 1);
  auto toneLayer = Make(kLayerTone, 2, nullptr);
  EXPECT_EQ(toneLayer->GetOutputAttribute(), 1u);

  PKPageInfo page600(600);
  page600.SetLevels(100, 200, 400);  // a page may define its own standard level
  auto l = Make(kLayerRaster, -1, &page600);
  // The default of 600 is replaced by the page's own level, here 400.
  EXPECT_EQ(l->GetResolution(), 400.0);
  auto t = Make(kLayerTone, -1, &page600);
  EXPECT_EQ(t->GetResolution(), 600.0);  // 1200 becomes the page's base resolution
  PKPageInfo page1200(1200);
  auto t2 = Make(kLayerTone, -1, &page1200);
  EXPECT_EQ(t2->GetResolution(), 1200.0);
  app.defaults[257].resolution = 450;
  auto odd = Make(kLayerRaster, -1, &page600);
  // A default that matches no level, such as 450, is taken unchanged.
  EXPECT_EQ(odd->GetResolution(), 450.0);
}

// An unknown type leaves the caller's string as it was, which is why q3r is still there after type
// 777. In the other direction an unknown extension gives 0.
TEST(PKLayerFactory, ExtensionsBothWays) {
  KxString ext = "keep";
  GetLayerFileExtensionForType(1, ext);
  EXPECT_EQ(ext, "qbt");
  GetLayerFileExtensionForType(kLayer3DRuler, ext);
  EXPECT_EQ(ext, "q3r");
  GetLayerFileExtensionForType(777, ext);
  EXPECT_EQ(ext, "q3r");
  EXPECT_EQ(GetLayerTypeFromExtension("/a/b/0001.QRC"), 0x4000001u);
  // Two extensions lead to the same type, so extension and type do not map one to one. Letter case
  // makes no difference either.
  EXPECT_EQ(GetLayerTypeFromExtension("0001.qrp"), 0x4000001u);
  EXPECT_EQ(GetLayerTypeFromExtension("0001.qcr"), 32769u);
  EXPECT_EQ(GetLayerTypeFromExtension("0001.txt"), 0u);
  // The dot belongs to the folder, and only the last part of the path counts.
  EXPECT_EQ(GetLayerTypeFromExtension("dir.qbt/file"), 0u);
}

// The first result says whether a merge is possible, the second whether it needs a conversion.
// Where merging is refused, the conversion flag is expected to be 0 as well.
TEST(PKLayerFactory, MergeRules) {
  struct Case {
    uint32_t s, t;
    int can, convert;
  } cases[] = {
      {kLayerRaster, kLayerRaster, 1, 1},  // set up below: different output attributes
      {kLayerGrid, kLayerGrid, 0, 0}, {kLayerTone, kLayerGuide, 1, 1}, {kLayerVector, kLayerVector, 1, 0}, {kLayerVector, kLayerGuide, 0, 0},
      {kLayerRuler, kLayerFrameLine, 1, 1}, {kLayerRuler, kLayerRulerVanish, 0, 0}, {kLayerTombow, kLayerTombow, 0, 0}, {kLayerGuide, kLayerGuide, 1, 0},
      {kLayerGuide, kLayerGrid, 0, 0}, {kLayerReverse, kLayerRaster, 1, 1},
  };
  for (const Case& c : cases) {
    auto s = Make(c.s);
    auto t = Make(c.t);
    // Equal resolutions keep that from influencing the result.
    s->SetResolution(600);
    t->SetResolution(600);
    if (c.s == 1 && c.t == kLayerRaster) {
      s->SetOutputAttribute(1);
      t->SetOutputAttribute(2);
    }
    // Starting from -1 shows that the call writes both results, also when it refuses.
    int can = -1, convert = -1;
    CanMergeLayers(s.get(), t.get(), can, convert);
    EXPECT_EQ(can, c.can) << c.s << " " << c.t;
    EXPECT_EQ(convert, c.convert) << c.s << " " << c.t;
  }
  // Two raster layers with the same output attribute merge without conversion, unlike the first
  // case of the table.
  auto a = Make(kLayerRaster);
  auto b = Make(kLayerRaster);
  int can = 0, convert = 0;
  CanMergeLayers(a.get(), b.get(), can, convert);
  EXPECT_EQ(convert, 0);
}
