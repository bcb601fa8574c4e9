/*
 * Exercises the list that records a transform as steps: a new step either merges into the last
 * item or is appended, depending on its kind, its merge flag and whether a drag is still going on.
 * SetMergeSteps(0) marks the end of a drag, so the next step opens a new item. Undo and redo move
 * items between the done and the undone list, and FromLastStart gives the tail that a command
 * copies.
 */
#include <gtest/gtest.h>

#include "PKTransformSteps.h"

namespace {

using PKTOOL::PKTransformSteps;

TEST(TransformSteps, OneDragMergesAndAReleaseStartsANewItem) {
  PKTransformSteps list;
  for (int i = 0; i < 30; ++i) list.AddRotateStep(0.01, 1, 0);
  ASSERT_EQ(list.Steps().size(), 1u);
  EXPECT_NEAR(list.Steps()[0].angle, 0.3, 1e-12);
  list.SetMergeSteps(0);  // the button release
  list.AddRotateStep(0.2, 1, 0);
  list.AddRotateStep(0.1, 1, 0);
  ASSERT_EQ(list.Steps().size(), 2u);
  EXPECT_NEAR(list.Steps()[1].angle, 0.3, 1e-12);
  // A step of another kind ends the merging even within one drag.
  list.AddMoveStep(KxPointD(1.0, 2.0), 1, 0);
  list.AddRotateStep(0.5, 1, 0);
  // Two rotations, the move and a fresh rotation make four: the last one does not reach back
  // across the move.
  EXPECT_EQ(list.Steps().size(), 4u);
}

TEST(TransformSteps, ScaleMergesOnlyWithTheSameAnchor) {
  PKTransformSteps list;
  list.AddScaleStep(2.0, 3.0, 3, 1, 0);
  // Scale factors multiply: 2.0 * 1.5 = 3.0 across and 3.0 * 0.5 = 1.5 down.
  list.AddScaleStep(1.5, 0.5, 3, 1, 0);
  ASSERT_EQ(list.Steps().size(), 1u);
  EXPECT_DOUBLE_EQ(list.Steps()[0].scaleX, 3.0);
  EXPECT_DOUBLE_EQ(list.Steps()[0].scaleY, 1.5);
  list.AddScaleStep(1.1, 1.2, 3, 1, 1);  // replacing
  EXPECT_DOUBLE_EQ(list.Steps()[0].scaleX, 1.1);
  list.AddScaleStep(4.0, 4.0, 5, 1, 0);
  ASSERT_EQ(list.Steps().size(), 2u);
  EXPECT_EQ(list.Steps()[1].anchor, 5);
  // Moves add, corners add, a centre replaces.
  PKTransformSteps moves;
  moves.AddMoveStep(KxPointD(1.0, 1.0), 1, 0);
  moves.AddMoveStep(KxPointD(0.5, -2.0), 1, 0);
  EXPECT_DOUBLE_EQ(moves.Steps()[0].moveX, 1.5);
  EXPECT_DOUBLE_EQ(moves.Steps()[0].moveY, -1.0);
  // Without this release the first centre would count as a change of kind, and the second would be
  // appended instead of replacing it.
  moves.SetMergeSteps(0);
  moves.AddCentreStep(KxPointD(10.0, 20.0), 1);
  moves.AddCentreStep(KxPointD(11.0, 21.0), 1);
  ASSERT_EQ(moves.Steps().size(), 2u);
  EXPECT_DOUBLE_EQ(moves.Steps()[1].centreX, 11.0);
  const KxPointD off[4] = {KxPointD(1, 0), KxPointD(0, 1), KxPointD(1, 1), KxPointD(0, 0)};
  // After a change of kind the merging stops until the next drag.
  moves.AddCornerStep(off, 1, 0);
  moves.AddCornerStep(off, 1, 0);
  ASSERT_EQ(moves.Steps().size(), 4u);
  moves.SetMergeSteps(0);
  moves.AddCornerStep(off, 1, 0);
  moves.AddCornerStep(off, 1, 0);
  ASSERT_EQ(moves.Steps().size(), 5u);
  // Corner 2 has the offset (1, 1), added twice, so its y is 1 + 1 = 2.
  EXPECT_DOUBLE_EQ(moves.Steps()[4].corners[2][1], 2.0);
}

TEST(TransformSteps, AbsoluteRotationMakesTheTotalTheGivenAngle) {
  const double deg = 0.017453292519943295;
  PKTransformSteps list;
  list.AddRotateStep(10 * deg, 1, 0);
  list.SetMergeSteps(0);
  list.AddMoveStep(KxPointD(1, 1), 0, 0);
  list.AddRotateStep(20 * deg, 1, 0);
  // The last flag makes 90 degrees the wanted total. The list already turns by 10 + 20 across the
  // move, so the appended item holds the remaining 60.
  list.AddRotateStep(90 * deg, 1, 1);
  ASSERT_EQ(list.Steps().size(), 4u);
  EXPECT_NEAR(list.Steps()[3].angle, 60 * deg, 1e-12);
}

TEST(TransformSteps, StepBackAndForwardAndTheFrameSettingKinds) {
  PKTransformSteps list;
  list.AddStartStep();
  list.AddMoveStep(KxPointD(1, 0), 0, 0);
  list.AddRotateStep(0.1, 0, 0);
  list.AddScaleValueStep(50);
  list.AddFlipHorizontalStep();
  list.UndoStep();
  list.UndoStep();
  // The two undos take back the flip and then the scale value; redo returns the latest one taken
  // back, the scale value, and leaves the flip undone.
  list.RedoStep();
  ASSERT_EQ(list.Steps().size(), 4u);
  EXPECT_EQ(list.Steps().back().kind, PKTransformSteps::kScaleValue);
  ASSERT_EQ(list.UndoneSteps().size(), 1u);
  EXPECT_EQ(list.UndoneSteps()[0].kind, PKTransformSteps::kFlipHorizontal);
  // The copy into a command starts at the last frame-setting item.
  const auto tail = list.FromLastStart();
  // A scale value sets the frame itself, so the tail is that single item and not all four from the
  // start step.
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(tail[0].scaleValue, 50);
  // A new step loses what was taken back; a start step does not.
  list.AddStartStep();
  EXPECT_EQ(list.UndoneSteps().size(), 1u);
  list.AddFlipVerticalStep();
  EXPECT_TRUE(list.UndoneSteps().empty());
  list.Clear();
  EXPECT_TRUE(list.Steps().empty());
}

}  // namespace
