// What the rest of the program asks of the page views after it changed a page:
// unique layer names, selection display and its timer, layer-list changes,
// display flags remembered for the next view, binding to the
// parent and activation.
#include "PKPageViewUpdates.h"
#include "PkImagePool.h"
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKFilterControl.h"
#include "PKPrintControl.h"
#include "PKRulerManipulator.h"
#include "PKSelectArea.h"
#include "PKTextFrameControl.h"
#include "ViewTestSupport.h"
#include "win32/codepage.h"

using namespace viewtest;

namespace {

class NotifyTest : public ViewTest {
protected:
  // The selection's blocks need the process's memory pool (made once).
  void SetUp() override {
    pktest::EnsurePool();
    ViewTest::SetUp();
  }
  // A raster layer with a name, on top of the page and of the view's array.
  PKLayer* AddNamed(const char* name) {
    PKLayer* layer = CreateLayer(kLayerRaster, -1, doc.GetPageInfo());
    layer->SetName(name);
    doc.GetLayers().InsertLayer(layer, 1, -1);
    view.LoadLayerArray(0);
    return layer;
  }
  // Selects a 20 x 10 block of the page.
  void Select() {
    PKSelectArea* area = doc.GetSelectArea();
    area->CreateLayers(nullptr, &doc, 1000, 800, 600);
    KxVOffscreen* bits = area->GetLayer()->GetImage();
    {
      KxVOffscreenAutoLock lock(bits, 1);
      for (int y = 100; y < 110; ++y)
        for (int x = 200; x < 220; ++x) {
          bits->MoveCursor(x, y);
          bits->Set1BitColor(1);
        }
    }
    area->UpdateBounds(KxRect(0, 0, 1000, 800));
  }
  bool OutlineTimerRuns() {
    // Killing a timer that runs answers TRUE; it is started again for the caller.
    if (!KillTimer(window.hwnd, PKPageView::kTimerOutline)) return false;
    SetTimer(window.hwnd, PKPageView::kTimerOutline, 333, nullptr);
    return true;
  }
};

TEST_F(NotifyTest, UniqueLayerNamesCountOnFromTwo) {
  AddNamed("Layer");
  AddNamed("Layer 2");
  AddNamed("Ink 9");
  AddNamed("Sketch12");
  struct Case { const char* name; const char* result; int number; } cases[] = {
      {"Layer", "Layer 3", 3},      // the trailing number is stripped, 2 is taken
      {"Layer 2", "Layer 3", 3},
      {"Ink 9", "Ink 2", 2},
      {"Sketch12", "Sketch 2", 2},
      {"Free", "Free", 0},          // a free name stays as it is
  };
  for (const Case& c : cases) {
    KxString name(c.name);
    EXPECT_EQ(view.MakeUniqueLayerName(name), c.number) << c.name;
    EXPECT_STREQ(name.GetStr(), c.result) << c.name;
  }
}

TEST_F(NotifyTest, DoubleByteNamesAreStrippedOnlyAfterTheirLastDoubleByteCharacter) {
  ASSERT_EQ(GetACP(), 936u);
  // Two GBK characters; the last trail byte 0xE3 is also a lead byte, so only
  // a scan from the start of the name sees that the digits after it are single.
  const char kLayerWord[] = "\xcd\xbc\xb2\xe3";
  const std::string digits = std::string(kLayerWord) + "12";
  AddNamed(kLayerWord);
  AddNamed(digits.c_str());
  KxString whole(kLayerWord);
  EXPECT_EQ(view.MakeUniqueLayerName(whole), 2);
  EXPECT_EQ(std::string(whole.GetStr()), std::string(kLayerWord) + " 2");
  KxString numbered(digits.c_str());
  EXPECT_EQ(view.MakeUniqueLayerName(numbered), 2);
  EXPECT_EQ(std::string(numbered.GetStr()), std::string(kLayerWord) + " 2");
}

TEST_F(NotifyTest, SelectionTimerRunsOnlyWithASelection) {
  view.UpdateSelectionTimer();
  EXPECT_FALSE(OutlineTimerRuns());
  EXPECT_EQ(view.HasSelection(), 0);
  Select();
  EXPECT_EQ(view.HasSelection(), 1);
  view.UpdateSelectionTimer();
  EXPECT_TRUE(OutlineTimerRuns());
  doc.GetSelectArea()->Clear(0);
  view.UpdateSelectionTimer();
  EXPECT_FALSE(OutlineTimerRuns());
  parent.doc = nullptr;
  EXPECT_EQ(view.HasSelection(), 0);
}

TEST_F(NotifyTest, SelectionDisplayModeReachesTheViewsOfTheDocument) {
  PKPageDocument other;
  FakeParent otherParent;
  PKPageView second, foreign;
  Bind(second, parent);
  foreign.parent = &otherParent;
  otherParent.doc = &other;
  host.views = {&view, &second, &foreign};
  for (PKPageView* v : host.views) v->outlineReady = 1;

  SetSelectionDisplayMode(&doc, 0, 0);
  EXPECT_EQ(view.outlineReady, 0);
  EXPECT_EQ(second.outlineReady, 0);
  EXPECT_EQ(foreign.outlineReady, 1);
  SetSelectionDisplayModeExcept(nullptr, 1, 0, &second);
  EXPECT_EQ(view.outlineReady, 1);
  EXPECT_EQ(second.outlineReady, 0);
  EXPECT_EQ(foreign.outlineReady, 1);

  Select();
  SetSelectionDisplayMode(&doc, 0, 1);
  EXPECT_TRUE(OutlineTimerRuns());
  host.views = {&view};
  EXPECT_EQ(GetActiveViewLayerArray(), view.GetLayerArray());
  host.views.clear();
  EXPECT_EQ(GetActiveViewLayerArray(), nullptr);
}

TEST_F(NotifyTest, SmartDrawingAndPendingFrameRedraws) {
  PKPageView second;
  Bind(second, parent);
  host.views = {&view, &second};
  SetSmartDrawEnabled(&doc, 0);
  EXPECT_EQ(view.progressive, 0);
  EXPECT_EQ(second.progressive, 0);
  second.wholeRedrawPending = 1;
  EXPECT_EQ(IsFrameRedrawPending(&doc, nullptr), 0);  // not while drawing runs to its end
  SetSmartDrawEnabled(nullptr, 1);
  EXPECT_EQ(IsFrameRedrawPending(&doc, nullptr), 1);
  PKLayer* frame = CreateLayer(kLayerRaster, -1, doc.GetPageInfo());
  EXPECT_EQ(IsFrameRedrawPending(&doc, frame), 0);  // another frame
  delete frame;
}

TEST_F(NotifyTest, DisplayFlagsAreRememberedForTheNextView) {
  PKViewDisplayFlags& kept = host.GetRememberedViewSettings();
  view.SetShowGridArea(0);
  view.SetShowTextArea(0);
  view.SetShowWorkInfo(0);
  view.SetShowPageSerial(0);
  view.SetShowPageNumber(0);
  const PKViewDisplayFlags& shown = view.display;
  EXPECT_EQ(shown.gridArea + shown.textArea + shown.workInfo + shown.pageSerial + shown.pageNumber, 0);
  EXPECT_EQ(kept.gridArea + kept.textArea + kept.workInfo + kept.pageSerial + kept.pageNumber, 0);

  kept.rulers = 1;
  kept.transparent = 1;
  PKPageView next;
  next.AttachParent(&parent);
  EXPECT_EQ(next.GetHandle(), window.hwnd);
  ASSERT_NE(next.renderer, nullptr);
  ASSERT_NE(next.outlineBitmap, nullptr);
  EXPECT_EQ(next.display.rulers, 1);
  EXPECT_EQ(next.display.transparent, 1);
  EXPECT_EQ(next.display.gridArea, 0);

  PKPageView navigator;
  navigator.navigate = 1;
  navigator.AttachParent(&parent);
  EXPECT_EQ(navigator.display.rulers, 0);
  EXPECT_EQ(navigator.display.gridArea, 1);

  // Activation writes the view's flags back and attaches the ruler manipulator.
  doc.SetControls(nullptr, nullptr, nullptr, std::make_unique<PKRulerManipulator>(&doc));
  view.display.rulers = 0;
  view.display.rulerManipulator = 1;
  view.OnActivate(1);
  EXPECT_EQ(kept.rulers, 0);
  EXPECT_EQ(kept.rulerManipulator, 1);
  EXPECT_EQ(doc.GetRulerManipulator()->GetView(), static_cast<PKPageViewBase*>(&view));
}

TEST_F(NotifyTest, ActivationRunsTheOutlineTimerOnlyWhileActive) {
  Select();
  view.OnActivate(1);
  EXPECT_TRUE(OutlineTimerRuns());
  SetTimer(window.hwnd, PKPageView::kTimerPendingDraw, 1000, nullptr);
  view.OnActivate(0);
  EXPECT_FALSE(OutlineTimerRuns());
  EXPECT_FALSE(KillTimer(window.hwnd, PKPageView::kTimerPendingDraw));
  view.navigate = 1;
  view.OnActivate(1);
  EXPECT_FALSE(OutlineTimerRuns());
}

TEST_F(NotifyTest, ModifiedLayers) {
  PKLayer* a = AddNamed("a");
  EXPECT_EQ(view.IsAnyLayerModified(), 0);
  a->PushModify();
  EXPECT_EQ(view.IsAnyLayerModified(), 1);
}

}  // namespace

namespace {

// Only the top view may keep a page-wide layer current: a later view whose
// current layer is page-wide falls back to the first drawing layer.
TEST_F(NotifyTest, LayerListChangesLeaveAPageWideLayerCurrentOnlyInTheTopView) {
  PKLayer* drawing = AddNamed("drawing");
  PKLayer* pageWide = AddNamed("guides");
  pageWide->SetDrawOwnImage(1);
  PKPageView second;
  Bind(second, parent);
  host.views = {&view, &second};
  doc.GetLayers().SetCurrentLayerByPointer(pageWide, 0, 0);
  for (PKPageView* v : host.views) {
    v->LoadLayerArray(0);
    v->viewLayers.SetCurrentLayerByPointer(pageWide, 0, 0);
    pageWide->SetSelected(1);
  }
  NotifyLayerListChanged(&doc, 1);
  EXPECT_EQ(view.GetCurrentLayer(), pageWide);
  // Rebuilt with mode 0 after the top view: it takes the page's current layer.
  EXPECT_EQ(second.GetCurrentLayer(), pageWide);

  view.viewLayers.SetCurrentLayerByPointer(drawing, 0, 0);
  second.viewLayers.SetCurrentLayerByPointer(pageWide, 0, 0);
  NotifyLayerListChanged(&doc, 1);
  EXPECT_EQ(view.GetCurrentLayer(), drawing);
  EXPECT_EQ(second.GetCurrentLayer(), second.viewLayers.GetByRoleKind(1, 0));
  EXPECT_NE(second.GetCurrentLayer(), pageWide);
  EXPECT_EQ(pageWide->IsSelected(), 0);
}

}  // namespace
