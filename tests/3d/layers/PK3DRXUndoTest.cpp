// The transform undo records: one cursor over the steps (newest first), side
// lists in step with it, and Redo lost when a new step is recorded.
#include <gtest/gtest.h>

#include <vector>

#include "PK3DRXUndo.h"

using namespace PKTOOL;

namespace {

struct Step {
  int32_t index;
  int kind;
  char code;
  double value;
};

// Check ok before using the result: the Step starts zeroed, so a failed take can look like a real
// step for index 0.
Step Undo(PK3DRXUndo& u, bool* ok = nullptr) {
  Step s{};
  const bool took = u.TakeUndoStep(s.index, s.kind, s.code, s.value);
  if (ok) *ok = took;
  return s;
}

Step Redo(PK3DRXUndo& u, bool* ok = nullptr) {
  Step s{};
  const bool took = u.TakeRedoStep(s.index, s.kind, s.code, s.value);
  if (ok) *ok = took;
  return s;
}

TEST(PK3DRXUndoTest, UndoTakesNewestFirstAndRedoWalksBack) {
  PK3DRXUndo u;
  u.AddStep(0, 0, 'X', 10.0);
  u.AddStep(-1, 1, 'Y', -2.5);
  bool ok = false;
  Step s = Undo(u, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(s.index, -1);
  EXPECT_EQ(s.kind, 1);
  EXPECT_EQ(s.code, 'Y');
  EXPECT_EQ(s.value, -2.5);
  s = Undo(u, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(s.index, 0);
  EXPECT_EQ(s.value, 10.0);
  // This failed take must leave the cursor where it is, or the first Redo below would not return
  // the oldest step, index 0.
  Undo(u, &ok);
  EXPECT_FALSE(ok) << "past the oldest step";
  s = Redo(u, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(s.index, 0);
  s = Redo(u, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(s.index, -1);
  Redo(u, &ok);
  EXPECT_FALSE(ok) << "past the newest step";
}

TEST(PK3DRXUndoTest, RecordingAfterUndoDropsWhatRedoCouldTakeWithItsSideRecords) {
  PK3DRXUndo u;
  // Each pair is added before the step it belongs to, and is taken back by a call of its own after
  // that step's undo.
  u.AddPair(1, 2);
  u.AddStep(-1, 1, ']', 0);
  u.AddPair(3, 4);
  u.AddStep(-1, 1, ']', 0);
  Undo(u);
  double pair[2];
  ASSERT_TRUE(u.TakeUndoPair(pair));
  EXPECT_EQ(pair[0], 3);
  // A new step after the undo: the undone step and its pair are gone.
  u.AddPair(5, 6);
  u.AddStep(2, 1, ']', 0);
  EXPECT_FALSE(u.CanRedo());
  // Two steps less the undone one, plus the new one, makes 2; a count of 3 would mean the undone
  // step was kept.
  EXPECT_EQ(u.StepCount(), 2);
  Step s = Undo(u);
  EXPECT_EQ(s.index, 2);
  ASSERT_TRUE(u.TakeUndoPair(pair));
  EXPECT_EQ(pair[0], 5);
  ASSERT_TRUE(u.TakeUndoPair(pair));
  EXPECT_EQ(pair[0], 1);
  EXPECT_FALSE(u.TakeUndoPair(pair));
  // Redo starts from the pair undone last, so 1 comes back first and 5 would follow.
  ASSERT_TRUE(u.TakeRedoPair(pair));
  EXPECT_EQ(pair[0], 1);
}

TEST(PK3DRXUndoTest, RecordListsAreNamedByTheirJournalStep) {
  PK3DRXUndo u;
  const double a[7] = {1, 2, 3, 4, 5, 6, 7};
  const double b[7] = {-1, 0, 0, 0, 0, 0, 0.5};
  // AddRecord also files a journal step, so Undo finds one without any AddStep call.
  const int first = u.AddRecord(-1, a);
  const int second = u.AddRecord(3, b);
  EXPECT_NE(first, second);
  Step s = Undo(u);
  EXPECT_EQ(s.kind, 13);
  EXPECT_EQ(s.code, '^');
  EXPECT_EQ(s.value, 0.0);
  // For this kind of step the index is the number of a record list; the target, 3, is kept inside
  // the record.
  EXPECT_EQ(s.index, second);
  const auto* list = u.GetStepList(s.index);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].target, 3);
  EXPECT_EQ((*list)[0].values[6], 0.5);
  EXPECT_EQ(u.GetStepList(99), nullptr);
  EXPECT_EQ(u.GetStepList(-1), nullptr);
  u.Reset();
  EXPECT_EQ(u.StepCount(), 0);
  // A list number taken before Reset must find nothing afterwards.
  EXPECT_EQ(u.GetStepList(first), nullptr);
}

}  // namespace
