// The raster layer: image, canvas geometry, effects and class data.
#include <memory>
#include <string>

#include "FakeApp.h"
#include "FakeFilter.h"
#include "PkFakeLayerRenderer.h"
#include "KxPict.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKPageInfo.h"
#include "PKServices.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

class BitmapLayerTest : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  std::unique_ptr<PKBitmapLayer> Make(int w, int h, int depth = 8, uint32_t type = 1) {
    auto* l = static_cast<PKBitmapLayer*>(CreateLayer(type, 1, &page));
    l->CreateImage(w, h, depth, 600, "raster");
    return std::unique_ptr<PKBitmapLayer>(l);
  }
  static void Set(PKLayer* l, int x, int y, uint8_t v) {
    KxVOffscreenAutoLock lock(l->GetImage(), 1);
    l->GetImage()->MoveCursor(x, y);
    l->GetImage()->Set8BitColor(v);
  }
  static int Get(PKLayer* l, int x, int y) {
    KxVOffscreenAutoLock lock(l->GetImage(), 0);
    l->GetImage()->MoveCursor(x, y);
    return l->GetImage()->Get8BitColor();
  }
  std::unique_ptr<PKLayer> RoundTrip(PKLayer* l) {
    MemOut out;
    l->WriteRecord(out.ar);
    MemIn in(out.Bytes());
    std::unique_ptr<PKLayer> back(CreateLayerFromArchive(in.ar, &page));
    back->ReadRecord(in.ar);
    return back;
  }
  PKPageInfo page{600, 512, 512};  // 512 x 512 at 600 dpi; positions at 1200 dpi
};

}  // namespace

TEST_F(BitmapLayerTest, CreateImageSetsGeometry) {
  auto l = Make(300, 200, 2);
  EXPECT_EQ(l->GetWidth(), 300);
  EXPECT_EQ(l->GetBitDepth(), 2);
  EXPECT_EQ(l->GetStoredRect(), KxRect(0, 0, 300, 200));
  EXPECT_NE(l->GetVectorData(), nullptr);
  EXPECT_EQ(l->GetImage()->GetOffset().x, 0);
  l->ReleaseImage();
  EXPECT_EQ(l->GetImage(), nullptr);
  EXPECT_EQ(l->GetWidth(), 0);
  EXPECT_EQ(l->GetContentRect(), KxRect());
}

TEST_F(BitmapLayerTest, MoveWithinCoverageOnlyMovesPosition) {
  auto l = Make(768, 768);  // covers 1536 x 1536 high-resolution pixels of a 1024 page
  l->SetPosition(-100, -100);
  l->MoveBy(KxPoint(50, 20));
  EXPECT_EQ(l->GetPosition().x, -50);
  EXPECT_EQ(l->GetWidth(), 768);
  EXPECT_EQ(l->GetEffectOffset().x, 0);
}

TEST_F(BitmapLayerTest, MovingAPageSizedLayerGrowsTheCanvasLeft) {
  auto l = Make(512, 512);
  Set(l.get(), 10, 10, 77);
  l->MoveBy(KxPoint(2, 0));
  EXPECT_EQ(l->GetWidth(), 768);
  EXPECT_EQ(l->GetHeight(), 512);
  EXPECT_EQ(l->GetPosition().x, 2 - 512);
  EXPECT_EQ(Get(l.get(), 266, 10), 77);  // still at page x 20 + 2
  EXPECT_EQ(l->GetStoredRect(), KxRect(0, 0, 768, 512));
  EXPECT_EQ(l->GetImage()->GetOffset().x, 0);
}

TEST_F(BitmapLayerTest, EffectOffsetAccumulatesOnlyWithAnEffect) {
  FakeFilterMaker maker;
  auto l = Make(768, 768);
  l->SetPosition(-200, -200);
  l->MoveBy(KxPoint(4, 5));
  EXPECT_EQ(l->GetEffectOffset(), KxPoint(0, 0));
  l->SetEffectLine(new FakeFilter(1));
  l->MoveBy(KxPoint(4, 5));
  l->MoveBy(KxPoint(1, 1));
  EXPECT_EQ(l->GetEffectOffset(), KxPoint(5, 6));
  l->SetEffectLine(nullptr);
  l->MoveBy(KxPoint(1, 1));
  EXPECT_EQ(l->GetEffectOffset(), KxPoint(0, 0));
}

TEST_F(BitmapLayerTest, OptimizeTrimsEmptyEdges) {
  auto l = Make(768, 768);
  Set(l.get(), 300, 300, 5);
  l->OptimizeImage(1);
  EXPECT_EQ(l->GetWidth(), 256);
  EXPECT_EQ(l->GetHeight(), 256);
  EXPECT_EQ(Get(l.get(), 44, 44), 5);
  auto empty = Make(768, 600);
  empty->OptimizeImage(1);
  int across = 0, down = 0;
  empty->GetImage()->GetBlockCount(&across, &down);
  EXPECT_EQ(across, 1);
  EXPECT_EQ(down, 1);
  auto keep = Make(768, 768);
  Set(keep.get(), 300, 300, 5);
  keep->OptimizeImage(0);
  EXPECT_EQ(keep->GetWidth(), 768);
}

TEST_F(BitmapLayerTest, ClearOutsideKeepsTheInside) {
  auto l = Make(512, 512);
  Set(l.get(), 5, 5, 9);
  Set(l.get(), 400, 400, 9);
  l->ClearOutRect(KxRect(0, 0, 512, 512));
  EXPECT_EQ(Get(l.get(), 5, 5), 9);
  EXPECT_EQ(Get(l.get(), 400, 400), 9);
  l->ClearOutRect(KxRect(0, 0, 100, 100));
  EXPECT_EQ(Get(l.get(), 5, 5), 9);
  EXPECT_EQ(Get(l.get(), 400, 400), 0);
}

TEST_F(BitmapLayerTest, BakePosition) {
  auto l = Make(512, 512);
  EXPECT_EQ(l->BakePosition(), 0);  // at (0, 0)
  Set(l.get(), 10, 10, 50);
  l->SetPosition(40, 20);  // 20 and 10 layer pixels
  EXPECT_EQ(l->BakePosition(), 1);
  EXPECT_EQ(l->GetPosition(), KxPoint(0, 0));
  EXPECT_EQ(Get(l.get(), 30, 20), 50);
  EXPECT_EQ(l->GetStoredRect(), KxRect(0, 0, 512, 512));
  auto tone = Make(512, 512, 8, kLayerTone);
  tone->SetPosition(40, 20);
  EXPECT_EQ(tone->BakePosition(), 0);
  FakeFilterMaker maker;
  auto fx = Make(512, 512);
  fx->SetPosition(40, 20);
  fx->SetEffectLine(new FakeFilter(3));
  EXPECT_EQ(fx->BakePosition(), 0);
}

TEST_F(BitmapLayerTest, ContentRectAndGrowth) {
  auto l = Make(512, 512);
  Set(l.get(), 300, 100, 1);
  l->SetPosition(100, 0);
  KxRect c = l->GetContentRect();
  EXPECT_EQ(c.left, (300 * 2 + 100) / 2);  // layer pixels to 1200 dpi, moved, to page pixels
  EXPECT_EQ(c.top, 100);
  EXPECT_EQ(c.right, (301 * 2 + 100) / 2);
  KxPoint shift;
  EXPECT_EQ(l->GrowImageToRect(KxRect(-10, 0, 600, 512), &shift), 1);
  EXPECT_EQ(l->GetWidth(), 512 + 256 + 88);
  EXPECT_EQ(shift.x, -256);
  EXPECT_EQ(l->GetStoredRect().left, 256);
  // The ink stays where it was on the page.
  const KxRect grown = l->GetContentRect();
  EXPECT_EQ(grown.left, c.left);
  EXPECT_EQ(grown.top, c.top);
  EXPECT_EQ(grown.right, c.right);
  EXPECT_EQ(l->GetImageMemorySize(0) > 0, true);
  EXPECT_EQ(l->SearchPolygon(nullptr, 0), 0);
  KxPoint hit(300 + 256, 100), miss(1, 1);
  EXPECT_EQ(l->SearchPolygon(&hit, 1), 1);
  EXPECT_EQ(l->SearchPolygon(&miss, 1), 0);
}

TEST_F(BitmapLayerTest, EffectOwnershipAndSettingsKind) {
  FakeFilterMaker maker;
  FakeModule module(42, 1);
  int live = FakeFilter::s_live;
  {
    auto l = Make(16, 16);
    EXPECT_EQ(l->GetLayerSettingsKind(), 0);
    EXPECT_EQ(l->HasLayerSettings(), 0);
    l->SetEffectLine(new FakeFilter(2));
    EXPECT_EQ(l->GetLayerSettingsKind(), 7);
    KxHandle data;
    data.Alloc(8);
    l->SetEffectPlugInWithData(&module, data);
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(FakeFilter::s_live, live);  // the effect-line object was deleted
    EXPECT_EQ(l->GetLayerSettingsKind(), 12);
    EXPECT_EQ(l->GetEffectPlugInData().GetSize(), 8u);
    EXPECT_EQ(l->EditLayerSettings(), 1);
    module.runResult = 0;
    EXPECT_EQ(l->EditLayerSettings(), 2);
    l->SetEffectLine(new FakeFilter(3));
    EXPECT_EQ(l->GetEffectPlugIn(), nullptr);
    EXPECT_TRUE(l->GetEffectPlugInData().IsEmpty());
    EXPECT_EQ(l->GetLayerSettingsKind(), 8);
    EXPECT_EQ(l->EditLayerSettings(), 1);
    // Handing the object on leaves one owner.
    std::unique_ptr<PKFilter> taken(l->DetachEffectLine());
    EXPECT_EQ(l->GetEffectLine(), nullptr);
    auto other = Make(16, 16);
    other->SetEffectLine(taken.release());
  }
  EXPECT_EQ(FakeFilter::s_live, live);
}

TEST_F(BitmapLayerTest, ClassDataRoundTripAndDuplicates) {
  FakeFilterMaker maker;
  FakeApp app;
  FakeModule module(42, 1);
  app.modules[42] = &module;
  auto l = Make(16, 16);
  auto* filter = new FakeFilter(1);
  filter->value = 99;
  l->SetEffectLine(filter);
  l->SetPosition(0, 0);
  std::unique_ptr<PKLayer> back = RoundTrip(l.get());
  auto* b = static_cast<PKBitmapLayer*>(back.get());
  ASSERT_TRUE(b->GetEffectLine());
  EXPECT_EQ(static_cast<FakeFilter*>(b->GetEffectLine())->value, 99);

  KxHandle data;
  data.Alloc(4);
  *static_cast<int32_t*>(data.Lock()) = 1234;
  data.Unlock();
  l->SetEffectPlugInWithData(&module, data);
  std::unique_ptr<PKLayer> back2 = RoundTrip(l.get());
  auto* b2 = static_cast<PKBitmapLayer*>(back2.get());
  EXPECT_EQ(b2->GetEffectPlugIn(), &module);
  ASSERT_EQ(b2->GetEffectPlugInData().GetSize(), 4u);
  EXPECT_EQ(*static_cast<int32_t*>(b2->GetEffectPlugInData().Lock()), 1234);
  b2->GetEffectPlugInData().Unlock();

  // A duplicate gets its own copies.
  std::unique_ptr<PKLayer> dup(l->Duplicate(1, 0, nullptr, " copy"));
  auto* d = static_cast<PKBitmapLayer*>(dup.get());
  EXPECT_EQ(d->GetName(), "raster copy");
  EXPECT_EQ(d->GetEffectPlugIn(), &module);
  EXPECT_NE(d->GetEffectPlugInData().GetHandle(), l->GetEffectPlugInData().GetHandle());
  EXPECT_NE(d->GetImage(), l->GetImage());

  // The plug-in is gone: no plug-in effect, its settings skipped.
  app.modules.clear();
  std::unique_ptr<PKLayer> back3 = RoundTrip(l.get());
  EXPECT_EQ(static_cast<PKBitmapLayer*>(back3.get())->GetEffectPlugIn(), nullptr);
  // A plug-in that cannot read its settings is dropped.
  app.modules[42] = &module;
  module.accept = false;
  std::unique_ptr<PKLayer> back4 = RoundTrip(l.get());
  EXPECT_EQ(static_cast<PKBitmapLayer*>(back4.get())->GetEffectPlugIn(), nullptr);
}

TEST_F(BitmapLayerTest, ClassDataFormsOnTheWire) {
  FakeModule noSettings(7, 0);
  auto l = Make(16, 16);
  l->SetEffectPlugIn(&noSettings);
  MemOut out;
  l->WriteClassData(out.ar);
  Bytes expected;
  expected.u32(24).u32(0).section(Bytes().i32(1).i32(7)).i32(0).i32(0);
  EXPECT_EQ(out.Bytes(), expected.data);

  // A section holding only the kind: no effect, offset (0, 0).
  MemIn in(Bytes().u32(4).u32(0).data);
  auto r = Make(16, 16);
  r->ReadClassData(in.ar);
  EXPECT_EQ(r->HasLayerSettings(), 0);
  EXPECT_EQ(r->GetEffectOffset(), KxPoint(0, 0));
}

TEST_F(BitmapLayerTest, EffectPicture) {
  FakeModule module(42, 1);
  auto l = Make(8, 8);
  KxPict picture;
  EXPECT_EQ(l->GetEffectLinePicture(&picture), 1);  // no effect: nothing to show, not a failure
  EXPECT_FALSE(picture.IsValid());
  l->SetEffectPlugIn(&module);
  EXPECT_EQ(l->GetEffectLinePicture(&picture), 0);  // a module without an icon
  module.hasIcon = true;
  ASSERT_EQ(l->GetEffectLinePicture(&picture), 1);
  EXPECT_TRUE(picture.IsValid());  // the icon's bitmap, owned by the picture
  picture.Clear();
  l->SetEffectLine(new FakeFilter(1));  // its picture id is not a resource of this program
  EXPECT_EQ(l->GetEffectLinePicture(&picture), 0);
  EXPECT_FALSE(picture.IsValid());
}

TEST_F(BitmapLayerTest, UnreadableEffectLines) {
  FakeFilterMaker maker;
  FakeFilter::s_failOnRead = 13;
  // Kind 1 that fails is dropped and the rest of the section passed over.
  Bytes body;
  body.u32(1).i32(13).section(Bytes().i32(0)).i32(5).i32(6);
  Bytes tail;
  tail.u32(0xABCDEF01u);
  MemIn in(Bytes().section(body).raw(tail.data).data);
  auto l = Make(16, 16);
  l->ReadClassData(in.ar);
  EXPECT_EQ(l->GetEffectLine(), nullptr);
  uint32_t after = 0;
  in.ar >> after;
  EXPECT_EQ(after, 0xABCDEF01u);
  // Kinds 2 and 3 pass the error on.
  Bytes body2;
  body2.u32(2).i32(13).section(Bytes().i32(0)).i32(0).i32(0);
  MemIn in2(Bytes().section(body2).data);
  EXPECT_EQ(CodeOf([&] { l->ReadClassData(in2.ar); }), 0x2001000B);
  EXPECT_EQ(l->GetEffectLine(), nullptr);
  // An effect kind without a registered maker cannot be read.
  PKServicesScope noMaker(pkServicesChanged([](PKServices& s) { s.makeFilter = nullptr; }));
  Bytes body3;
  body3.u32(3).i32(0);
  MemIn in3(Bytes().section(body3).data);
  EXPECT_NE(CodeOf([&] { l->ReadClassData(in3.ar); }), 0);
}

TEST_F(BitmapLayerTest, RasterizedEffectLinesHaveOneOwner) {
  FakeFilterMaker maker;
  int live = FakeFilter::s_live;
  {
    PKLayerArray array;
    PKBitmapLayer* source = Make(512, 512).release();
    array.InsertLayer(source, 1, -1);
    array.SetCurrentIndex(0);
    auto* lines = new FakeFilter(1);
    source->SetEffectLine(lines);
    source->SetPosition(-300, -300);
    source->MoveBy(KxPoint(6, 7));
    FakeFilter::s_failOnRender = true;
    EXPECT_EQ(CodeOf([&] { source->RasterizeEffectLines(array, KxRect(0, 0, 100, 100), 600); }), 0x20010004);
    EXPECT_EQ(source->GetEffectLine(), lines);  // given back on failure
    EXPECT_EQ(array.GetCount(), 1);
    EXPECT_EQ(source->IsVisible(), 1);
    FakeFilter::s_failOnRender = false;
    PKBitmapLayer* copy = source->RasterizeEffectLines(array, KxRect(0, 0, 100, 100), 600);
    ASSERT_TRUE(copy);
    EXPECT_EQ(array.GetCount(), 2);
    EXPECT_EQ(array.GetLayer(1), copy);
    EXPECT_EQ(copy->GetEffectLine(), lines);
    EXPECT_EQ(source->GetEffectLine(), nullptr);
    EXPECT_EQ(lines->rendered, copy);
    EXPECT_EQ(lines->offsetX, 6);
    EXPECT_EQ(source->GetEffectOffset(), KxPoint(0, 0));
    EXPECT_EQ(source->IsVisible(), 0);
    EXPECT_EQ(copy->IsVisible(), 1);
    EXPECT_EQ(source->RasterizeEffectLines(array, KxRect(), 600), nullptr);
  }
  EXPECT_EQ(FakeFilter::s_live, live);  // deleted exactly once, with the copy
}

// A raster layer drawn with no layer renderer wired is a wiring fault: it must be
// reported, not pass as an empty layer. With one wired, the draw reaches it.
TEST_F(BitmapLayerTest, DrawingWithNoRendererWiredIsReported) {
  auto l = Make(16, 16);
  PKDrawRequest request{};
  {
    PKServicesScope none(pkServicesChanged([](PKServices& s) { s.layerRenderer = nullptr; }));
    ::testing::internal::CaptureStderr();
    l->DrawInto(nullptr, nullptr, request);
    l->DrawIntoOverMask(nullptr, nullptr, nullptr, request);
    const std::string said = ::testing::internal::GetCapturedStderr();
#ifndef NDEBUG
    EXPECT_NE(said.find("no layer renderer wired"), std::string::npos) << said;
    EXPECT_NE(said.find("no layer renderer wired", said.find("no layer renderer wired") + 1), std::string::npos);
#endif
  }
  pktest::FakeLayerRenderer renderer;
  ::testing::internal::CaptureStderr();
  l->DrawInto(nullptr, nullptr, request);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(renderer.calls.size(), 1u);
  EXPECT_EQ(renderer.calls[0].layer, l.get());
}

// A scope puts back the registry it replaced, entry for entry.
TEST(PKServicesScope, RestoresTheRegistryItReplaced) {
  FakeApp app;
  auto* const before = pkServices().makeRulerLayer;
  {
    PKServicesScope cleared{PKServices{}};
    EXPECT_EQ(pkServices().app, nullptr);
    EXPECT_NE(pkGetAppHost(), &app);  // the base object answers
  }
  EXPECT_EQ(pkServices().app, &app);
  EXPECT_EQ(pkGetAppHost(), &app);
  EXPECT_EQ(pkServices().makeRulerLayer, before);
}

// A page whose size is no whole number of pixels (B4, 257 x 364 mm: 6071 x
// 8598 at 600 dpi, 12142 x 17197 at the 1200 dpi of positions): a layer of
// the page's size at its own resolution covers the page, and a move that
// leaves it covering the page adds no row or column.
TEST_F(BitmapLayerTest, APageSizedLayerOfAPageOfNoWholePixelsCoversIt) {
  PKPageInfo b4(600.0);
  b4.SetPageSize(KxLength(257.0, KxLength::kUnitMillimeter), KxLength(364.0, KxLength::kUnitMillimeter));
  for (double resolution : {600.0, 150.0}) {
    SCOPED_TRACE(resolution);
    auto* raw = static_cast<PKBitmapLayer*>(CreateLayer(1, 1, &b4));
    std::unique_ptr<PKBitmapLayer> l(raw);
    const int w = b4.GetPageWidth().GetAsPixel(resolution), h = b4.GetPageHeight().GetAsPixel(resolution);
    l->CreateImage(w, h, 8, resolution, "scan");
    l->MoveBy(KxPoint(0, 0));
    EXPECT_EQ(l->GetWidth(), w);
    EXPECT_EQ(l->GetHeight(), h);
    EXPECT_EQ(l->GetPosition(), KxPoint(0, 0));
    // Moved down by one position pixel it no longer covers the top row: it grows there.
    l->MoveBy(KxPoint(0, 1));
    EXPECT_GT(l->GetHeight(), h);
    EXPECT_LT(l->GetPosition().y, 0);
  }
}
