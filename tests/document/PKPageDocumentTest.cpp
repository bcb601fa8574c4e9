// The page document: construction and its work folder, modification state,
// window lookups and the active layer array, coordinate mapping, the
// on-canvas controls and keys, undo and redo, balloon link checking.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "KxFilePath.h"
#include "PKBitmapLayerBackup.h"
#include "PKDoItemMulti.h"
#include "PKEditContext.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDoItemSelectArea.h"
#include "PKLayerUndoItems.h"
#include "PkScratchFolder.h"
#include "PKUndoManager.h"
#include "PKFilterControl.h"
#include "PKImageTransformer.h"
#include "PKPrintControl.h"
#include "PKRulerManipulator.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKTextFrameControl.h"
#include "PageTestSupport.h"
#include "win32/codepage.h"
#include "win32/user.h"
#include "win32/user_msg.h"

using namespace PKTOOL;
using namespace pagetest;

namespace {

// A failed stat and a path that is not a folder both answer false, so the check after destruction
// passes once the folder no longer exists.
bool IsFolder(const KxFilePath& path) {
  struct stat st;
  return stat(path.GetPathString().GetStr(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST_F(PageTest, ConstructionMakesOwnWorkFolderAndDestructionRemovesIt) {
  EXPECT_TRUE(IsFolder(doc->GetWorkFolder()));
  KxString name;
  doc->GetWorkFolder().GetFileName(name);
  ASSERT_EQ(name.GetLength(), 7);
  EXPECT_EQ(std::string(name.GetStr()).substr(0, 3), "doc");

  auto second = std::make_unique<PKPageDocument>();
  EXPECT_TRUE(IsFolder(second->GetWorkFolder()));
  EXPECT_FALSE(second->GetWorkFolder() == doc->GetWorkFolder());
  // The path is copied here because second, which hands it out, is gone by the time the folder is
  // looked for again.
  KxFilePath kept = second->GetWorkFolder();
  // A file inside makes the folder non-empty, so destruction has to remove contents as well as the
  // folder. The temporary stream closes at the end of this statement, which puts the file on disk
  // before the reset.
  std::ofstream(std::string(kept.GetPathString().GetStr()) + "/scratch") << "x";
  second.reset();
  EXPECT_FALSE(IsFolder(kept));

  KxString lastName;
  doc->GetUndoManager()->GetLastName(lastName);
  // The undo name is held in the ANSI code page, so it is converted before it is compared with the
  // UTF-8 literal.
  EXPECT_EQ(pkAnsiToUtf8(lastName.GetStr()), "新建页面");
  EXPECT_EQ(doc->GetQuickMaskLayerId(), -1);
  EXPECT_EQ(doc->GetLayers().HasWorkLayer(), 1);
  EXPECT_EQ(doc->GetLayers().GetOwnsLayers(), 1);
}

// Counts into integers owned by the test, because the object itself dies with the document and
// could not be asked afterwards. The integers must therefore outlive the document.
struct CountingTransformer : PKImageTransformer {
  int* ends;
  int* deletes;
  CountingTransformer(int* e, int* d) : ends(e), deletes(d) {}
  ~CountingTransformer() override { ++*deletes; }
  void End() override { ++*ends; }
};

TEST_F(PageTest, DestructionEndsAnOpenTransformJob) {
  int ends = 0, deletes = 0;
  doc->SetTransformer(std::make_unique<CountingTransformer>(&ends, &deletes));
  // Destroying the document has to call End once before or while it drops the transformer. From
  // here on doc is empty, so the checks read just the local counters.
  doc.reset();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(deletes, 1);
}

TEST_F(PageTest, ModifiedByNewOrChangedLayersButNeverByThePaper) {
  PKLayer* layer = AddRaster();
  EXPECT_TRUE(doc->IsModified());  // a layer without a file yet

  // The path does not have to exist on disk: having one is enough for the layer to stop counting
  // as new.
  layer->SetDocumentFilePath(KxFilePath("/somewhere/layer/0001.qrl"));
  EXPECT_FALSE(doc->IsModified());
  // Layer 0 is the paper. Its modification counter goes up here, yet the document still answers
  // unmodified.
  doc->GetLayers().GetLayer(0)->PushModify();
  EXPECT_FALSE(doc->IsModified());
  layer->PushModify();
  EXPECT_TRUE(doc->IsModified());
  // Clears the layer's own change first, so that the last check can be true only through the
  // document's own counter.
  layer->InitModify();
  doc->PushModify();
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(PageTest, BackupsArePushedAndPoppedForEveryLayer) {
  PKLayer* layer = AddRaster();
  layer->SetDocumentFilePath(KxFilePath("/a/layer/0001.qrl"));
  doc->SetDocumentFilePath(KxFilePath("/a/page.qpg"));
  // The backup covers the paths of the document and of its layers together. Both are then
  // overwritten with /b paths, and one PopBackup has to bring back both /a paths.
  doc->PushBackup();
  layer->SetDocumentFilePath(KxFilePath("/b/layer/0001.qrl"));
  doc->SetDocumentFilePath(KxFilePath("/b/page.qpg"));
  doc->PopBackup();
  KxFilePath path;
  layer->GetDocumentFilePath(path);
  EXPECT_TRUE(path == "/a/layer/0001.qrl");
  doc->GetDocumentFilePath(path);
  EXPECT_TRUE(path == "/a/page.qpg");
}

TEST_F(PageTest, LayerCountsResolutionsAndFrames) {
  // The paper already sits in the layer array but is left out of this count, so a fresh page gives
  // 0 and a resolution of 0.0.
  EXPECT_EQ(doc->CountAllLayers(), 0);
  EXPECT_EQ(doc->GetMaxLayerResolution(), 0.0);
  AddRaster();
  std::unique_ptr<PKLayer> loose(doc->AddLayer(0, 0, 8, 300.0, nullptr, 1, -1));  // not inserted: does not count
  // AddLayer creates a layer without putting it into the page; the caller owns it until
  // InsertLayer hands it to the array. That is why the loose one above needs a unique_ptr and this
  // one does not.
  PKLayer* low = doc->AddLayer(0, 0, 8, 300.0, nullptr, 1, -1);
  doc->GetLayers().InsertLayer(low, 1, -1);
  EXPECT_EQ(doc->CountAllLayers(), 2);
  EXPECT_EQ(doc->GetMaxLayerResolution(), 600.0);
  EXPECT_EQ(doc->HasFrameLayer(), 0);
}

TEST_F(PageTest, NearestResolutionPrefersEarlierCandidatesOnTies) {
  // A later candidate has to be strictly nearer to win. 550 is 50 away from both 600 and 500 and
  // stays with 600; 225 is 75 away from both 300 and 150 and stays with 300. 410 is 90 from 500
  // and 110 from 300, so it gives 500.
  doc->GetPageInfo()->SetLevels(150.0, 300.0, 500.0);  // base 600, reduced 500, 300, 150
  struct Case {
    double in, out;
  } cases[] = {
      {500.0, 500.0}, {600.0, 600.0}, {225.0, 300.0},  // halfway between reduced 2 and 3
      {550.0, 600.0},                                  // halfway between base and reduced 1
      {1200.0, 600.0},                                 // the high resolution is no candidate
      {100.0, 150.0}, {410.0, 500.0},
  };
  for (const Case& c : cases) EXPECT_EQ(doc->NearestResolution(c.in), c.out) << c.in;
}

TEST_F(PageTest, NearestResolutionAtTheBaseLevelIsTheApplicationsPageResolution) {
  // 360 is 10 away from the base of 350 and 20 away from 340, so the base level is chosen. What
  // comes back is then the application's page resolution and not the 350 stored in this page.
  doc->GetPageInfo()->SetBaseResolution(350.0);
  doc->GetPageInfo()->SetLevels(150.0, 300.0, 340.0);
  // No page window: 600. An exact match of the base is still answered as it is.
  EXPECT_EQ(doc->NearestResolution(360.0), 600.0);
  EXPECT_EQ(doc->NearestResolution(350.0), 350.0);
  EXPECT_EQ(doc->NearestResolution(310.0), 300.0);  // other levels answer the page's own value
  PKPageDocument other;
  other.GetPageInfo()->SetBaseResolution(400.0);
  Window below(doc.get());
  Window top(&other);  // made last: the top-most window
  // The question goes to doc, but the top-most window shows the other page, so that page's base of
  // 400 is the answer.
  EXPECT_EQ(doc->NearestResolution(360.0), 400.0);
  top.window->Activate(0);
  // Activated last, this window ends up in front, and the base level now answers with doc's own
  // 350.
  below.window->Activate(0);
  EXPECT_EQ(doc->NearestResolution(360.0), 350.0);
}

TEST_F(PageTest, RectanglesMapBetweenPageAndLayerTruncatingTowardZero) {
  PKLayer* layer = doc->AddLayer(100, 100, 1, 300.0, nullptr, 1, -1);
  std::unique_ptr<PKLayer> owned(layer);
  layer->SetPosition(1200, 600);  // high-resolution pixels: page (600, 300)
  // 101 x 300 / 600 - 1200 x 300 / 1200 = -249.5 -> -249 (not -250)
  KxRect inLayer = doc->PageRectToLayer(KxRect(101, 301, 700, 500), layer);
  // The other edges work the same way: top 301 x 0.5 - 150 = 0.5 -> 0, right 350 - 300 = 50,
  // bottom 250 - 150 = 100. The truncation loses half pixels, so mapping the left edge back gives
  // 102 and not the 101 it started from.
  EXPECT_EQ(inLayer, KxRect(-249, 0, 50, 100));
  // trunc(-249 x 2) + 600 = 102: each term truncated by itself
  EXPECT_EQ(doc->LayerRectToPage(KxRect(-249, 1, 50, 100), layer), KxRect(102, 302, 700, 500));
  // Without a layer there is nothing to scale or shift by, and the rectangle comes back unchanged.
  EXPECT_EQ(doc->PageRectToLayer(KxRect(1, 2, 3, 4), nullptr), KxRect(1, 2, 3, 4));

  // At the page's 600 pixels per inch, 600 pixels are one inch, or 25.4 mm, and 300 pixels are
  // 12.7 mm. Unit 0 below leaves the values in pixels.
  KxPointD mm = doc->MapPointD(600.0, 300.0, KxLength::kUnitMillimeter);
  EXPECT_NEAR(mm.x, 25.4, 1e-9);
  EXPECT_NEAR(mm.y, 12.7, 1e-9);
  KxRectD px = doc->MapRectD(KxPoint(1, 2), KxPoint(3, 4), 0);
  EXPECT_EQ(px.left, 1.0);
  EXPECT_EQ(px.bottom, 4.0);
}

TEST_F(PageTest, SpreadSideFollowsStructureAndMerge) {
  doc->GetPageInfo()->SetSpread(1, 0);  // single page
  ASSERT_FALSE(doc->GetPageInfo()->IsSpread());
  EXPECT_EQ(doc->GetSpreadSide(1), 0);
  doc->GetPageInfo()->SetSpread(0, 0);
  ASSERT_TRUE(doc->GetPageInfo()->IsSpread());
  EXPECT_EQ(doc->GetSpreadSide(1), 1);
  // Merging turns the sides round: argument 1, which gave 1 on the unmerged spread, now gives 0,
  // and argument 0 gives 1. A single page gave 0 for argument 1 as well, so a result of 0 alone
  // does not tell the two cases apart.
  doc->GetPageInfo()->SetMerge(1, 5.0);
  EXPECT_EQ(doc->GetSpreadSide(1), 0);
  EXPECT_EQ(doc->GetSpreadSide(0), 1);
}

// A panel frame whose content rectangle is given.
struct FakeFrame : PKLayer {
  // In the layer's own pixels. GetFrameRect has to scale it by the resolutions and add the layer's
  // position to get page pixels.
  KxRect content;
  FakeFrame() { SetTypeCode(kLayerPanel); }
  KxRect GetContentRect() const override { return content; }
  void DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageViewBase*) override {}
};

TEST_F(PageTest, WindowLookupsFollowZOrderAndOpenedFrames) {
  // With no window open the lookups fall back to the document: its own layer array, and the full
  // page as the frame rectangle.
  EXPECT_EQ(doc->GetActiveLayerArray(), &doc->GetLayers());
  EXPECT_EQ(doc->GetFrameRect(), KxRect(0, 0, 1200, 1600));

  FakeFrame frame;
  frame.SetPageInfo(doc->GetPageInfo());
  frame.SetResolution(300.0);
  frame.SetPosition(200, 400);  // page (100, 200)
  frame.content = KxRect(10, 20, 110, 220);
  PKPageDocument other;
  Window& otherWindow = Show();
  // Points the window at another page, so the z-order from the top is whole, framed, then a window
  // that searches for doc must pass over.
  otherWindow.window->document = &other;
  Window& framed = Show(&frame);
  Window& whole = Show();  // top-most

  EXPECT_EQ(PKPageDocument::FindPageEditView(doc.get()), &whole.view);
  EXPECT_EQ(PKPageDocument::FindNextPageEditView(doc.get(), &whole.view), &framed.view);
  EXPECT_EQ(PKPageDocument::FindNextPageEditView(doc.get(), &framed.view), nullptr);  // skips the other page
  EXPECT_EQ(doc->GetActiveLayerArray(), whole.view.GetLayerArray());
  EXPECT_EQ(PKPageDocument::FindFrameWindow(doc.get(), &frame, 0), framed.window.get());
  FakeFrame notAFrame;
  notAFrame.SetTypeCode(kLayerGroup);
  EXPECT_EQ(PKPageDocument::FindFrameWindow(doc.get(), &notAFrame, 0), nullptr);

  // Brings the frame's window to the front. FindPageWindow then returns it, while
  // FindWholePageWindow still goes past it to the window that shows the whole page.
  framed.window->Activate(1);
  EXPECT_EQ(PKPageDocument::FindPageWindow(doc.get()), framed.window.get());
  EXPECT_EQ(PKPageDocument::FindWholePageWindow(doc.get(), 0), whole.window.get());
  // The frame's content in page pixels: value x 600 / 300 + position x 600 / 1200.
  EXPECT_EQ(doc->GetFrameRect(), KxRect(120, 240, 320, 640));
  whole.window->iconic = 1;
  // With 1 the lookup also acts on what it finds: the window is restored from its minimised state
  // and moved to the front of the z-order.
  EXPECT_EQ(PKPageDocument::FindWholePageWindow(doc.get(), 1), whole.window.get());
  EXPECT_EQ(whole.window->iconic, 0);
  EXPECT_EQ(PKPageWindowBase::GetFirst(), whole.window.get());

  frame.SetPageInfo(nullptr);
  doc->UpdateWindowTitles(&frame);
  doc->SetNewDocumentName("P1");
  doc->UpdateWindowTitles(&frame);
  EXPECT_EQ(pkAnsiToUtf8(framed.window->GetTitle().GetStr()), "[P1] 格图层[]");
  // Passing the frame limits the update to windows opened on that frame, so the whole-page window
  // keeps its empty title.
  EXPECT_TRUE(whole.window->GetTitle().IsEmpty());
}

TEST_F(PageTest, CurrentLayerGoesThroughTheFirstView) {
  PKLayer* a = AddRaster();
  PKLayer* b = AddRaster();
  // Without a view the document has to remember the current layer itself. Once a view exists, the
  // same call sets the layer in that view and sends one notification.
  doc->SetCurrentLayer(a);
  EXPECT_EQ(doc->GetCurrentLayer(), a);
  EXPECT_EQ(services.Count("notify"), 0);  // no view: nothing to tell

  Window& w = Show();
  doc->SetCurrentLayer(b);
  EXPECT_EQ(w.view.GetCurrentLayer(), b);
  // Index 0 is the paper and a is at 1, so b is at 2 and the count is 3. An index past the end
  // gives null instead of failing.
  EXPECT_EQ(doc->GetActiveLayerAt(2), b);
  EXPECT_EQ(doc->GetActiveLayerAt(99), nullptr);
  EXPECT_EQ(doc->GetActiveLayerCount(), 3);
  ASSERT_EQ(services.Count("notify"), 1);
  EXPECT_EQ(services.calls.back().flag, 0);
}

// The script for one recorded control: the log it shares with the others, its name there, and the
// answers it gives. An answer of 0 means the input was not taken, so by default the input travels
// on to the next control.
struct FakeControl {
  std::vector<std::string>* log;
  std::string name;
  int down = 0, drag = 0, up = 0, hover = 0, hoverCursor = 0;
};

template <typename Base>
struct Recording : Base {
  FakeControl f;
  Recording(PKPageDocument* owner, FakeControl c) : Base(owner), f(std::move(c)) {}
  void DrawOverlayOnView(PKPageViewBase*) override { f.log->push_back(f.name + ":draw"); }
  int OnPointerDown(const KxPoint&, uint32_t) override { f.log->push_back(f.name + ":down"); return f.down; }
  int OnPointerDrag(const KxPoint&, HWND) override { f.log->push_back(f.name + ":drag"); return f.drag; }
  int OnPointerUp(const KxPoint&, uint32_t) override { f.log->push_back(f.name + ":up"); return f.up; }
  int OnPointerHover(const KxPoint&, int* cursor, HWND) override {
    f.log->push_back(f.name + ":hover");
    // The cursor is written even when the hover is not taken. Controls asked earlier put their 0
    // here, and the one that takes the hover overwrites it last.
    if (cursor) *cursor = f.hoverCursor;
    return f.hover;
  }
};

struct FakeRuler : Recording<PKRulerManipulator> {
  using Recording::Recording;
  int answer = 1;
  std::vector<int> moves;
  // Rotating and resizing log the key code, moving logs the direction. They share one list, so a
  // test can check the calls and their order together.
  int RotateStep(int, int, int code, PKPageEditViewBase*) override { moves.push_back(code); return answer; }
  int ResizeStep(int, int, int code, PKPageEditViewBase*) override { moves.push_back(code); return answer; }
  int MoveStep(int direction, int, PKPageEditViewBase*) override { moves.push_back(direction); return answer; }
};

class ControlsTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    auto printControl = std::make_unique<Recording<PKPrintControl>>(doc.get(), FakeControl{&log, "print"});
    auto rulerControl = std::make_unique<FakeRuler>(doc.get(), FakeControl{&log, "ruler"});
    // The raw pointers are taken before ownership moves into the document. They stay usable as
    // long as the document keeps these controls.
    print = printControl.get();
    ruler = rulerControl.get();
    doc->SetControls(std::make_unique<Recording<PKFilterControl>>(doc.get(), FakeControl{&log, "filter"}),
                     std::move(printControl),
                     std::make_unique<Recording<PKTextFrameControl>>(doc.get(), FakeControl{&log, "text"}),
                     std::move(rulerControl));
  }
  Recording<PKPrintControl>& Print() { return *print; }
  std::vector<std::string> log;
  Recording<PKPrintControl>* print = nullptr;
  FakeRuler* ruler = nullptr;
};

TEST_F(ControlsTest, InputIsOfferedInFixedOrderUntilOneTakesIt) {
  // Drawing is no contest: each of the four controls draws, in the order filter, print, text,
  // ruler.
  EXPECT_EQ(doc->ControlsDraw(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"filter:draw", "print:draw", "text:draw", "ruler:draw"}));

  log.clear();
  // The filter control answers 0 and is passed, the print control answers 1, and the text and
  // ruler controls are not asked.
  Print().f.down = 1;
  EXPECT_EQ(doc->ControlsPointerDown(KxPoint(1, 2), 0), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"filter:down", "print:down"}));

  log.clear();
  ruler->f.up = 7;  // nobody handled the release: the ruler manipulator's answer
  EXPECT_EQ(doc->ControlsPointerUp(KxPoint(1, 2), 0), 7);
  EXPECT_EQ(log.size(), 4u);

  // The drags go from the view to the controls in this order.
  PKBitmapControl* order[4];
  // The caller supplies the array, which needs room for four pointers.
  ASSERT_EQ(doc->GetControls(order), 4);
  EXPECT_EQ(order[1], &Print());
  EXPECT_EQ(order[3], ruler);

  int cursor = 0;
  ruler->f.hover = 1;
  ruler->f.hoverCursor = 5;
  EXPECT_EQ(doc->ControlsPointerHover(KxPoint(0, 0), &cursor, 0), 1);
  EXPECT_EQ(cursor, 5);
}

TEST_F(ControlsTest, RulerKeysActOnlyOnTheirCodesAndMarkTheWindow) {
  Window& w = Show();
  // The character is the same 'a' in each call, so the last argument decides: rotation ignores 12
  // and acts on 11, scaling ignores 10 and acts on 13. An ignored key must not mark the window as
  // changed.
  EXPECT_EQ(doc->RotateRulerByKey('a', 0, 12), 0);
  EXPECT_EQ(doc->ScaleRulerByKey('a', 0, 10), 0);
  EXPECT_TRUE(ruler->moves.empty());
  EXPECT_EQ(w.window->changedByKey, 0);
  EXPECT_EQ(doc->RotateRulerByKey('a', 0, 11), 1);
  EXPECT_EQ(doc->ScaleRulerByKey('a', 0, 13), 1);
  EXPECT_EQ(ruler->moves, (std::vector<int>{11, 13}));
  EXPECT_EQ(w.window->changedByKey, 1);
}

struct RulerView : PKPageEditViewBase {
  int rulerObjects = 1;
  int IsRulerObjectSelection() const override { return rulerObjects; }
};

TEST_F(ControlsTest, ArrowKeysGoToTheRulerInRulerModeElseToTheSelection) {
  // A missing view is answered with 0 before any control is reached.
  EXPECT_EQ(doc->NudgeByArrowKey(VK_LEFT, 0, nullptr), 0);
  RulerView view;
  PKPageWindowBase window(doc.get(), &view);
  view.rulerEdit = 1;
  EXPECT_EQ(doc->NudgeByArrowKey('A', 0, &view), 0);
  EXPECT_EQ(doc->NudgeByArrowKey(VK_LEFT, 0, &view), 1);
  EXPECT_EQ(doc->NudgeByArrowKey(VK_DOWN, 0, &view), 1);
  // The arrow keys arrive as direction codes, 5 for left and 8 for down; the 'A' key left no
  // entry.
  EXPECT_EQ(ruler->moves, (std::vector<int>{5, 8}));
  EXPECT_EQ(window.changedByKey, 1);

  view.rulerObjects = 0;  // ruler edit on, but no ruler object mode: the selection's turn
  SizeSelection();
  EXPECT_EQ(doc->NudgeByArrowKey(VK_LEFT, 0, &view), 0);  // empty selection
  EXPECT_EQ(ruler->moves.size(), 2u);
}

TEST_F(PageTest, BackupTakesOnlyLayersThatKeepAnImage) {
  PKLayer* raster = AddRaster();
  doc->BackupLayer(raster);
  EXPECT_EQ(doc->GetLayerBackup()->GetLayer(), raster);
  ASSERT_NE(doc->GetLayerBackup()->GetImage(), nullptr);
  // The backup must have an image of its own, otherwise painting on the layer would change the
  // backup too.
  EXPECT_NE(doc->GetLayerBackup()->GetImage(), raster->GetImage());  // a copy
  PKLayer* guide = doc->AddLayer(0, 0, 1, 0.0, nullptr, kLayerGuide, -1);
  std::unique_ptr<PKLayer> owned(guide);
  // A layer that keeps no image still replaces the earlier backup: the raster layer is forgotten,
  // not left in place.
  doc->BackupLayer(guide);
  EXPECT_EQ(doc->GetLayerBackup()->GetLayer(), nullptr);
}

TEST_F(PageTest, UndoAndRedoOfASelectionChangeRefreshTheViews) {
  // Overrides both ways of refreshing, so a test can tell a repaint of one rectangle from an
  // update of the whole view.
  struct CountingView : PKPageEditViewBase {
    int invalidated = 0, updated = 0;
    void InvalidatePageRect(const KxRect&) override { ++invalidated; }
    void Update(int, int) override { ++updated; }
  } view;
  PKPageWindowBase window(doc.get(), &view);
  view.SyncLayerArray();
  SizeSelection();
  Select(KxRect(0, 0, 10, 10));
  AddSelectionLayer(KxRect(100, 100, 200, 150));

  EXPECT_EQ(doc->Undo(), 0);  // nothing to undo
  // The layer's area replaces the old selection instead of joining it: (5, 5) drops out and (150,
  // 120) comes in, recorded as a single undo step.
  ASSERT_EQ(doc->SelectionFromLayers(0, 1, 0), 1);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  EXPECT_EQ(SelectedAt(*doc, 5, 5), 0);
  EXPECT_EQ(SelectedAt(*doc, 150, 120), 1);

  EXPECT_EQ(doc->Undo(), 1);
  EXPECT_EQ(SelectedAt(*doc, 5, 5), 1);
  EXPECT_EQ(SelectedAt(*doc, 150, 120), 0);
  // The counter runs from the start of the test, so a value of 1 means one rectangle was
  // invalidated in total up to this point.
  EXPECT_EQ(view.invalidated, 1);
  EXPECT_EQ(doc->Redo(), 1);
  EXPECT_EQ(SelectedAt(*doc, 150, 120), 1);
  KxRect bounds;
  EXPECT_TRUE(doc->GetSelectArea()->GetAreaRect(0, &bounds));
  EXPECT_EQ(bounds, KxRect(100, 100, 200, 150));
}

// A layer added in one step with a change inside it (a panel and its mask): the views are
// updated whole on undo and on redo, whichever child adds a changed rectangle last.
TEST_F(PageTest, AGroupThatAddsALayerUpdatesTheWholeViews) {
  struct CountingView : PKPageEditViewBase {
    int invalidated = 0, updated = 0;
    void InvalidatePageRect(const KxRect&) override { ++invalidated; }
    void Update(int, int) override { ++updated; }
  } view;
  // Paints a rectangle of the page, as a layer's pixel change does.
  struct RectItem : PKDoItem {
    int Apply(PKEditContext* context) {
      // Joined to what the context already holds, not assigned, so that rectangles reported by
      // other items in the same group are kept.
      context->changedRect.UnionRect(context->changedRect, KxRect(10, 10, 50, 50));
      context->invalidate = 1;
      return 1;
    }
    int Undo(PKEditContext* context) override { return Apply(context); }
    int Redo(PKEditContext* context) override { return Apply(context); }
  };
  PKPageWindowBase window(doc.get(), &view);
  view.SyncLayerArray();
  PKLayer* layer = AddRaster();
  auto group = std::make_unique<PKDoItemMulti>();
  group->AddChild(CreateLayerAddedItem(doc.get(), layer, nullptr));
  group->AddChild(new RectItem);
  // The undo manager takes over the group, hence the release. The test must not delete the group
  // or its children.
  doc->GetUndoManager()->AddItem(group.release(), nullptr);

  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_FALSE(doc->GetLayers().Contains(layer));
  EXPECT_GT(view.updated, 0);
  EXPECT_EQ(view.invalidated, 0);
  // Later updates are measured against this value, so the test does not depend on how many updates
  // one undo makes.
  const int updates = view.updated;
  ASSERT_EQ(doc->Redo(), 1);
  // Counts by type instead of looking for the old pointer, so the check holds whether redo brings
  // back the same object or a new one.
  ASSERT_EQ(doc->GetLayers().CountByType(kLayerRaster), 1);
  EXPECT_GT(view.updated, updates);
  EXPECT_EQ(view.invalidated, 0) << "the redone layer is not drawn: only the changed rectangle was repainted";

  // A rectangle alone repaints only the rectangle.
  doc->GetUndoManager()->AddItem(new RectItem, nullptr);
  ASSERT_EQ(doc->Undo(), 1);
  // The counter was still 0 after the group, so this 1 belongs to the single rectangle.
  EXPECT_EQ(view.invalidated, 1);
}

TEST_F(PageTest, StoryInformationTextsAreFoundByKind) {
  EXPECT_EQ(doc->HasPageNumberText(), 0);
  auto* text = static_cast<PKTextLayer*>(doc->AddLayer(0, 0, 1, 0.0, nullptr, kLayerText, -1));
  doc->GetLayers().InsertLayer(text, 1, -1);
  // Kinds 1, 4 and 8 belong to the first group, 2 and 6 to page numbers, 3 and 7 to page sequence,
  // and 0 to none of them. No kind in the table answers to two lookups.
  struct Case {
    int kind, infoAorD, number, sequence;
  } cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {4, 1, 0, 0}, {8, 1, 0, 0}, {2, 0, 1, 0},
               {6, 0, 1, 0}, {3, 0, 0, 1}, {7, 0, 0, 1}};
  for (const Case& c : cases) {
    // The same inserted layer is given each kind in turn, so the lookups must read the kind at the
    // time of the call.
    text->SetTextKind(c.kind);
    EXPECT_EQ(doc->HasInfoTextAorD(), c.infoAorD) << c.kind;
    EXPECT_EQ(doc->HasPageNumberText(), c.number) << c.kind;
    EXPECT_EQ(doc->HasPageSequenceText(), c.sequence) << c.kind;
  }
}

TEST_F(PageTest, BalloonLinksAreFlaggedWhenDuplicatedOrDangling) {
  // The array owns the balloon once it is inserted. The returned pointer is for changing its id
  // and flag later, while it is still in the array.
  auto addBalloon = [&](PKLayerArray& into, int id, int flag) {
    auto* b = static_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, doc->GetPageInfo()));
    b->SetLinkId(id);
    b->SetLinkFlag(flag);
    into.InsertLayer(b, 1, -1);
    return b;
  };
  doc->CheckBalloonLinks();
  EXPECT_EQ(doc->GetBalloonLinkFlag(), 0);
  addBalloon(doc->GetLayers(), 1, 1);
  PKLayer* group = CreateLayer(kLayerGroup, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(group, 1, -1);
  // Id 1 now appears once with flag 1 and once with flag 0. That is a complete pair, although one
  // half lies inside a group.
  PKTextGroupLayer* nested = addBalloon(*group->GetChildArray(), 1, 0);  // found inside the group
  doc->CheckBalloonLinks();
  EXPECT_EQ(doc->GetBalloonLinkFlag(), 0);
  nested->SetLinkFlag(1);  // same id and flag twice
  doc->CheckBalloonLinks();
  EXPECT_EQ(doc->GetBalloonLinkFlag(), 1);
  nested->SetLinkFlag(0);
  // The pair is broken: id 1 has flag 1, while id 2 has just a balloon with flag 0 and no partner
  // that carries the flag.
  nested->SetLinkId(2);  // id 2 carried by no balloon with a flag
  doc->CheckBalloonLinks();
  EXPECT_EQ(doc->GetBalloonLinkFlag(), 1);
}

}  // namespace

namespace {

TEST_F(PageTest, DeferredLayerImageLoadsOnDemandAndStaysDeferredOnFailure) {
  pktest::ScratchFolder scratch("pagedefer", "/tmp");
  const std::string folder = scratch.Path();
  ASSERT_FALSE(folder.empty());
  KxFilePath path((folder + "/0001.qrl").c_str());
  {
    // The inner scope destroys the source layer after saving, so the image checked later has to
    // come from the file.
    std::unique_ptr<PKLayer> source(doc->AddLayer(300, 200, 8, 600.0, "ink", 1, -1));
    source->GetImage()->RectFill(KxRect(10, 10, 20, 20), 0, 0xFF000000u);
    source->OnSaveDocument(&path);
  }
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()));
  // Must be set before OnOpenDocument, which then takes over the path but leaves the image unread.
  layer->SetSkipImage(1);
  layer->OnOpenDocument(path);
  EXPECT_EQ(layer->GetImage(), nullptr);
  EXPECT_EQ(PKPageDocument::IsLayerImageDeferred(layer.get()), 1);

  // A file that went away: the layer stays deferred.
  KxFilePath moved((folder + "/moved.qrl").c_str());
  ASSERT_EQ(std::rename(path.GetPathString().GetStr(), moved.GetPathString().GetStr()), 0);
  // A failed load reports by exception and leaves the layer's state alone, so the same layer can
  // be loaded again once the file is back.
  EXPECT_THROW(doc->LoadDeferredLayerImage(layer.get()), KxException);
  EXPECT_EQ(PKPageDocument::IsLayerImageDeferred(layer.get()), 1);

  ASSERT_EQ(std::rename(moved.GetPathString().GetStr(), path.GetPathString().GetStr()), 0);
  doc->LoadDeferredLayerImage(layer.get());
  EXPECT_EQ(PKPageDocument::IsLayerImageDeferred(layer.get()), 0);
  ASSERT_NE(layer->GetImage(), nullptr);
  EXPECT_EQ(layer->GetImage()->GetWidth(), 300);
  KxFilePath kept;
  layer->GetDocumentFilePath(kept);
  EXPECT_TRUE(kept == path);
  // The pixels are read under this lock. It is declared after the layer and so is released before
  // the layer and its image are destroyed.
  KxVOffscreenAutoLock lock(layer->GetImage(), 0);
  // (15, 15) lies inside the rectangle filled from 10 to 20, and (100, 100) lies outside it.
  layer->GetImage()->MoveCursor(15, 15);
  const uint32_t inked = layer->GetImage()->GetColor();
  layer->GetImage()->MoveCursor(100, 100);
  EXPECT_NE(inked, layer->GetImage()->GetColor());  // the saved ink came back
}

}  // namespace

namespace {

// Paints seen while the page pumps, with the page window's paint flag at that moment.
std::vector<int>* g_paintFlags = nullptr;
// Globals, because the window procedure gets no pointer to the test. It reads this one whenever
// g_paintFlags is set, so both must be in place before messages are pumped.
PKPageWindowBase* g_pumpedWindow = nullptr;

LRESULT FlagPainter(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    if (g_paintFlags) g_paintFlags->push_back(g_pumpedWindow->paintFlag);
    PAINTSTRUCT ps;
    // BeginPaint validates the update region. Without it the system would go on producing WM_PAINT
    // for this window and the pump could keep finding work.
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

TEST_F(PageTest, PaintMessagesArePumpedWithThePaintFlagCleared) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = FlagPainter;
  wc.lpszClassName = "PageTestPainter";
  RegisterClassExA(&wc);
  // WS_VISIBLE matters: a visible new window has an update region, and that produces the paint
  // message the test waits for.
  HWND h = CreateWindowExA(0, "PageTestPainter", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  ASSERT_TRUE(h);
  Window& w = Show();
  std::vector<int> flags;
  g_paintFlags = &flags;
  g_pumpedWindow = w.window.get();
  doc->PumpPaintMessages();
  // One paint arrived, and it saw the page window's flag at 0. The flag is back at 1 after the
  // pump returns, and the painter has no update region left.
  EXPECT_EQ(flags, std::vector<int>{0});
  EXPECT_EQ(w.window->paintFlag, 1);
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
  // Cleared before the window is destroyed, because the vector is local to this test and a later
  // paint must not write to it.
  g_paintFlags = nullptr;
  DestroyWindow(h);
}

}  // namespace

TEST_F(PageTest, LayersCopiedIntoAnotherPageTakeThatPagesGeometryAndResolution) {
  PKLayer* layer = doc->AddLayer(64, 32, 8, 600.0, nullptr, 1, -1);
  std::unique_ptr<PKLayer> owned(layer);
  PKPageDocument other;
  *other.GetPageInfo() = PKPageInfo(300.0, 600, 800);  // candidates 300 and 150 only
  std::unique_ptr<PKLayer> copy(layer->CloneForDocument(1, other, nullptr, nullptr));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetPageInfo(), other.GetPageInfo());
  // The layer's 600 is no candidate on the target page, so the nearest one, 300, is taken. At that
  // resolution the 64 pixel width alone would be 32 pixels.
  EXPECT_EQ(copy->GetResolution(), 300.0);
  ASSERT_TRUE(copy->GetImage());
  EXPECT_EQ(copy->GetImage()->GetResolution(), 300.0);
  EXPECT_EQ(copy->GetImage()->GetWidth(), 600);  // the canvas grows to the target page
}
