/*
 * Exercises the undo history: a bounded list of steps, plus separate transform and group records
 * that some steps refer to. Steps and records each have their own undo position, so a caller that
 * undoes a record step must also fetch the record from the matching list. The tests check the
 * order in both directions, the loss of redo after a new entry, and that steps and records stay
 * paired when the oldest step is dropped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PK3D4PlanUndo.h"

using namespace PKTOOL;

namespace {

struct Step {
  int32_t index;
  uint8_t mode;
  char kind;
  double value;
  bool operator==(const Step&) const = default;
};

std::vector<Step> UndoAll(PK3D4PlanUndo& u) {
  std::vector<Step> out;
  Step s;
  while (u.UndoStep(s.index, s.mode, s.kind, s.value)) out.push_back(s);
  return out;
}

TEST(FourPlaneUndo, StepsGoBackAndForth) {
  PK3D4PlanUndo u;
  Step s{};
  EXPECT_EQ(u.UndoStep(s.index, s.mode, s.kind, s.value), 0);
  EXPECT_EQ(u.RedoStep(s.index, s.mode, s.kind, s.value), 0);
  // Steps are compared with exact equality, so the values must come back as the same doubles; 1e-9
  // would not survive a trip through float.
  const Step a{-1, k4PlanStepMove, 'X', 0.125}, b{3, k4PlanStepSize, '^', -2.5}, c{7, k4PlanStepRotate, 'Z', 1e-9};
  for (const Step& t : {a, b, c}) ASSERT_EQ(u.PushStep(t.index, t.mode, t.kind, t.value), 1);
  EXPECT_EQ(u.RedoStep(s.index, s.mode, s.kind, s.value), 0);  // nothing undone yet
  ASSERT_EQ(u.UndoStep(s.index, s.mode, s.kind, s.value), 1);
  EXPECT_EQ(s, c);
  ASSERT_EQ(u.UndoStep(s.index, s.mode, s.kind, s.value), 1);
  EXPECT_EQ(s, b);
  ASSERT_EQ(u.RedoStep(s.index, s.mode, s.kind, s.value), 1);
  EXPECT_EQ(s, b);
  // Undo, then a new step: the undone one can no longer be redone.
  ASSERT_EQ(u.UndoStep(s.index, s.mode, s.kind, s.value), 1);
  // The history was a, b, c with b and c undone, so this push discards both and leaves a, then the
  // new step.
  ASSERT_EQ(u.PushStep(9, k4PlanStepMove, 'Y', 4), 1);
  EXPECT_EQ(u.RedoStep(s.index, s.mode, s.kind, s.value), 0);
  EXPECT_EQ(UndoAll(u), (std::vector<Step>{{9, k4PlanStepMove, 'Y', 4}, a}));
}

TEST(FourPlaneUndo, TheTwentyFirstStepDropsTheOldest) {
  PK3D4PlanUndo u;
  for (int i = 1; i <= 21; ++i) ASSERT_EQ(u.PushStep(i, k4PlanStepMove, 'X', i), 1);
  const std::vector<Step> undone = UndoAll(u);
  ASSERT_EQ(undone.size(), 20u);
  EXPECT_EQ(undone.front().index, 21);
  EXPECT_EQ(undone.back().index, 2);
  // All of them can be redone, newest last.
  Step s{};
  int redone = 0;
  while (u.RedoStep(s.index, s.mode, s.kind, s.value)) ++redone;
  // The loop ends on a call that returns 0, and the index checked next shows that this call left
  // the last redone step in place.
  EXPECT_EQ(redone, 20);
  EXPECT_EQ(s.index, 21);
}

TEST(FourPlaneUndo, RecordsThatCouldBeRedoneGiveWayToANewOne) {
  PK3D4PlanUndo u;
  auto rec = [](double x) {
    PK3D4PlanTransformRecord r;
    r.position[0] = x;
    return r;
  };
  for (double x : {1.0, 2.0, 3.0}) ASSERT_EQ(u.AddTransformRecord(rec(x)), 1);
  PK3D4PlanTransformRecord r;
  ASSERT_EQ(u.NextTransformUndo(r), 1);
  EXPECT_EQ(r.position[0], 3);
  ASSERT_EQ(u.NextTransformUndo(r), 1);
  EXPECT_EQ(r.position[0], 2);
  // Records 3 and 2 have been undone, so adding 4 removes both and leaves 1 and 4. Undoing then
  // yields 4, 1 and redoing yields 1, 4.
  ASSERT_EQ(u.AddTransformRecord(rec(4)), 1);
  EXPECT_EQ(u.TransformRecordCount(), 2u);
  EXPECT_EQ(u.NextTransformRedo(r), 0);
  std::vector<double> order;
  while (u.NextTransformUndo(r)) order.push_back(r.position[0]);
  while (u.NextTransformRedo(r)) order.push_back(r.position[0]);
  EXPECT_EQ(order, (std::vector<double>{4, 1, 1, 4}));

  // The change is three numbers for the whole group, not one per index; the dropped-step test
  // pairs three with a single index.
  PK3D4PlanGroupRecord g{{0, 2, 5}, {1, 2, 3}}, out;
  ASSERT_EQ(u.AddGroupRecord(g), 1);
  ASSERT_EQ(u.NextGroupUndo(out), 1);
  EXPECT_EQ(out.indices, g.indices);
  EXPECT_EQ(out.change, g.change);
  EXPECT_EQ(u.NextGroupUndo(out), 0);
  ASSERT_EQ(u.NextGroupRedo(out), 1);
  EXPECT_EQ(u.NextGroupRedo(out), 0);
}

// A step that falls off takes its own record along, from the list that step uses.
TEST(FourPlaneUndo, DroppedStepsTakeTheirRecordsAlong) {
  struct Case {
    uint8_t oldestMode;
    size_t transforms, groups;
  } cases[] = {{k4PlanStepAutoFit, 9, 10}, {k4PlanStepMove, 10, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.oldestMode));
    PK3D4PlanUndo u;
    // Modes alternate, starting with the one under test, which gives ten steps of each. Every step
    // carries its own number in its record, so a wrong pairing shows up later.
    for (int i = 0; i < 20; ++i) {
      const uint8_t other = c.oldestMode == k4PlanStepAutoFit ? k4PlanStepMove : k4PlanStepAutoFit;
      const uint8_t mode = i % 2 == 0 ? c.oldestMode : other;
      ASSERT_EQ(u.PushStep(i, mode, k4PlanRecordStep, 0), 1);
      PK3D4PlanTransformRecord t;
      t.scale = i;
      if (mode == k4PlanStepAutoFit) ASSERT_EQ(u.AddTransformRecord(t), 1);
      else ASSERT_EQ(u.AddGroupRecord({{i}, {double(i), 0, 0}}), 1);
    }
    // This 21st step pushes out step 0 and its record, so only the list used by the oldest mode
    // shrinks from 10 to 9. Its kind is 'X', so it needs no record itself.
    ASSERT_EQ(u.PushStep(20, k4PlanStepMove, 'X', 1), 1);
    EXPECT_EQ(u.TransformRecordCount(), c.transforms);
    EXPECT_EQ(u.GroupRecordCount(), c.groups);
    // Undoing every step finds a record for each record step, and none is left over.
    Step s{};
    int records = 0;
    PK3D4PlanTransformRecord t;
    PK3D4PlanGroupRecord g;
    // Step 20 is skipped as it has no record; steps 19 down to 1 must each find the record with
    // their own number, which makes 19.
    while (u.UndoStep(s.index, s.mode, s.kind, s.value)) {
      if (s.kind != k4PlanRecordStep) continue;
      if (s.mode == k4PlanStepAutoFit) {
        ASSERT_EQ(u.NextTransformUndo(t), 1);
        EXPECT_EQ(t.scale, s.index);
      } else {
        ASSERT_EQ(u.NextGroupUndo(g), 1);
        EXPECT_EQ(g.indices, std::vector<int32_t>{s.index});
      }
      ++records;
    }
    EXPECT_EQ(records, 19);
    EXPECT_EQ(u.NextTransformUndo(t), 0);
    EXPECT_EQ(u.NextGroupUndo(g), 0);
    u.Reset();
    EXPECT_EQ(u.UndoCount() + u.RedoCount(), 0);
    EXPECT_EQ(u.TransformRecordCount() + u.GroupRecordCount(), 0u);
  }
}

}  // namespace
