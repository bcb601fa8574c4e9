// The ruler layer as a layer: what it is made with, whole-layer moves and its
// content rectangle, locking, releasing its set, copies with their image and
// copies for another page, and merges that meet a vector layer.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKCloneTarget.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerOutline.h"
#include "PkMemArchive.h"

using namespace PKTOOL;

namespace {

// The caller owns the result. The static_cast is unchecked and relies on kLayerRuler giving a
// PKRulerLayer. Tests declare the page first so that it outlives the layer.
std::unique_ptr<PKRulerLayer> NewLayer(PKPageInfo* page) {
  std::unique_ptr<PKRulerLayer> layer(static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, page)));
  layer->Initialize("rulers");
  return layer;
}

// Points are in ruler units, 9600 to the inch, so 16 units make one pixel at 600 dpi. The raw
// pointer has to go to AddObject, after which the layer deletes the ruler.
PKRulerObject* Line(std::vector<KxPointD> points, bool closed = false) {
  PKRulerObject* object = CreateRulerObject(kRulerStraight);
  for (const KxPointD& p : points) object->AddVertex(p);
  object->SetClosed(closed ? 1 : 0);
  return object;
}

// Tests that create offscreens call this first. The local static runs its initializer once per
// process, so later calls do nothing.
void MakePool() {
  static const bool made = [] {
    pktest::EnsurePool();
    return true;
  }();
  (void)made;
}

// A 2-bit image gives its value from 0 to 3, any other depth the top byte of the 32-bit colour.
int Pixel(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->GetBitCount() == 2 ? image->Get2BitColor() : int(image->Get32BitColor() >> 24);
}

// Passes the requested resolution through unchanged, so this target neither rounds nor limits it.
// The page is borrowed, not owned.
struct Target : PKCloneTarget {
  explicit Target(PKPageInfo* page) : page(page) {}
  PKPageInfo* GetPageInfo() const override { return page; }
  double NearestResolution(double r) const override { return r; }
  PKPageInfo* page;
};

// Counted objects now in existence. The base destructor is virtual, so deleting through a
// PKRulerObject pointer still lowers the count.
int g_alive = 0;
struct Counted : PKRulerObject {
  Counted() { ++g_alive; }
  ~Counted() override { --g_alive; }
};

}  // namespace

TEST(RulerLayerLife, MadeAsAStandaloneRulerLayerThatIsNeverPrinted) {
  // The layer as constructed, before the factory applies the kind's settings.
  auto layer = std::make_unique<PKRulerLayer>();
  EXPECT_EQ(layer->GetTypeCode(), kLayerRuler);
  EXPECT_EQ(layer->GetStoredRoleKind(), kLayerRuler);
  EXPECT_FALSE(layer->IsAttachedRuler());
  EXPECT_EQ(layer->IsDrawable(), 1);
  EXPECT_EQ(layer->IsVisible(), 1);
  EXPECT_EQ(layer->GetOutputAttribute(), 3u);
  EXPECT_EQ(layer->IsColorDisplayCapable(), 1);
  EXPECT_EQ(layer->IsActive(), 1);
  EXPECT_EQ(layer->GetDrawOwnImage(), 1);
  EXPECT_EQ(layer->GetColorMode(), 0);
}

// The factory's kind defaults keep the ruler family out of print as the
// constructors do.
TEST(RulerLayerLife, TheFactoryKeepsRulersOutOfPrint) {
  PKPageInfo page(600, 2000, 2000);
  for (uint32_t type : {kLayerRuler, kLayerFrameLine, kLayerRulerVanish, kLayer3DRuler, kLayerGuide}) {
    std::unique_ptr<PKLayer> layer(CreateLayer(type, -1, &page));
    ASSERT_NE(layer, nullptr) << type;
    EXPECT_EQ(layer->GetOutputAttribute(), 3u) << type;
  }
}

// A ruler layer attached to a drawing layer is as usable as one made on its
// own: its ruler set converts page pixels at the page's base resolution.
TEST(RulerLayerLife, AnAttachedRulerComesWithItsRulerSet) {
  PKPageInfo page(600, 2000, 2000);
  std::unique_ptr<PKLayer> drawing(CreateLayer(kLayerRasterV3, -1, &page));
  for (uint32_t type : {kLayerRuler, kLayerFrameLine}) {
    std::unique_ptr<PKLayer> made(drawing->CreateAttachedRuler(type));
    auto* ruler = dynamic_cast<PKRulerLayer*>(made.get());
    ASSERT_NE(ruler, nullptr) << type;
    EXPECT_EQ(ruler->GetTypeCode(), type);
    ASSERT_NE(ruler->GetRuler(), nullptr) << type;
    // The set holds the page's 600 pixels per inch, the layer the 9600 ruler units. One page pixel
    // is 9600 / 600 = 16 units, so (60, 30) becomes (960, 480).
    EXPECT_EQ(ruler->GetRuler()->GetResolution(), 600.0) << type;
    EXPECT_EQ(ruler->GetResolution(), 9600.0) << type;
    EXPECT_EQ(ruler->PageToRulerD(60, 30), KxPointD(960, 480)) << type;
  }
}

TEST(RulerLayerLife, MoveByShiftsEveryVertexAndKeepsThePosition) {
  struct Case {
    double base;
    // Counted in pixels of the page's high resolution, not its base. At base 600 that is 1200, so
    // one pixel is 9600 / 1200 = 8 units and (-3, 5) gives (-24, 40); at base 300 it is 32.
    KxPoint offset;
    KxPointD shift;  // ruler units
  } cases[] = {
      {600, {1, 0}, {8.0, 0.0}},     // high resolution 1200
      {600, {-3, 5}, {-24.0, 40.0}},
      {300, {1, 1}, {32.0, 32.0}},   // high resolution 300
  };
  for (const Case& c : cases) {
    PKPageInfo page(c.base, 2000, 2000);
    auto layer = NewLayer(&page);
    PKRulerObject* line = layer->AddObject(Line({{100.5, 200}, {300, 400.25}}));
    layer->MoveBy(c.offset);
    EXPECT_EQ(line->GetVertex(0), KxPointD(100.5 + c.shift.x, 200 + c.shift.y)) << c.base;
    EXPECT_EQ(line->GetVertex(1), KxPointD(300 + c.shift.x, 400.25 + c.shift.y)) << c.base;
    // The move lives in the vertices alone. If the position changed too, the rulers would be
    // shifted twice.
    EXPECT_EQ(layer->GetPosition(), KxPoint(0, 0));
    EXPECT_EQ(layer->GetRulerBounds().left, static_cast<int>(100.5 + c.shift.x));
  }
}

TEST(RulerLayerLife, ContentRectIsTheRulersInPagePixels) {
  PKPageInfo page(600, 2000, 2000);  // high resolution 1200
  auto layer = NewLayer(&page);
  layer->AddObject(Line({{960, 1920}, {4800, 9600}}));
  // This tiny ruler supplies only the top edge: 19 / 8 = 2.375 is cut to 2, then halved to 1. The
  // other edges come from the first ruler.
  layer->AddObject(Line({{2000, 19}, {2001, 20}}));
  // Ruler units to 1200 dpi by truncation, then to the 600 dpi page.
  EXPECT_EQ(layer->GetContentRect(), KxRect(60, 1, 300, 600));
  // The position counts 1200 dpi pixels and is added before the halving: left (120 + 10) / 2 = 65,
  // top (2 + 21) / 2 = 11 and bottom (1200 + 21) / 2 = 610, both cut to whole pixels.
  layer->SetPosition(10, 21);
  EXPECT_EQ(layer->GetContentRect(), KxRect(65, 11, 305, 610));
}

TEST(RulerLayerLife, LockingClearsTheRulerSelection) {
  PKPageInfo page(600, 2000, 2000);
  auto layer = NewLayer(&page);
  PKRulerObject* line = layer->AddObject(Line({{0, 0}, {100, 0}, {100, 100}}));
  // Run before each case, since a lock that works leaves nothing selected. It selects the object,
  // a vertex and a segment, the three kinds counted below.
  auto selectAll = [&] {
    PKRulerLayer::SetObjectSelected(line, 1);
    line->SelectVertex(1, 1);
    line->SelectSegment(0, 1);
  };
  // The cases share one layer and run in order: the second starts with the own lock still on, and
  // the unlock comes last, when there is a lock to take off.
  struct Case {
    const char* what;
    void (PKRulerLayer::*set)(int);
    int flag;
    bool cleared;
  } cases[] = {
      {"own lock", &PKRulerLayer::SetLocked, 1, true},
      {"lock through a folder", &PKRulerLayer::SetInheritedLock, 1, true},
      {"unlock", &PKRulerLayer::SetLocked, 0, false},
  };
  for (const Case& c : cases) {
    selectAll();
    // Proves that selecting took effect even on a locked layer; otherwise the check for an empty
    // selection would pass without the lock having done anything.
    ASSERT_EQ(layer->CountSelectedVertices(), 1) << c.what;
    (layer.get()->*c.set)(c.flag);
    EXPECT_EQ(layer->CountSelectedObjects() + layer->CountSelectedVertices() + layer->CountSelectedSegments() == 0,
              c.cleared)
        << c.what;
  }
  EXPECT_EQ(layer->IsLocked(), 0);
  EXPECT_EQ(layer->GetInheritedLock(), 1);
}

TEST(RulerLayerLife, ReleasedContentsLeaveNoRulerBehindAndTheLayerUsable) {
  MakePool();
  PKPageInfo page(600, 2000, 2000);
  {
    auto layer = NewLayer(&page);
    layer->AddObject(new Counted);
    // Dangles after ReleaseContents. From then on it is only an address to look up and must not be
    // dereferenced.
    PKRulerObject* kept = layer->AddObject(new Counted);
    std::unique_ptr<KxVOffscreen> image(KxVOffscreen::CreateOffscreen(2));
    image->Create(kxGetVirtualMemory(), 8, 8, 600);
    layer->SetImage(image.release());
    layer->ReleaseContents();
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(layer->GetObjectCount(), 0);
    EXPECT_EQ(layer->GetObjectAt(0), nullptr);
    EXPECT_EQ(layer->ContainsObject(kept), 0);
    EXPECT_EQ(layer->GetVectorData(), nullptr);
    EXPECT_NE(layer->GetImage(), nullptr);
    layer->RemoveObject(kept);  // a stale pointer finds nothing to delete
    EXPECT_EQ(layer->PageToRulerD(600, 0).x, 9600.0);
    // Writing and adding again work on a fresh, empty set.
    pktest::MemOut out;
    layer->WriteClassData(out.ar);
    pktest::MemIn in(out.Bytes());
    auto back = NewLayer(&page);
    back->ReadClassData(in.ar);
    EXPECT_EQ(back->GetObjectCount(), 0);
    EXPECT_NE(layer->AddObject(new Counted), nullptr);
    EXPECT_EQ(layer->GetObjectCount(), 1);
  }
  // Checked outside the block, once the layer is gone: its destructor must also delete the ruler
  // added after the release.
  EXPECT_EQ(g_alive, 0);
}

TEST(RulerLayerLife, CopiesKeepTheImageOrDrawTheRulersAgainAtAnotherResolution) {
  MakePool();
  PKPageInfo page(600, 2000, 2000);
  auto layer = NewLayer(&page);
  // A horizontal ruler 1/4 inch down, from 1/8 to 3/4 inch.
  layer->AddObject(Line({{1200, 2400}, {7200, 2400}}));
  // Needed for the copies to get an image at all; with 3, the value a new layer has, they get
  // none, as the end of this test checks.
  layer->SetOutputAttribute(1);
  {
    std::unique_ptr<KxVOffscreen> image(KxVOffscreen::CreateOffscreen(2));
    image->Create(kxGetVirtualMemory(), 600, 600, 600);
    KxVOffscreenAutoLock lock(image.get(), 1);
    // A marker off the ruler, which at 600 dpi would lie at y 150. The source image never holds
    // the line, so the marker shows copied pixels and the line a fresh drawing.
    image->MoveCursor(5, 7);
    image->Set2BitColor(3);
    // The lock object lives to the end of the block, so it is let go by hand before the image
    // changes owner.
    lock.Unlock();
    layer->SetImage(image.release());
  }
  struct Case {
    double resolution;
    int size;
    // At 1200 dpi the line lies at y = 2400 / 8 = 300 and runs from x = 1200 / 8 = 150 to 900, so
    // x 200 is on it and x 100 lies left of its start.
    KxPoint black, clear;
  } cases[] = {
      {600, 600, {5, 7}, {6, 7}},          // the same pixels
      {300, 300, {150, 75}, {5, 7}},       // drawn again: the line at y 75, x 37..225
      {1200, 1200, {200, 300}, {100, 300}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PKLayer> made(layer->Duplicate(1, c.resolution, nullptr, "-copy"));
    auto* copy = dynamic_cast<PKRulerLayer*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), KxString("rulers-copy"));
    EXPECT_EQ(copy->GetObjectCount(), 1);
    EXPECT_EQ(copy->GetRuler()->GetResolution(), c.resolution);
    KxVOffscreen* image = copy->GetImage();
    ASSERT_NE(image, nullptr) << c.resolution;
    EXPECT_NE(image, layer->GetImage());
    EXPECT_EQ(image->GetWidth(), c.size) << c.resolution;
    EXPECT_EQ(image->GetBitCount(), 2);
    EXPECT_EQ(Pixel(image, c.black.x, c.black.y), 3) << c.resolution;
    EXPECT_EQ(Pixel(image, c.clear.x, c.clear.y), 0) << c.resolution;
  }
  // Without contents, or a layer that is not output, the copy has no image.
  std::unique_ptr<PKLayer> bare(layer->Duplicate(0, 300, nullptr, nullptr));
  EXPECT_EQ(bare->GetImage(), nullptr);
  layer->SetOutputAttribute(3);
  std::unique_ptr<PKLayer> guide(layer->Duplicate(1, 300, nullptr, nullptr));
  EXPECT_EQ(guide->GetImage(), nullptr);
  EXPECT_EQ(static_cast<PKRulerLayer*>(guide.get())->GetObjectCount(), 1);
}

// A copy of a selection trimmed to a whole rectangle: raster layers lose
// what lies outside, the ruler layer keeps its rulers and the image drawn
// from them.
TEST(RulerLayerLife, ClearingOutsideARectangleLeavesRulersAndImageWhole) {
  MakePool();
  PKPageInfo page(600, 2000, 2000);
  auto layer = NewLayer(&page);
  layer->AddObject(Line({{1200, 2400}, {7200, 2400}}));
  std::unique_ptr<KxVOffscreen> image(KxVOffscreen::CreateOffscreen(2));
  image->Create(kxGetVirtualMemory(), 600, 600, 600);
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    image->MoveCursor(500, 500);
    image->Set2BitColor(3);
  }
  layer->SetImage(image.release());
  PKLayer& asLayer = *layer;
  // A rectangle away from the drawn pixel, which a raster layer would clear.
  asLayer.ClearOutRect(KxRect(1000, 1000, 1100, 1100));
  ASSERT_NE(layer->GetImage(), nullptr);
  EXPECT_EQ(Pixel(layer->GetImage(), 500, 500), 3);
  EXPECT_EQ(layer->GetObjectCount(), 1);
  // 7200 units are pixel 450, well outside the rectangle, yet the vertex is neither removed nor
  // cut.
  EXPECT_EQ(layer->GetObjectAt(0)->GetVertex(1).x, 7200.0);
}

TEST(RulerLayerLife, CopiesKeepTheirKindAndPlace) {
  PKPageInfo page(600, 2000, 2000);
  for (uint32_t type : {kLayerRuler, kLayerFrameLine, kLayer3DRuler}) {
    std::unique_ptr<PKLayer> layer(CreateLayer(type, -1, &page));
    auto* rulers = dynamic_cast<PKRulerLayer*>(layer.get());
    ASSERT_NE(rulers, nullptr);
    rulers->AddObject(Line({{0, 0}, {10, 0}, {10, 10}}, true));
    rulers->SetPosition(3, 4);
    std::unique_ptr<PKLayer> copy(layer->Duplicate(1, 600, nullptr, nullptr));
    EXPECT_EQ(copy->GetTypeCode(), type);
    EXPECT_EQ(copy->GetPosition(), KxPoint(3, 4));
    EXPECT_EQ(static_cast<PKRulerLayer*>(copy.get())->GetObjectCount(), 1);
  }
}

TEST(RulerLayerLife, CloneForAnotherPageTakesItsResolutions) {
  PKPageInfo page(600, 2000, 2000), other(300, 1000, 1000);
  auto layer = NewLayer(&page);
  layer->AddObject(Line({{0, 0}, {960, 0}}));
  Target target(&other);
  std::unique_ptr<PKLayer> made(layer->CloneForDocument(1, target, nullptr, nullptr));
  auto* copy = dynamic_cast<PKRulerLayer*>(made.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetObjectCount(), 1);
  EXPECT_EQ(copy->GetPageInfo(), &other);
  EXPECT_EQ(copy->GetBaseResolution(), other.GetHighResolution());
  // 960 units are a tenth of an inch: 30 pixels at 300 dpi, where the source page would give 60.
  EXPECT_EQ(copy->RulerToPage(960, 0).x, 30);
}

TEST(RulerLayerLife, AVectorSourceKeepsTheMergedRoleKind) {
  PKPageInfo page(600, 2000, 2000);
  auto a = NewLayer(&page), b = NewLayer(&page);
  a->AddObject(Line({{0, 0}, {10, 0}}));
  a->SetRoleKind(kLayerRaster);
  b->SetRoleKind(kLayerRaster);
  std::unique_ptr<PKLayer> vector(CreateLayer(kLayerVector, -1, &page));
  auto merged = NewLayer(&page);
  // The vector layer adds no ruler and b is empty, so the count of 1 comes from a. The sources
  // stay with their owners and are merged again below.
  merged->MergeFromLayers({a.get(), vector.get(), b.get()}, "merged");
  EXPECT_EQ(merged->GetObjectCount(), 1);
  EXPECT_EQ(merged->GetRoleKind(), kLayerRuler);
  merged->MergeFromLayers({a.get(), b.get()}, "merged");
  EXPECT_EQ(merged->GetRoleKind(), kLayerRaster);
}

TEST(RulerLayerLife, OutlinesCoverTheirWidthWithRoundEnds) {
  MakePool();
  std::unique_ptr<KxVOffscreen> image(KxVOffscreen::CreateOffscreen(2));
  image->Create(kxGetVirtualMemory(), 40, 40, 600);
  // Width 5 around y 20 covers rows 18 to 22, and the round ends reach 2 pixels past x 10 and x
  // 30. Corner (8, 18) is about 2.83 from the end point, beyond the radius of 2.5, so it stays
  // clear; a square end would fill it.
  pkFillRulerSegment(image.get(), KxPointD(10, 20), KxPointD(30, 20), 5, 0xff000000u);
  struct Case {
    int x, y, value;
  } cases[] = {{20, 20, 3}, {20, 18, 3}, {20, 22, 3}, {20, 17, 0}, {20, 23, 0}, {8, 20, 3}, {7, 20, 0},
               {32, 20, 3}, {33, 20, 0}, {8, 18, 0}};
  for (const Case& c : cases) EXPECT_EQ(Pixel(image.get(), c.x, c.y), c.value) << c.x << "," << c.y;
}
