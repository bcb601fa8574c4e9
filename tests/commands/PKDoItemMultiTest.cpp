// Grouped undo items: the order their children run in, where a failing child
// stops them, the kind and memory they report, and the layers recorded as added.
#include <gtest/gtest.h>

#include <memory>

#include "../document/PageTestSupport.h"
#include "PKDoItemMulti.h"
#include "PKDoMng.h"
#include "PKEditContext.h"
#include "PKLayerUndoItems.h"
#include "UndoTestSupport.h"
#include "win32/codepage.h"

using namespace undotest;

namespace {

// A child that notes the group's flags as it runs.
class FlagItem : public LogItem {
public:
  using LogItem::LogItem;
  // The flags are noted before the base class runs, so they are what the group set for this very
  // step.
  int Undo(PKEditContext* c) override {
    Note(c);
    return LogItem::Undo(c);
  }
  int Redo(PKEditContext* c) override {
    Note(c);
    return LogItem::Redo(c);
  }
  // Two digits are added per run, groupStep then lastStep; an undo followed by a redo gives four.
  std::string flags;

private:
  void Note(PKEditContext* c) { flags += std::to_string(c->groupStep) + std::to_string(c->lastStep); }
};

}  // namespace

TEST(PKDoItemMulti, ChildrenUndoNewestFirstAndRedoInOrderWithTheLastStepMarked) {
  // The log is declared before the group, so it is destroyed after it; children still write a
  // "delete" line to it as they go.
  Log log;
  PKDoItemMulti group;
  FlagItem* a = new FlagItem(log, "a");
  FlagItem* b = new FlagItem(log, "b");
  FlagItem* c = new FlagItem(log, "c");
  group.AddChild(a);
  group.AddChild(b);
  group.AddChild(c);
  PKEditContext context;
  EXPECT_EQ(group.Undo(&context), 1);
  EXPECT_EQ(group.Redo(&context), 1);
  EXPECT_EQ(log.Joined(), "undo c,undo b,undo a,redo a,redo b,redo c");
  // a runs last in the undo (11) and first in the redo (10), hence 1110. c is the mirror image, 10
  // then 11, and b is in the middle both times.
  EXPECT_EQ(a->flags, "1110");  // last step of the undo, not of the redo
  EXPECT_EQ(c->flags, "1011");
  EXPECT_EQ(b->flags, "1010");
}

TEST(PKDoItemMulti, ChildThatFindsNothingStopsTheGroup) {
  Log log;
  PKDoItemMulti group;
  group.AddChild(new LogItem(log, "a"));
  // The fourth argument is the answer the item gives, here 0, and the third is the memory it
  // reports.
  group.AddChild(new LogItem(log, "gone", 0, 0));
  group.AddChild(new LogItem(log, "c"));
  PKEditContext context;
  EXPECT_EQ(group.Undo(&context), 0);
  // a never runs, and c, undone before the failure, is not redone by the group.
  EXPECT_EQ(log.Joined(), "undo c,undo gone");
}

TEST(PKDoItemMulti, KindIsTheSharedKindOfItsChildren) {
  Log log;
  PKDoItemMulti empty;
  // An empty group and a mixed one both answer 0, so 0 means that there is no one kind to report.
  EXPECT_EQ(empty.GetKind(), 0);

  PKDoItemMulti rulers;
  rulers.AddChild(new LogItem(log, "r1", 0, 1, PKDoItem::kKindRuler));
  rulers.AddChild(new LogItem(log, "r2", 0, 1, PKDoItem::kKindRuler));
  EXPECT_EQ(rulers.GetKind(), PKDoItem::kKindRuler);

  PKDoItemMulti mixed;
  mixed.AddChild(new LogItem(log, "r", 0, 1, PKDoItem::kKindRuler));
  mixed.AddChild(new LogItem(log, "g", 0, 1, PKDoItem::kKindGuide));
  EXPECT_EQ(mixed.GetKind(), 0);

  PKDoItemMulti outer;
  // The outer group has only a group as its child, so its kind has to come up through two levels.
  auto* inner = new PKDoItemMulti;
  inner->AddChild(new LogItem(log, "r", 0, 1, PKDoItem::kKindRuler));
  outer.AddChild(inner);
  EXPECT_EQ(outer.GetKind(), PKDoItem::kKindRuler);
}

TEST(PKDoItemMulti, MemoryIsTheSumOfTheChildrenSoTheLimitSeesIt) {
  CountApp app(10);
  Log log;
  auto* group = new PKDoItemMulti;
  group->AddChild(new LogItem(log, "a", 40u << 20));
  auto* inner = new PKDoItemMulti;
  inner->AddChild(new LogItem(log, "b", 20u << 20));
  group->AddChild(inner);
  // 40 MiB from the direct child and 20 MiB from the one inside the nested group make 60.
  EXPECT_EQ(group->GetUsedMemory(0), 60ull << 20);

  PKDoMng m;
  m.AddItem(new LogItem(log, "older", 10u << 20), nullptr);
  m.AddItem(group, nullptr);  // 70 MiB in all: the older change goes
  EXPECT_EQ(m.GetUndoCount(), 1);
  EXPECT_EQ(LastName(m), "older");
}

TEST(PKDoItemMulti, RemovedChildGoesBackToTheCaller) {
  Log log;
  PKDoItemMulti group;
  auto* a = new LogItem(log, "a");
  auto* b = new LogItem(log, "b");
  group.AddChild(a);
  group.AddChild(b);
  // Removing does not delete: the object stays valid, which the second call and the delete below
  // rely on.
  group.RemoveChild(a);
  group.RemoveChild(a);  // no longer a child: nothing happens
  EXPECT_EQ(group.GetChildCount(), 1);
  EXPECT_EQ(group.GetChild(0), b);
  delete a;
  // Exactly one line shows that the group did not delete a as well; b is still alive here and goes
  // with the group after this check.
  EXPECT_EQ(log.Joined(), "delete a");
}

class RecordNewLayersTest : public pagetest::PageTest {};

TEST_F(RecordNewLayersTest, WithoutAGroupEachLayerIsItsOwnEntryNewestListedFirst) {
  std::vector<PKLayer*> layers = {AddRaster(), AddRaster(), AddRaster()};
  // The layer is renamed, yet its entry below carries the same name as the others: the entry name
  // is not taken from the layer.
  layers[2]->SetName("third");
  RecordNewLayersUndo(doc.get(), layers, nullptr);
  PKUndoManager* m = doc->GetUndoManager();
  ASSERT_EQ(m->GetUndoCount(), 3);
  // Index 0 is the newest entry. The expected text is UTF-8, so the stored name is converted
  // before the comparison.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pkAnsiToUtf8(m->GetUndoItem(i)->GetName().GetStr()), "新建图层");
  // The last listed layer was recorded first: it is the oldest entry.
  EXPECT_TRUE(m->GetUndoItem(2)->RefersToLayer(layers[2]->GetId()));
}

TEST_F(RecordNewLayersTest, WithAGroupOneEntryTakesAllLayersBack) {
  // The count is taken before the layers are added, so the test does not depend on what the page
  // holds at the start.
  const int before = doc->GetLayers().GetCount();
  std::vector<PKLayer*> layers = {AddRaster(), AddRaster()};
  auto* group = new PKDoItemMulti;
  group->SetName("import");
  // The group is handed over here and ends up as the single undo entry, so the test must not
  // delete it.
  RecordNewLayersUndo(doc.get(), layers, group);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  EXPECT_EQ(doc->Undo(), 1);
  EXPECT_EQ(doc->GetLayers().GetCount(), before);
  EXPECT_EQ(doc->Redo(), 1);
  // One redo brings both layers back, as they share one entry.
  EXPECT_EQ(doc->GetLayers().GetCount(), before + 2);
}
