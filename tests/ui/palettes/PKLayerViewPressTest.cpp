// A press in the layer palette's list over a list of fixed rows: header rows
// with their buttons and one layer row per category, the pointer and the keys
// scripted, the page windows those of a real page.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "../../document/PageTestSupport.h"
#include "PKBitmapLayerBackup.h"
#include "PKFolderLayer.h"
#include "PKLayerView.h"

namespace {

using namespace PKTOOL;
using pagetest::PageTest;
using Hit = PKLayerView::LayerViewHit;

// Each category takes 40 pixels: its header row (20 high) with six buttons of
// 16 pixels every 20 from x = 0, then its layer row with the visibility mark
// at 0-16, the selection mark at 16-32 and the open mark at 40-56.
constexpr uint32_t kButtons[] = {PKLayerView::kShowButton,          PKLayerView::kNewLayerButton,
                                 PKLayerView::kSelectionToLayerButton, PKLayerView::kLayerToSelectionButton,
                                 PKLayerView::kQuickMaskButton,      PKLayerView::kExclusionButton};

// Returns the middle of a button. With kLayerToSelectionButton, index 3, in category 2 it gives
// (68, 90), which HitTest maps back: 90 / 40 is category 2, and 68 / 20 is button 3. A value that
// is not in the table, such as 0, falls through to the bare header.
KxPoint ButtonAt(int category, uint32_t button) {
  for (int i = 0; i < 6; ++i)
    if (kButtons[i] == button) return KxPoint(i * 20 + 8, category * 40 + 10);
  return KxPoint(300, category * 40 + 10);  // the header outside its buttons
}
// The default x of 150 lies right of the three marks, so the press counts as one on the row
// itself. Tests pass 5, 20 or 45 to land on the visibility, selection or open mark.
KxPoint RowAt(int category, int x = 150) { return KxPoint(x, category * 40 + 30); }

// Stands in for the window, the pointer and the page commands. Most overrides only record their
// call, so SelectRow does not mark a layer as selected and ToggleCategory does not change the
// list.
struct FakeList : PKLayerView {
  PKPageDocument* page = nullptr;
  PKPageEditViewBase* view = nullptr;
  PKLayer* layers[kCategories] = {};
  int counts[kCategories] = {};
  int listEmpty = 0, rebuilt = 0;
  std::deque<KxPoint> held;  // pointer positions polled while the button is down
  // The last point taken from held. It is still reported once held is empty, so a position read
  // after the release gives the release point. Press does not reset it.
  KxPoint last{0, 0};
  std::set<int> keys;
  int releaseQueued = 0;

  std::vector<int> menuCommands, commands, toggled, markPresses, pressedDrawn;
  std::vector<Hit> selected;
  std::vector<KxPoint> drags;
  int repaints = 0, feedbacks = 0, failures = 0;

  int IsLayerListEmpty() override { return listEmpty; }
  // Clears listEmpty as a real rebuild would, so a later check finds a filled list.
  void RebuildLayerList() override {
    ++rebuilt;
    listEmpty = 0;
  }
  // On a miss it returns 0 and leaves hit untouched. Otherwise it fills in the category, the row
  // rectangle and the part bits under the point.
  int HitTest(int x, int y, Hit* hit) override {
    if (x < 0 || x >= 400 || y < 0 || y >= kCategories * 40) return 0;
    hit->category = y / 40;
    hit->position = 0;
    const int top = hit->category * 40;
    if (y < top + 20) {
      hit->parts = kHeader;
      hit->row = KxRect(0, top, 400, top + 20);
      // The remainder test leaves a gap of 4 pixels after each button: x = 58 gives 18 and hits
      // none. The test x / 20 < 6 keeps the index inside kButtons, so x = 300 is plain header.
      if (x % 20 < 16 && x / 20 < 6) hit->parts |= kButtons[x / 20];
      return 1;
    }
    hit->row = KxRect(0, top + 20, 400, top + 40);
    // The open mark has no bit here. A press at x = 45 reports no parts, and the view has to
    // compare the point with GetOpenMarkRect.
    hit->parts = x < 16 ? uint32_t(kVisibilityMark) : x < 32 ? uint32_t(kSelectionMark) : 0u;
    return 1;
  }
  void ToggleCategory(int category) override { toggled.push_back(category); }
  int CountCategoryLayers(int category) override { return counts[category]; }
  PKLayer* GetCategoryLayer(int category, int) override { return layers[category]; }
  void PressRowMark(int, int, uint32_t parts) override { markPresses.push_back(static_cast<int>(parts)); }
  // Gives a rectangle for a plain layer too, so the view itself must decide from the layer whether
  // there is a mark to press.
  KxRect GetOpenMarkRect(const KxRect& row, PKLayer*) override {
    return KxRect(row.left + 40, row.top, row.left + 56, row.bottom);
  }
  void SelectRow(const Hit& hit) override { selected.push_back(hit); }
  void Repaint() override { ++repaints; }
  void DragRows(int x, int y) override { drags.push_back(KxPoint(x, y)); }
  // Begin and End move one counter up and down, so 0 after a press means that they were called
  // equally often.
  void BeginButtonFeedback() override { ++feedbacks; }
  void EndButtonFeedback() override { --feedbacks; }
  void DrawHeaderButton(int, uint32_t, int pressed) override { pressedDrawn.push_back(pressed); }
  PKPageDocument* GetActivePageDocument() override { return page; }
  PKPageEditViewBase* GetActivePageView() override { return view; }
  PKPageEditViewBase* GetTopPageView() override { return view; }
  void RunPageMenuCommand(int id) override { menuCommands.push_back(id); }
  void RunPageCommand(int number) override { commands.push_back(number); }
  // The button counts as down while scripted points remain. GetPointerPos uses up one point per
  // call, so a path of two points gives two polls and then the release.
  int IsPrimaryButtonDown() override { return held.empty() ? 0 : 1; }
  KxPoint GetPointerPos() override {
    if (!held.empty()) {
      last = held.front();
      held.pop_front();
    }
    return last;
  }
  int IsKeyDown(int vk) override { return keys.count(vk) ? 1 : 0; }
  // With releaseQueued set, the points not yet polled are dropped and nonzero is returned, as if
  // the release had been found among the messages.
  int DispatchWaitingMessages() override {
    if (releaseQueued) held.clear();
    return releaseQueued;
  }
  void ShowFailure() override { ++failures; }

  // A press at p, the pointer then held at each point of path and released.
  void Press(KxPoint p, std::vector<KxPoint> path, int doubleClick = 0) {
    // The path must be in place before OnButtonPress, which follows the pointer until the release
    // within this one call. The records can be read as soon as it returns.
    held.assign(path.begin(), path.end());
    OnButtonPress(p.x, p.y, doubleClick);
  }
};

class LayerViewPress : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    window = &Show();
    list.page = doc.get();
    list.view = &window->view;
    // A count of 0 would make a category look empty, and its show button would then do nothing.
    for (int c = 0; c < PKLayerView::kCategories; ++c) list.counts[c] = 1;
  }
  pagetest::Window* window = nullptr;
  FakeList list;
};

TEST_F(LayerViewPress, HeaderButtonsRunTheirActionWhenReleasedOverThemselves) {
  AddSelectionLayer(KxRect(10, 10, 50, 50));  // a visible selection layer: the selection buttons can run
  SizeSelection();
  // Gives the selection-to-layer case something to work on. Without a selection that button is
  // unavailable, as UnavailableButtonsAreNeverFollowed checks.
  Select(KxRect(100, 100, 200, 200));
  struct Case {
    const char* what;
    int category;
    uint32_t button;
    std::vector<KxPoint> path;
    std::set<int> keys;
    std::vector<int> menuCommands;
    std::vector<int> toggled;
  };
  const KxPoint newImage = ButtonAt(PKLayerView::kImage, PKLayerView::kNewLayerButton);
  // The press point comes from category and button, and the last point of path is where the button
  // is released. Releasing at (28, 50) after a press at (28, 10) hits the same button bit in
  // category 1, so a match needs both the button and the category.
  const Case cases[] = {
      {"show or hide", 2, PKLayerView::kShowButton, {ButtonAt(2, PKLayerView::kShowButton)}, {}, {}, {2}},
      {"new image layer", 0, PKLayerView::kNewLayerButton, {newImage}, {}, {869}, {}},
      {"new selection layer", 2, PKLayerView::kNewLayerButton, {ButtonAt(2, PKLayerView::kNewLayerButton)}, {}, {871}, {}},
      {"new guide layer", 4, PKLayerView::kNewLayerButton, {ButtonAt(4, PKLayerView::kNewLayerButton)}, {}, {873}, {}},
      {"template has no new layer", 5, PKLayerView::kNewLayerButton, {ButtonAt(5, PKLayerView::kNewLayerButton)}, {}, {}, {}},
      {"released outside", 0, PKLayerView::kNewLayerButton, {newImage, KxPoint(390, 10)}, {}, {}, {}},
      {"released on the same button of another category", 0, PKLayerView::kNewLayerButton,
       {newImage, ButtonAt(1, PKLayerView::kNewLayerButton)}, {}, {}, {}},
      {"moved away and back", 0, PKLayerView::kNewLayerButton, {newImage, KxPoint(390, 10), newImage}, {}, {869}, {}},
      {"selection to layer", 2, PKLayerView::kSelectionToLayerButton,
       {ButtonAt(2, PKLayerView::kSelectionToLayerButton)}, {}, {33006}, {}},
      {"layer to selection", 2, PKLayerView::kLayerToSelectionButton,
       {ButtonAt(2, PKLayerView::kLayerToSelectionButton)}, {}, {33007}, {}},
      {"layer to selection with Shift adds", 2, PKLayerView::kLayerToSelectionButton,
       {ButtonAt(2, PKLayerView::kLayerToSelectionButton)}, {VK_SHIFT}, {33008}, {}},
      {"layer to selection with Alt subtracts", 2, PKLayerView::kLayerToSelectionButton,
       {ButtonAt(2, PKLayerView::kLayerToSelectionButton)}, {VK_MENU}, {33009}, {}},
      {"layer to selection with both adds", 2, PKLayerView::kLayerToSelectionButton,
       {ButtonAt(2, PKLayerView::kLayerToSelectionButton)}, {VK_SHIFT, VK_MENU}, {33008}, {}},
      {"quick mask", 2, PKLayerView::kQuickMaskButton, {ButtonAt(2, PKLayerView::kQuickMaskButton)}, {}, {875}, {}},
      {"exclusion mode", 2, PKLayerView::kExclusionButton, {ButtonAt(2, PKLayerView::kExclusionButton)}, {}, {877}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new list per case keeps the records, the keys and the last pointer position of one case
    // out of the next. Its counts start at 0 and have to be filled again, since SetUp fills only
    // the fixture's list.
    FakeList fresh;
    fresh.page = list.page;
    fresh.view = list.view;
    for (int& n : fresh.counts) n = 1;
    fresh.keys = c.keys;
    fresh.Press(ButtonAt(c.category, c.button), c.path);
    EXPECT_EQ(fresh.menuCommands, c.menuCommands);
    EXPECT_EQ(fresh.toggled, c.toggled);
    EXPECT_TRUE(fresh.selected.empty());
    EXPECT_EQ(fresh.feedbacks, 0);  // the surface is given back
    EXPECT_EQ(fresh.failures, 0);
  }
}

TEST_F(LayerViewPress, TheButtonIsDrawnPressedOnlyWhileThePointerIsOverIt) {
  const KxPoint b = ButtonAt(0, PKLayerView::kNewLayerButton);
  // A repeated position is not drawn again.
  list.Press(b, {b, b, KxPoint(b.x + 30, b.y), KxPoint(b.x + 30, b.y), b});
  // The button is at x = 28. The first b draws it pressed and the second draws nothing. At x = 58
  // the pointer is in the gap before the fourth button, so it is drawn released once, and the
  // return to b draws it pressed again.
  EXPECT_EQ(list.pressedDrawn, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(list.menuCommands, std::vector<int>{869});
}

TEST_F(LayerViewPress, UnavailableButtonsAreNeverFollowed) {
  // Nothing selected, no selection layer, the page not framed.
  struct Case {
    const char* what;
    int category;
    uint32_t button;
  };
  const Case cases[] = {
      {"selection to layer without a selection", 2, PKLayerView::kSelectionToLayerButton},
      {"layer to selection without a visible selection layer", 2, PKLayerView::kLayerToSelectionButton},
      {"exclusion mode without selection layers", 2, PKLayerView::kExclusionButton},
      {"new mask layer on a page not opened on a panel", 1, PKLayerView::kNewLayerButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.menuCommands.clear();
    list.pressedDrawn.clear();
    // The query and the press are both checked, so the two cannot drift apart. The path ends on
    // the button itself, where an available button would run its command.
    EXPECT_EQ(list.IsHeaderButtonAvailable(c.category, c.button), 0);
    const KxPoint p = ButtonAt(c.category, c.button);
    list.Press(p, {p});
    EXPECT_TRUE(list.menuCommands.empty());
    EXPECT_TRUE(list.pressedDrawn.empty());
  }
  // The show button of an empty category.
  list.counts[3] = 0;
  const KxPoint show = ButtonAt(3, PKLayerView::kShowButton);
  list.Press(show, {show});
  EXPECT_TRUE(list.toggled.empty());

  // Quick mask mode takes the new-layer buttons away.
  doc->SetQuickMaskState(1);
  // Makes sure the mode is really on, so that the refusal below is due to it. Outside the mode the
  // same button runs 869.
  ASSERT_EQ(doc->IsQuickMaskMode(), 1);
  EXPECT_EQ(list.IsHeaderButtonAvailable(0, PKLayerView::kNewLayerButton), 0);
  const KxPoint image = ButtonAt(0, PKLayerView::kNewLayerButton);
  list.Press(image, {image});
  EXPECT_TRUE(list.menuCommands.empty());
}

TEST_F(LayerViewPress, ANewMaskLayerOnlyForAPanelWindowWithoutOne) {
  PKLayer* frame = CreateLayer(kLayerPanel, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(frame, 1, -1);
  // Replaces the view from SetUp with one opened on the panel. The mask button depends on that
  // opened frame, and on the plain page window it is unavailable.
  list.view = &Show(frame).view;
  ASSERT_EQ(list.view->GetOpenedFrame(), frame);
  const KxPoint mask = ButtonAt(PKLayerView::kMask, PKLayerView::kNewLayerButton);
  list.Press(mask, {mask});
  EXPECT_EQ(list.menuCommands, std::vector<int>{870});

  PKLayer* existing = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerMask, -1);
  // Once the mask is among the panel's children, the same press that ran 870 runs nothing.
  frame->GetChildArray()->InsertLayer(existing, 1, -1);
  list.menuCommands.clear();
  list.Press(mask, {mask});
  EXPECT_TRUE(list.menuCommands.empty());
}

TEST_F(LayerViewPress, ExclusionModeAlsoUpdatesThePagesViews) {
  AddSelectionLayer(KxRect(10, 10, 50, 50));
  ASSERT_EQ(doc->CanUseSelectionLayers(), 1);
  // Setting up the page may already have sent updates, so only the increase is compared.
  const int updates = services.Count("update");
  const KxPoint p = ButtonAt(2, PKLayerView::kExclusionButton);
  list.Press(p, {p});
  EXPECT_EQ(list.menuCommands, std::vector<int>{877});
  EXPECT_EQ(services.Count("update"), updates + 1);
  EXPECT_EQ(services.calls.back().flag, 0);  // no full invalidation
}

TEST_F(LayerViewPress, ADoubleClickOnAHeaderOutsideItsButtonsShowsOrHidesOnlyACategoryWithLayers) {
  list.counts[1] = 0;
  // Button 0 is in no table entry, so these presses land at x = 300. The first is a double click
  // on a category with layers, the second on an empty category, and the third is a single click,
  // so only category 0 toggles.
  list.Press(ButtonAt(0, 0), {}, 1);
  list.Press(ButtonAt(1, 0), {}, 1);
  list.Press(ButtonAt(2, 0), {}, 0);
  EXPECT_EQ(list.toggled, std::vector<int>{0});
}

TEST_F(LayerViewPress, AnEmptyListIsRebuiltAndAMissIsNothing) {
  list.listEmpty = 1;
  // x = 500 lies beyond the width of 400. The list is rebuilt although the press then hits
  // nothing.
  list.Press(KxPoint(500, 500), {});
  EXPECT_EQ(list.rebuilt, 1);
  EXPECT_TRUE(list.selected.empty() && list.menuCommands.empty() && list.toggled.empty());
}

TEST_F(LayerViewPress, ARowPressSelectsOrDragsByHowFarThePointerMoves) {
  PKLayer* layer = AddRaster();
  list.layers[0] = layer;
  const KxPoint p = RowAt(0);
  struct Case {
    KxPoint to;
    bool drags;
  };
  // The limits are not symmetric: +9 and -10 still count as a click, while +10 and -11 start a
  // drag. This is how a rectangle from p - 10 to p + 10 behaves when its right and bottom edges
  // are excluded.
  const Case cases[] = {
      {KxPoint(p.x + 9, p.y + 9), false},  {KxPoint(p.x - 10, p.y - 10), false}, {KxPoint(p.x + 10, p.y), true},
      {KxPoint(p.x, p.y + 10), true},      {KxPoint(p.x - 11, p.y), true},       {KxPoint(p.x, p.y - 11), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.x - p.x);
    SCOPED_TRACE(c.to.y - p.y);
    // The row must be unselected at each press, because a selected one waits for the release
    // before it changes the selection.
    layer->SetSelected(0);
    list.selected.clear();
    list.drags.clear();
    list.Press(p, {p, c.to, p});
    // An unselected row is selected at the press, dragged or not.
    ASSERT_EQ(list.selected.size(), 1u);
    EXPECT_EQ(list.selected[0].category, 0);
    EXPECT_EQ(list.drags.size(), c.drags ? 1u : 0u);
    // The expected point is p, where the press began and the path ends, and not c.to, where the
    // pointer crossed the limit.
    if (c.drags) { EXPECT_EQ(list.drags[0], p); }
  }
}

TEST_F(LayerViewPress, ASelectedRowChangesTheSelectionOnlyAtAReleaseWithoutADrag) {
  PKLayer* layer = AddRaster();
  layer->SetSelected(1);
  list.layers[0] = layer;
  const KxPoint p = RowAt(0);
  // Moving 30 pixels starts a drag and leaves the selection alone. The 3 pixels of the second
  // press stay inside the limit, so the release selects the row.
  list.Press(p, {p, KxPoint(p.x + 30, p.y)});
  EXPECT_TRUE(list.selected.empty());  // the multi-selection is dragged
  EXPECT_EQ(list.drags.size(), 1u);
  list.drags.clear();
  list.Press(p, {p, KxPoint(p.x + 3, p.y)});
  EXPECT_EQ(list.selected.size(), 1u);
  EXPECT_TRUE(list.drags.empty());
}

TEST_F(LayerViewPress, AReleaseAmongTheWaitingMessagesEndsThePressWithoutADrag) {
  PKLayer* layer = AddRaster();
  list.layers[0] = layer;
  // The path below lies 50 pixels away and would start a drag if it were polled. The queued
  // release drops it first, leaving only the selection made at the press.
  list.releaseQueued = 1;
  const KxPoint p = RowAt(0);
  list.Press(p, {KxPoint(p.x + 50, p.y)});
  EXPECT_EQ(list.selected.size(), 1u);
  EXPECT_EQ(list.repaints, 1);
  EXPECT_TRUE(list.drags.empty());
}

TEST_F(LayerViewPress, MarksDoubleClicksAndTheLayerSettings) {
  PKLayer* layer = AddRaster();
  list.layers[0] = layer;
  list.Press(RowAt(0, 5), {});
  list.Press(RowAt(0, 20), {});
  EXPECT_EQ(list.markPresses, (std::vector<int>{PKLayerView::kVisibilityMark, PKLayerView::kSelectionMark}));
  EXPECT_TRUE(list.selected.empty());
  // A double click on the row itself runs command 515 in place of selecting the row.
  list.Press(RowAt(0), {}, 1);
  EXPECT_EQ(list.commands, std::vector<int>{515});
  EXPECT_TRUE(list.selected.empty());
}

TEST_F(LayerViewPress, TheOpenMarkOpensOrClosesTheFolderAndNeverSelectsIt) {
  auto* folder = static_cast<PKFolderLayer*>(CreateLayer(kLayerFolder, 1, doc->GetPageInfo()));
  doc->GetLayers().InsertLayer(folder, 1, -1);
  PKLayer* other = AddRaster();
  window->view.SyncLayerArray();
  // Another layer is made current first, so finding the folder current at the end shows that the
  // press did it.
  window->view.GetLayerArray()->SetCurrentLayerByPointer(other, 0, 0);
  ASSERT_EQ(window->view.GetLayerArray()->GetCurrentLayer(), other);
  list.layers[0] = folder;
  const int open = folder->IsOpen();
  const KxPoint mark = RowAt(0, 45);

  // Released outside the mark: nothing, and no selection either.
  list.Press(mark, {mark, KxPoint(150, mark.y)});
  // The pointer moved 105 pixels, far beyond the drag limit, yet a press that began on the open
  // mark becomes neither a drag nor a selection.
  EXPECT_EQ(folder->IsOpen(), open);
  EXPECT_TRUE(list.selected.empty());
  EXPECT_TRUE(list.drags.empty());

  // Counted after the cancelled press, so the increases below belong to the next press alone. That
  // one is released at x = 50, still inside the mark, which ends at 56.
  const int notified = services.Count("notify"), updates = services.Count("update");
  list.Press(mark, {mark, KxPoint(mark.x + 5, mark.y)});
  EXPECT_EQ(folder->IsOpen(), open ? 0 : 1);
  EXPECT_TRUE(list.selected.empty());
  EXPECT_EQ(window->view.GetLayerArray()->GetCurrentLayer(), folder);
  EXPECT_EQ(doc->GetLayerBackup()->GetLayer(), folder);
  EXPECT_EQ(services.Count("notify"), notified + 1);
  EXPECT_EQ(services.Count("update"), updates + 1);

  // A plain layer has no open mark: the same point is a row press.
  list.layers[0] = other;
  // Unselected, the row is selected as soon as it is pressed, which makes the one recorded
  // selection certain.
  other->SetSelected(0);
  list.Press(mark, {mark});
  EXPECT_EQ(list.selected.size(), 1u);
}

TEST_F(LayerViewPress, AFailureIsShownAndGoesNoFurther) {
  struct Throwing : FakeList {
    // Thrown from inside the button's action, after the release over the button. The press has to
    // catch it and report it through ShowFailure once, with nothing reaching the caller.
    void RunPageMenuCommand(int) override { throw KxException(KXERR_USER_ABORT, 0u); }
  } throwing;
  throwing.page = list.page;
  throwing.view = list.view;
  for (int& n : throwing.counts) n = 1;
  const KxPoint p = ButtonAt(0, PKLayerView::kNewLayerButton);
  EXPECT_NO_THROW(throwing.Press(p, {p}));
  EXPECT_EQ(throwing.failures, 1);
}

}  // namespace
