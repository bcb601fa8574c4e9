// The page view object: initial values, sizing, invalidation of the page
// cache, its own layer array and the opened frame.
#include <algorithm>
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenCache.h"
#include "PKAppHost.h"
#include "PKGroupLayer.h"
#include "PKServices.h"
#include "PKRender.h"
#include "PKRulerManipulator.h"
#include "ViewTestSupport.h"

using namespace viewtest;

namespace {

// Checks a page view from construction through sizing, cache invalidation, layer arrays and
// display switches to an opened panel frame. The plain tests build bare views, while the fixtures
// bind one to a document and give it a renderer whose page cache exists once OnSize has run. The
// frame tests load the view's layer array first, then OpenFrame replaces it with the frame's
// children, and syncing or destroying the view carries the results back to the frame.
TEST(PKPageView, NewViewHasItsInitialValues) {
  PKPageView view;
  EXPECT_EQ(view.zoom, 4096);
  EXPECT_EQ(view.renderZoom, 4096);
  EXPECT_EQ(view.progressive, 1);
  EXPECT_EQ(view.display.rulers, 0);
  EXPECT_EQ(view.rulerRedraw, 0x1000);
  const PKViewDisplayFlags& shown = view.display;
  for (int flag : {shown.gridArea, shown.textArea, shown.workInfo, shown.pageSerial, shown.pageNumber})
    EXPECT_EQ(flag, 1);
  EXPECT_EQ(view.scrollMargin, KxPoint(100, 100));
  // The limits are 1/128 and 8 as plain factors, whereas zoom and renderZoom are fixed point with
  // 4096 standing for 1.0.
  EXPECT_EQ(view.minZoom, 0.0078125);
  EXPECT_EQ(view.maxZoom, 8.0);
  EXPECT_EQ(view.renderWord1, 1);
  EXPECT_EQ(view.renderWord2, 0);
  EXPECT_EQ(view.steppedRenderZoom, 1);
  EXPECT_EQ(view.linkedScrolling, 1);
  EXPECT_EQ(view.dimming, 128);
  EXPECT_EQ(view.displayWidth, -1);
  EXPECT_EQ(view.overlayWidth, -1);
  EXPECT_EQ(view.GetLayerArray(), &view.viewLayers);
  EXPECT_EQ(view.GetDocument(), nullptr);
}

// The panel-frame area display follows the application's page view setting.
TEST(PKPageView, FrameAreaFollowsTheApplicationsSetting) {
  // The setting is read while a view is constructed, so each check needs a fresh temporary view.
  EXPECT_EQ(PKPageView().frameArea, 1);
  struct HiddenFrames : PKAppHost {
    // The override is installed by a member, so it lasts as long as app does and must be in place
    // before the second view is built.
    HiddenFrames() : wiring(pkServicesChanged([this](PKServices& s) { s.app = this; })) {}
    int32_t GetPageViewSetting(int index) const override {
      return index == 1 ? 0 : PKAppHost::GetPageViewSetting(index);
    }
    PKServicesScope wiring;
  } app;
  EXPECT_EQ(PKPageView().frameArea, 0);
}

// Adds a renderer to the bound view. Tests that look at cached blocks call OnSize first, because
// that is what creates the page image at the canvas size.
class PageViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    view.renderer = new PKRender;
    view.renderer->Create(0, 600.0);
  }
  KxVOffscreenCache* Cache() { return view.renderer->GetPageCache(); }
  // A null rectangle marks the whole cache; the cast gives the bare nullptr a definite pointer
  // type. Tests mark everything first so that a block found uncached was dropped by the call under
  // test.
  void CacheAll() { Cache()->SetFlag(static_cast<const KxRect*>(nullptr), KxVOffscreenCache::kCached, 1); }
  // A layer of the given type placed on top of the page's list.
  PKLayer* Add(uint32_t type) {
    PKLayer* layer = CreateLayer(type, -1, doc.GetPageInfo());
    doc.GetLayers().InsertLayer(layer, 1, -1);
    return layer;
  }
};

// Runs OnSize without and then with a document. The canvas size staying at zero shows that the
// first call returned before doing any work.
TEST_F(PageViewTest, SizingMakesThePageCacheAtTheRenderCanvasSize) {
  parent.doc = nullptr;
  view.OnSize();
  EXPECT_EQ(view.zoomedCanvasSize, KxSize(0, 0));  // no document: nothing happens
  parent.doc = &doc;
  view.OnSize();
  EXPECT_EQ(view.zoomedCanvasSize, KxSize(1000, 800));
  ASSERT_TRUE(view.renderer->GetPageImage());
  EXPECT_EQ(view.renderer->GetPageImage()->GetWidth(), 1000);
  EXPECT_EQ(view.renderer->GetPageImage()->GetHeight(), 800);
  EXPECT_GT(parent.changed, 0);
}

TEST_F(PageViewTest, InvalidateDropsEveryBlockTheRectTouchesRoundedOutwards) {
  view.OnSize();
  CacheAll();
  // A null rectangle invalidates the whole page, which also makes the queued dirty rectangles
  // pointless, so the list must come back empty.
  view.dirtyList.Add(KxRect(0, 0, 10, 10));
  view.Invalidate(nullptr, 7);
  EXPECT_EQ(view.dirtyList.GetCount(), 0);
  // Blocks are 256 pixels square, so stepping by 256 visits each one: four across 1000 and four
  // down 800.
  for (int y = 0; y < 800; y += 256)
    for (int x = 0; x < 1000; x += 256) EXPECT_EQ(Cache()->IsCached(x, y), 0) << x << " " << y;

  // Any group drops the same blocks: the cache keeps one composite per block.
  view.SetZoom(0.5, nullptr, 0);  // render zoom 2048: a 500 x 400 cache
  // 0.5 x 4096 = 2048, and the 1000 pixel wide page needs a cache only 500 wide. Page rectangles
  // are therefore halved before blocks are looked up.
  ASSERT_EQ(view.renderZoom, 2048);
  ASSERT_EQ(view.renderer->GetPageImage()->GetWidth(), 500);
  CacheAll();
  // The right edge maps to 0.5 and must round up to 1; truncating it would leave an empty
  // rectangle and a stale block.
  const KxRect corner(0, 0, 1, 1);  // becomes (0, 0, 1, 1) in the cache, not empty
  view.Invalidate(&corner, 1);
  EXPECT_EQ(Cache()->IsCached(0, 0), 0);
  EXPECT_EQ(Cache()->IsCached(256, 0), 1);
  EXPECT_EQ(Cache()->IsCached(0, 256), 1);
  // 512 / 2 = 256 is exactly the second block's left edge, so only that block goes and the one
  // below it stays cached.
  const KxRect second(512, 0, 514, 1);  // cache (256, 0, 257, 1)
  view.Invalidate(&second, 4);
  EXPECT_EQ(Cache()->IsCached(256, 0), 0);
  EXPECT_EQ(Cache()->IsCached(256, 256), 1);
}

// The cache is filled while a document is present, so a block still cached afterwards proves the
// call returned early.
TEST_F(PageViewTest, InvalidateWithoutDocumentDoesNothing) {
  view.OnSize();
  CacheAll();
  parent.doc = nullptr;
  view.Invalidate(nullptr, 7);
  EXPECT_EQ(Cache()->IsCached(0, 0), 1);
}

// Mode 1 keeps the view's current layer if it has one and otherwise takes the document's; mode 0
// takes the document's regardless.
TEST_F(PageViewTest, LayerArrayKeepsItsCurrentLayerOrTakesTheDocumentsOne) {
  PKLayer* a = Add(kLayerRaster);
  PKLayer* b = Add(kLayerRaster);
  PKLayer* c = Add(kLayerRaster);
  doc.GetLayers().SetCurrentLayerByPointer(c, 0, 0);
  view.LoadLayerArray(1);
  // The three added layers plus the work layer, which sits at index 0 and belongs to the view, so
  // page layers start at index 1.
  ASSERT_EQ(view.GetLayerCount(), 4);
  PKLayer* work = view.GetWorkLayer();
  ASSERT_TRUE(work);
  EXPECT_NE(work, doc.GetLayers().GetLayer(0));  // the view's own copy
  EXPECT_EQ(view.GetLayerAt(1), a);
  EXPECT_EQ(view.GetCurrentLayer(), c);

  // The view now points at b while the document still points at c, which lets the two modes give
  // different answers.
  view.viewLayers.SetCurrentLayerByPointer(b, 0, 0);
  view.LoadLayerArray(1);
  EXPECT_EQ(view.GetWorkLayer(), work);  // kept across rebuilds
  EXPECT_EQ(view.GetCurrentLayer(), b);
  view.LoadLayerArray(0);
  EXPECT_EQ(view.GetCurrentLayer(), c);  // mode 0: the document's current index wins
  EXPECT_EQ(view.GetTargetLayerArray(), &doc.GetLayers());
}

// Each setter stores its flag, and the rulers and transparency switches are also remembered by the
// host. Only a real change of transparency drops cached blocks.
TEST_F(PageViewTest, DisplayModesStoreTheirFlagsAndRedrawWhatTheyChange) {
  view.OnSize();
  view.SetShowRulers(1);
  EXPECT_EQ(view.display.rulers, 1);
  EXPECT_EQ(view.rulerRedraw, 0x1000);
  EXPECT_EQ(host.GetRememberedViewSettings().rulers, 1);
  // The left ruler band takes 23 pixels from the view rect when the inner rect is asked for.
  EXPECT_EQ(view.GetViewRect(1).left, 23);
  EXPECT_EQ(view.scrollMargin.x, 884);  // 0.75 x 1178, recomputed for the narrower view rect
  EXPECT_EQ(view.displayWidth, 0);
  view.SetShowRulers(0);
  EXPECT_EQ(view.rulerRedraw, 0);
  EXPECT_EQ(host.GetRememberedViewSettings().rulers, 0);

  CacheAll();
  view.SetShowTransparent(0);  // unchanged: the cache stays
  EXPECT_EQ(Cache()->IsCached(0, 0), 1);
  view.SetShowTransparent(1);
  EXPECT_EQ(view.display.transparent, 1);
  EXPECT_EQ(host.GetRememberedViewSettings().transparent, 1);
  EXPECT_EQ(Cache()->IsCached(0, 0), 0);

  view.SetOutputPreviewMode(2);
  EXPECT_EQ(view.outputPreviewMode, 2);
  view.SetEffectLineMode(5);
  // The 5 is stored as 1, so this mode acts as an on/off switch.
  EXPECT_EQ(view.effectLineMode, 1);
  // The counter is not reset within the test, so all the setters so far have led to a single
  // paint, and Update adds the second.
  EXPECT_EQ(host.toolPaints, 1);
  EXPECT_EQ(view.Update(0, 1), 0);
  EXPECT_EQ(host.toolPaints, 2);
}

// The manipulator's position is in units of half a page pixel. Showing it leaves a position inside
// the view alone, but moves one outside to the view's centre.
TEST_F(PageViewTest, ShownManipulatorComesIntoView) {
  view.OnSize();
  PKRulerManipulator* manipulator = doc.GetRulerManipulator();
  ASSERT_TRUE(manipulator);
  manipulator->SetPosition(400, 600);  // page (200, 300): in view
  view.SetShowRulerManipulator(1);
  EXPECT_EQ(view.display.rulerManipulator, 1);
  EXPECT_EQ(host.GetRememberedViewSettings().rulerManipulator, 1);
  EXPECT_EQ(manipulator->GetPosition(), KxPoint(400, 600));
  // Hidden again so that the next call is a real switch from off to on.
  view.SetShowRulerManipulator(0);
  EXPECT_EQ(view.display.rulerManipulator, 0);
  manipulator->SetPosition(-90000, 600);  // far left of the view
  view.SetShowRulerManipulator(1);
  const KxPoint centre = view.GetViewCenter(1);
  const KxPoint page = view.WindowToPagePoint(centre.x, centre.y);
  EXPECT_EQ(manipulator->GetPosition(), KxPoint(page.x * 2, page.y * 2));
}

// When the timer fires, both the scroll count and the queued dirty rectangles are cleared; without
// a document the count is left as it was.
TEST_F(PageViewTest, FastScrollTimerEndsTheFastState) {
  view.OnSize();
  view.fastScrollCount = 3;
  view.dirtyList.Add(KxRect(0, 0, 1, 1));
  view.OnViewTimer(PKPageView::kTimerFastScroll);
  EXPECT_EQ(view.fastScrollCount, 0);
  EXPECT_EQ(view.dirtyList.GetCount(), 0);
  parent.doc = nullptr;  // without a document timers do nothing
  view.fastScrollCount = 2;
  view.OnViewTimer(PKPageView::kTimerFastScroll);
  EXPECT_EQ(view.fastScrollCount, 2);
}

// The page holds, from the bottom, the work layer, a raster, a guide, a panel and a mask. The
// panel has one raster child that lives only in the panel's own array.
class FrameTest : public PageViewTest {
 protected:
  void SetUp() override {
    PageViewTest::SetUp();
    pageRaster = Add(kLayerRaster);
    guide = Add(kLayerGuide);
    frame = Add(kLayerPanel);
    mask = Add(kLayerMask);
    inside = CreateLayer(kLayerRaster, -1, doc.GetPageInfo());
    frame->GetChildArray()->InsertLayer(inside, 1, -1);
    view.LoadLayerArray(1);
  }
  PKLayer* pageRaster = nullptr;
  PKLayer* guide = nullptr;
  PKLayer* frame = nullptr;
  PKLayer* mask = nullptr;
  PKLayer* inside = nullptr;
};

// The frame gives way to its children: work layer, guide, child and mask make four, while the page
// raster is left out. The frame is locked with a mark that keeps this lock from being saved.
TEST_F(FrameTest, OpenedFrameShowsItsChildrenBetweenPageWideLayersAndMasks) {
  view.OpenFrame(frame);
  EXPECT_EQ(view.openedFrame, frame);
  EXPECT_EQ(view.enteredGroup, frame);
  ASSERT_EQ(view.GetLayerCount(), 4);
  EXPECT_EQ(view.GetLayerAt(1), guide);
  EXPECT_EQ(view.GetLayerAt(2), inside);
  EXPECT_EQ(view.GetLayerAt(3), mask);
  EXPECT_FALSE(view.viewLayers.Contains(pageRaster));
  EXPECT_EQ(view.GetCurrentLayer(), inside);
  EXPECT_EQ(frame->IsLocked(), 1);
  EXPECT_EQ(frame->GetLockNotSaved(), 1);
  EXPECT_EQ(view.pageDisplayFlag1, 0);  // the frame alone
  EXPECT_EQ(view.pageDisplayFlag2, 1);  // with the page image around it
  EXPECT_EQ(view.GetTargetLayerArray(), frame->GetChildArray());

  // Unlocking by hand is a probe: if opening the same frame again did any work, the lock would
  // come back.
  frame->SetLocked(0);
  view.OpenFrame(frame);  // already open: nothing happens
  EXPECT_EQ(frame->IsLocked(), 0);
}

// Only layers belonging to the frame go back to it. The page raster is absent from the view's
// array, so copying that array over the page's list would lose it.
TEST_F(FrameTest, SyncPutsEditedChildrenBackIntoTheFrame) {
  view.OpenFrame(frame);
  PKLayer* added = CreateLayer(kLayerRaster, -1, doc.GetPageInfo());
  view.viewLayers.InsertLayer(added, 1, 3);  // above the frame's child, below the mask
  view.viewLayers.SetCurrentLayerByPointer(added, 0, 0);
  view.SyncLayerArray();
  PKLayerArray* children = frame->GetChildArray();
  ASSERT_EQ(children->GetCount(), 2);
  EXPECT_EQ(children->GetLayer(0), inside);
  EXPECT_EQ(children->GetLayer(1), added);
  EXPECT_EQ(children->GetCurrentLayer(), added);
  PKLayerArray& page = doc.GetLayers();
  EXPECT_TRUE(page.Contains(pageRaster));
  EXPECT_TRUE(page.Contains(guide));
  EXPECT_TRUE(page.Contains(mask));
  EXPECT_FALSE(page.Contains(added));
  EXPECT_FALSE(page.Contains(inside));
  // Work layer, raster, guide, frame and mask; the new layer is counted in the frame instead.
  EXPECT_EQ(page.GetCount(), 5);
}

// The lock is shared by the views showing the frame, so destroying one of them must not release it
// while another still has it open.
TEST_F(FrameTest, FrameStaysLockedUntilTheLastViewShowingItGoes) {
  FakeParent secondParent;
  auto second = std::make_unique<PKPageView>();
  Bind(*second, secondParent);
  // The host's list holds a plain pointer, so the entry is popped before the unique_ptr frees the
  // view.
  host.views.push_back(second.get());
  second->LoadLayerArray(1);
  view.OpenFrame(frame);
  second->OpenFrame(frame);
  second->Destroy();
  EXPECT_EQ(second->openedFrame, nullptr);
  EXPECT_EQ(frame->IsLocked(), 1);
  host.views.pop_back();
  view.Destroy();
  EXPECT_EQ(frame->IsLocked(), 0);
  EXPECT_EQ(view.openedFrame, nullptr);
}

// The asserts before Destroy establish that a rebuild is due and no image exists, so the image
// found afterwards comes from closing the frame.
TEST_F(FrameTest, ClosingTheFrameRebuildsItsCompositeFromChangedChildren) {
  auto* group = dynamic_cast<PKGroupLayer*>(frame);
  ASSERT_NE(group, nullptr);
  view.OpenFrame(frame);
  ASSERT_EQ(group->NeedsRebuild(), 1);  // its child has no file yet
  ASSERT_EQ(frame->GetImage(), nullptr);
  view.Destroy();
  EXPECT_NE(frame->GetImage(), nullptr) << "the composite was made from the children";
}

// The origin is the panel rect's corner plus the position in page pixels: (40 + 600, 70 + 300) =
// (640, 370) at 600 dpi, (320, 185) at 300 and (1280, 740) in high-resolution pixels.
TEST_F(FrameTest, FrameOriginIsItsCornerAtTheAskedResolution) {
  frame->SetPosition(1200, 600);  // high-resolution pixels: (600, 300) page pixels
  // The panel's frame rectangle, not its image's block extent, places it.
  dynamic_cast<PKGroupLayer*>(frame)->SetPanelRect(KxRect(40, 70, 500, 600));
  // This corner differs from the panel rect's, so using the wrong rectangle would give (600, 300)
  // and fail.
  frame->SetExtentRect(KxRect(0, 0, 512, 768));
  view.OpenFrame(frame);
  const KxPoint o = view.GetFrameOrigin(600.0, 0);
  EXPECT_EQ(o, KxPoint(40 + 600, 70 + 300));
  EXPECT_EQ(view.GetFrameOrigin(300.0, 0), KxPoint(o.x / 2, o.y / 2));
  EXPECT_EQ(view.GetFrameOriginPx(0), KxPoint(o.x * 2, o.y * 2));
  view.pageDisplayFlag1 = 1;  // whole page shown: no origin unless asked for
  EXPECT_EQ(view.GetFrameOrigin(600.0, 0), KxPoint(0, 0));
  EXPECT_EQ(view.GetFrameOrigin(600.0, 1), o);
}

// The frame shown alone is the canvas: its rect cut to the page.
TEST_F(FrameTest, CanvasOfAFrameShownAloneIsTheFrameCutToThePage) {
  PKLayer* panel = frame;
  panel->SetResolution(600.0);
  dynamic_cast<PKGroupLayer*>(panel)->SetPanelRect(KxRect(10, 20, 310, 270));
  const KxRect extent = panel->GetLayerRect();
  panel->SetPosition(1600, 0);  // page x 800: the page ends 200 pixels into the frame
  view.OpenFrame(panel);
  EXPECT_EQ(view.GetFrameOrigin(600.0, 0), KxPoint(extent.left + 800, extent.top));
  // The page is 1000 wide and the frame's position is 800, leaving 200. A layer rect starting at
  // 10 would keep at most 190 of its width; the height fits and is not cut.
  EXPECT_EQ(view.GetCanvasPixelSize(0), KxSize(std::min<LONG>(extent.Width(), 200 - extent.left), extent.Height()));
  view.pageDisplayFlag1 = 1;  // the whole page: the page is the canvas unless the frame is asked for
  EXPECT_EQ(view.GetCanvasPixelSize(0), KxSize(1000, 800));
  EXPECT_EQ(view.GetCanvasPixelSize(1).cy, extent.Height());
  EXPECT_EQ(view.GetCanvasSize(300.0, 0), KxSize(500, 400));
}

// Showing the whole page needs the page image, so hiding that image also clears the whole-page
// flag.
TEST_F(FrameTest, HidingThePageImageShowsTheFrameAlone) {
  view.OnSize();
  view.OpenFrame(frame);
  view.SetWholePageDisplay(1, 0);
  EXPECT_EQ(view.pageDisplayFlag1, 1);
  view.SetShowPageImage(0);
  EXPECT_EQ(view.pageDisplayFlag2, 0);
  EXPECT_EQ(view.pageDisplayFlag1, 0);
}

// With the frame alone, page points count from the frame's corner; with the whole page, from the
// page's. The same content under the centre therefore differs by the frame origin, and a pixel of
// rounding is allowed.
TEST_F(FrameTest, WholePageDisplayKeepsThePageContentUnderTheCentre) {
  frame->SetPosition(400, 200);
  view.OnSize();
  view.OpenFrame(frame);
  // Read while the frame is still shown alone, because the same call gives (0, 0) once the whole
  // page is displayed.
  const KxPoint o = view.GetFrameOrigin(600.0, 0);
  view.SetZoom(1.0, nullptr, 1);
  const KxPoint centre = view.GetViewCenter(1);
  const KxPoint before = view.WindowToPagePoint(centre.x, centre.y);
  view.SetWholePageDisplay(1, 1);
  EXPECT_EQ(view.pageDisplayFlag1, 1);
  const KxPoint whole = view.WindowToPagePoint(centre.x, centre.y);
  EXPECT_NEAR(whole.x, before.x + o.x, 1);
  EXPECT_NEAR(whole.y, before.y + o.y, 1);
  view.SetWholePageDisplay(0, 1);
  const KxPoint after = view.WindowToPagePoint(centre.x, centre.y);
  EXPECT_NEAR(after.x, before.x, 1);
  EXPECT_NEAR(after.y, before.y, 1);
}

}  // namespace
