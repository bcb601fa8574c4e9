// The page's undo manager: the count and memory limits, undo, redo and jumps
// through the history, the open drawing change, and what a failing item or
// tool leaves behind.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CommandPageFixture.h"
#include "PKDoMng.h"
#include "PKEditContext.h"
#include "PKGroupLayer.h"
#include "PKPageServices.h"
#include "PKServices.h"
#include "PKUndoLimits.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// Adds items "1".."n" (the newest last) to the manager.
void AddNumbered(PKDoMng& m, Log& log, int first, int last, uint64_t bytes = 0) {
  for (int i = first; i <= last; ++i) m.AddItem(new LogItem(log, std::to_string(i).c_str(), bytes), nullptr);
}

}  // namespace

TEST(PKDoMng, CountLimitDropsExactlyTheOldestAndItsNameBecomesTheLastName) {
  CountApp app(10);
  Log log;
  PKDoMng m;
  m.SetLastName("new page");
  AddNumbered(m, log, 1, 10);
  EXPECT_EQ(m.GetUndoCount(), 10);
  EXPECT_EQ(LastName(m), "new page");
  AddNumbered(m, log, 11, 11);
  EXPECT_EQ(m.GetUndoCount(), 10);
  EXPECT_EQ(Names(m, 0), "11,10,9,8,7,6,5,4,3,2");
  EXPECT_EQ(LastName(m), "1");
  EXPECT_EQ(log.Joined(), "delete 1");
}

TEST(PKDoMng, LoweredCountDropsOneItemPerAddition) {
  CountApp app(10);
  Log log;
  PKDoMng m;
  AddNumbered(m, log, 1, 10);
  app.count = 3;
  AddNumbered(m, log, 11, 11);
  EXPECT_EQ(m.GetUndoCount(), 10);  // nine old ones and the new one
  AddNumbered(m, log, 12, 12);
  EXPECT_EQ(m.GetUndoCount(), 10);
  EXPECT_EQ(Names(m, 0), "12,11,10,9,8,7,6,5,4,3");
}

TEST(PKDoMng, MemoryLimitDropsOldestUntilTheNewItemFits) {
  CountApp app(100);
  Log log;
  PKDoMng m;
  AddNumbered(m, log, 1, 3, 20 * kMiB);  // 60 MiB kept
  AddNumbered(m, log, 4, 4, 20 * kMiB);  // 80 MiB would be over 64: "1" goes
  EXPECT_EQ(Names(m, 0), "4,3,2");
  EXPECT_EQ(LastName(m), "1");
  m.AddItem(new LogItem(log, "4MiB", 4 * kMiB), nullptr);  // exactly 64 MiB: all stay
  EXPECT_EQ(m.GetUndoCount(), 4);
}

TEST(PKDoMng, ItemLargerThanTheBudgetIsKeptAlone) {
  CountApp app(10);
  Log log;
  PKDoMng m;
  AddNumbered(m, log, 1, 3, kMiB);
  m.AddItem(new LogItem(log, "huge", static_cast<uint64_t>(PKUndoLimits::kMemoryLimit) + 1), nullptr);
  EXPECT_EQ(Names(m, 0), "huge");
  EXPECT_EQ(LastName(m), "3");
  // The next change makes room by dropping the huge one.
  AddNumbered(m, log, 5, 5, kMiB);
  EXPECT_EQ(Names(m, 0), "5");
}

TEST(PKDoMng, UndoRedoMoveItemsAndAdditionClearsRedo) {
  CountApp app(10);
  Log log;
  PKDoMng m;
  EXPECT_EQ(m.Undo(nullptr), 0);
  EXPECT_EQ(m.Redo(nullptr), 0);
  AddNumbered(m, log, 1, 3);
  EXPECT_EQ(m.Undo(nullptr), 1);
  EXPECT_EQ(m.Undo(nullptr), 1);
  EXPECT_EQ(Names(m, 0), "1");
  EXPECT_EQ(Names(m, 1), "2,3");
  EXPECT_EQ(m.Redo(nullptr), 1);
  EXPECT_EQ(Names(m, 1), "3");
  AddNumbered(m, log, 4, 4);
  EXPECT_EQ(m.GetRedoCount(), 0);
  EXPECT_EQ(log.Joined(), "undo 3,undo 2,redo 2,delete 3");
}

TEST(PKDoMng, ItemThatCannotFindItsLayerStillMoves) {
  CountApp app(10);
  Log log;
  PKDoMng m;
  m.AddItem(new LogItem(log, "gone", 0, 0), nullptr);
  EXPECT_EQ(m.Undo(nullptr), 0);
  EXPECT_EQ(m.GetUndoCount(), 0);
  EXPECT_EQ(m.GetRedoCount(), 1);
}

TEST(PKDoMng, UndoToJumpsThroughTheHistory) {
  CountApp app(10);
  Log log;
  PKDoMng m;
  AddNumbered(m, log, 1, 4);
  PKDoItem* newest = m.GetUndoItem(0);
  PKDoItem* second = m.GetUndoItem(2);
  EXPECT_EQ(m.UndoTo(nullptr, newest), 1);  // the state after the newest: nothing to do
  EXPECT_EQ(m.GetRedoCount(), 0);

  EXPECT_EQ(m.UndoTo(nullptr, second), 1);  // undoes "4" and "3"; "2" stays done
  EXPECT_EQ(Names(m, 0), "2,1");
  EXPECT_EQ(Names(m, 1), "3,4");

  EXPECT_EQ(m.UndoTo(nullptr, nullptr), 1);  // every kept change
  EXPECT_EQ(m.GetUndoCount(), 0);
  EXPECT_EQ(Names(m, 1), "1,2,3,4");

  // Redo after the jump: the most recently undone is one redo away...
  EXPECT_EQ(m.UndoTo(nullptr, m.GetRedoItem(0)), 1);
  EXPECT_EQ(Names(m, 0), "1");
  // ...and a later one takes every change up to and including it.
  EXPECT_EQ(m.UndoTo(nullptr, m.GetRedoItem(2)), 1);
  EXPECT_EQ(Names(m, 0), "4,3,2,1");
  EXPECT_EQ(m.IsBusy(), 0);

  LogItem stranger(log, "stranger");
  EXPECT_EQ(m.UndoTo(nullptr, &stranger), 0);
  EXPECT_EQ(m.GetUndoCount(), 4);
  EXPECT_EQ(m.GetRedoCount(), 0);
}

TEST(PKDoMng, OpenStrokeIsRecordedBelowTheCommandThatEndsIt) {
  CountApp app(10);
  Log log;
  PKDoMng m;
  auto* tool = new OpenStrokeTool(m, new LogItem(log, "stroke"));
  std::unique_ptr<OpenStrokeTool> owned(tool);
  m.SetPendingDraw(tool);
  EXPECT_EQ(m.FinishPendingDraw(0), 0);  // the tool may keep its stroke open
  m.AddItem(new LogItem(log, "command"), nullptr);
  EXPECT_EQ(Names(m, 0), "command,stroke");
  EXPECT_EQ(m.FinishPendingDraw(1), 0);  // forgotten once it closed
  m.Undo(nullptr);
  m.Undo(nullptr);
  EXPECT_EQ(log.Joined(), "undo command,undo stroke");
}

TEST(PKDoMng, AdditionThatFailsLeavesBothListsAsTheyWere) {
  CountApp app(3);
  Log log;
  PKDoMng m;
  AddNumbered(m, log, 1, 3);
  m.Undo(nullptr);
  OpenStrokeTool tool(m, nullptr);
  tool.failClosing = 1;
  m.SetPendingDraw(&tool);
  log.events.clear();
  EXPECT_THROW(m.AddItem(new LogItem(log, "lost"), nullptr), std::runtime_error);
  // Reported, not half recorded: the item is gone, nothing was dropped by a
  // limit and the undone change can still be redone.
  EXPECT_EQ(log.Joined(), "delete lost");
  EXPECT_EQ(Names(m, 0), "2,1");
  EXPECT_EQ(Names(m, 1), "3");
  tool.failClosing = 0;
  m.SetPendingDraw(nullptr);
}

TEST(PKDoMng, ItemWhoseUndoThrowsStaysInTheUndoListOnly) {
  CountApp app(10);
  Log log;
  PKDoMng m;
  AddNumbered(m, log, 1, 2);
  auto* failing = new LogItem(log, "failing");
  failing->throwOnUndo = 1;
  m.AddItem(failing, nullptr);
  EXPECT_THROW(m.Undo(nullptr), std::runtime_error);
  EXPECT_EQ(Names(m, 0), "failing,2,1");
  EXPECT_EQ(m.GetRedoCount(), 0);
  // A jump that meets it stops there, no longer busy.
  EXPECT_THROW(m.UndoTo(nullptr, nullptr), std::runtime_error);
  EXPECT_EQ(m.IsBusy(), 0);
  EXPECT_EQ(m.GetUndoCount() + m.GetRedoCount(), 3);
}

// Before an item is undone or redone, the window where its change was made
// comes to the front: the page's own window, or the frame window of its panel.
TEST(PKDoMng, UndoAndRedoBringTheChangesWindowForward) {
  CountApp app(10);
  Log log;
  cmdtest::CommandPage page, other;
  PKLayer* panel = CreateLayer(kLayerPanel, -1, page.doc->GetPageInfo());
  page.doc->GetLayers().InsertLayer(panel, 1, 0);
  page.Show();
  PKPageWindowBase frame(page.doc.get(), nullptr);
  frame.frameLayer = panel;
  other.Show();
  page.window->iconic = 1;
  PKDoMng m;
  LogItem* inFrame = new LogItem(log, "frame");
  m.AddItem(new LogItem(log, "page"), nullptr);
  m.AddItem(inFrame, nullptr);
  inFrame->SetWindowLayerId(panel->GetId());
  PKEditContext context;
  context.document = page.doc.get();

  ASSERT_EQ(PKPageWindowBase::GetFirst(), other.window.get());
  EXPECT_EQ(m.Undo(&context), 1);
  EXPECT_EQ(PKPageWindowBase::GetFirst(), &frame);
  EXPECT_EQ(m.Undo(&context), 1);
  EXPECT_EQ(PKPageWindowBase::GetFirst(), page.window.get());
  EXPECT_EQ(page.window->iconic, 0);  // restored
  other.window->Activate(1);
  EXPECT_EQ(m.Redo(&context), 1);
  EXPECT_EQ(PKPageWindowBase::GetFirst(), page.window.get());

  // A layer that is gone, or no page: nothing moves, the item still runs.
  inFrame->SetWindowLayerId(987654);
  other.window->Activate(1);
  EXPECT_EQ(m.Redo(&context), 1);
  EXPECT_EQ(PKPageWindowBase::GetFirst(), other.window.get());
  EXPECT_EQ(log.Joined(), "undo frame,undo page,redo page,redo frame");
}

namespace {
struct CountingPanel : PKGroupLayer {
  int RebuildImage() override { return ++rebuilt, 1; }
  int rebuilt = 0;
};
struct TabletServices : PKPageServices {
  void UpdateDigitizingMode() override { ++updates; }
  int updates = 0;
};
}  // namespace

// An undo or redo in a page's window shows a panel opened there again from
// its changed members, and the tablet digitizes for the selected tool again.
TEST(PKDoMng, UndoShowsAChangedOpenedPanelAndSetsTheTabletMode) {
  CountApp app(10);
  Log log;
  TabletServices services;
  PKServicesScope scope{pkServicesChanged([&](PKServices& s) { s.pageServices = &services; })};
  cmdtest::CommandPage page;
  page.Show();
  CountingPanel panel;
  page.window->frameLayer = &panel;  // the first view has the panel open
  PKDoMng m;
  m.AddItem(new LogItem(log, "a"), nullptr);
  m.AddItem(new LogItem(log, "b"), nullptr);
  PKEditContext context;
  context.document = page.doc.get();
  EXPECT_EQ(m.Undo(&context), 1);
  EXPECT_EQ(panel.rebuilt, 0);  // nothing of it changed
  EXPECT_EQ(services.updates, 1);
  panel.PushModify();
  EXPECT_EQ(m.Undo(&context), 1);
  EXPECT_EQ(panel.rebuilt, 1);
  EXPECT_EQ(m.Redo(&context), 1);
  EXPECT_EQ(services.updates, 3);
  page.window->frameLayer = nullptr;
}
