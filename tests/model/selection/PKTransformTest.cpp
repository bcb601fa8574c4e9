// The transform step list: quads, reference point, merging and state.
#include <gtest/gtest.h>

#include <cmath>

#include "PKBitmapLayer.h"
#include "PKTransform.h"

namespace seltest {
namespace {

using PKTOOL::PKTransform;
using PKTOOL::PKTransformStep;

// Corners run top-left, bottom-left, bottom-right, top-right, as Reset lays them out. Only as many
// corners as want lists are compared, exactly, so a list must not exceed the quad.
void ExpectQuad(const PKTransform& t, std::initializer_list<KxPoint> want) {
  int i = 0;
  for (const KxPoint& p : want) {
    EXPECT_EQ(t.quad[i].x, p.x) << "corner " << i;
    EXPECT_EQ(t.quad[i].y, p.y) << "corner " << i;
    ++i;
  }
}

TEST(TransformSteps, ResetSetsQuadsAndTruncatedCentre) {
  PKTransform t;
  EXPECT_EQ(t.GetLastStep(), nullptr);
  t.Translate(KxPoint(1, 1), 0);
  t.Reset(KxRect(0, 0, 5, 3));
  ExpectQuad(t, {{0, 0}, {0, 3}, {5, 3}, {5, 0}});
  EXPECT_EQ(t.reference, KxPoint(2, 1));
  EXPECT_EQ(t.GetLastStep(), nullptr);
  EXPECT_EQ(t.state, PKTransform::kUntouched);
  t.Reset(KxRect(-5, -3, 0, 0));
  // Halves drop toward zero on both sides: 5 / 2 gives 2 above, and here -5 / 2 gives -2 and -3 /
  // 2 gives -1.
  EXPECT_EQ(t.reference, KxPoint(-2, -1));
  // A quad centre whose x sum is -5 truncates toward zero.
  t.MoveCorner(0, KxPoint(-5, 0), 0);
  t.MoveCorner(1, KxPoint(0, 0), 1);
  t.MoveCorner(3, KxPoint(0, 0), 1);
  t.MoveCorner(2, KxPoint(0, 0), 1);
  // The sum -5 over four corners is -1.25, which gives -1; rounding down would give -2.
  EXPECT_EQ(t.reference.x, -1);
}

TEST(TransformSteps, MergingMovesAndSplittingByKind) {
  PKTransform t;
  t.Reset(KxRect(0, 0, 10, 10));
  t.Translate(KxPoint(3, 4), 1);
  // The centre (5, 5) follows the move by (3, 4).
  EXPECT_EQ(t.reference, KxPoint(8, 9));
  EXPECT_EQ(t.state, PKTransform::kMoved);
  t.Translate(KxPoint(1, -2), 1);
  ASSERT_EQ(t.Steps().size(), 1u);
  EXPECT_EQ(t.GetLastStep()->move, KxPoint(4, 2));
  ExpectQuad(t, {{4, 2}, {4, 12}, {14, 12}, {14, 2}});
  // The merge flag joins steps of the same kind only, so even a turn by 0 opens a step, and the
  // next move cannot reach back to the first one.
  t.Rotate(0.0, 1, 0);
  t.Translate(KxPoint(1, 1), 1);
  EXPECT_EQ(t.Steps().size(), 3u);
  EXPECT_EQ(t.state, PKTransform::kTurnedOrScaled);  // a move after a turn keeps 3

  // With the auto-centre flag 0 the reference point stays.
  t.SetReferencePoint(KxPoint(100, 100), 0);
  t.Translate(KxPoint(3, 4), 0);
  t.Rotate(0.3, 0, 0);
  EXPECT_EQ(t.reference, KxPoint(100, 100));
}

TEST(TransformSteps, MergedQuarterTurnsComeBackExactly) {
  PKTransform t;
  t.Reset(KxRect(3, 7, 40, 19));
  const double quarter = std::acos(-1.0) / 2;
  t.Rotate(quarter, 1, 0);
  // The reference point is (21, 13): a positive turn goes counter-clockwise on screen,
  // so the top-left corner (3, 7) goes to the bottom-left.
  EXPECT_EQ(t.quad[0], KxPoint(15, 31));
  // Four quarters add up in a single step, and the corners must return without rounding drift.
  for (int i = 0; i < 3; ++i) t.Rotate(quarter, 1, 0);
  ASSERT_EQ(t.Steps().size(), 1u);
  ExpectQuad(t, {{3, 7}, {3, 19}, {40, 19}, {40, 7}});
  // set replaces the merged angle.
  t.Rotate(quarter, 1, 1);
  EXPECT_DOUBLE_EQ(t.GetLastStep()->angle, quarter);
  // A half turn about (0, 0) negates the corner, so -15, -31 also proves that the set angle had
  // brought it back to (15, 31).
  t.RotateAbout(std::acos(-1.0), 0, 0, 0, 0);
  EXPECT_EQ(t.quad[0], KxPoint(-15, -31));
}

TEST(TransformSteps, CornerMovesAndFlips) {
  PKTransform t;
  t.Reset(KxRect(0, 0, 10, 10));
  t.Rotate(0.2, 0, 0);
  t.MoveCorner(2, KxPoint(30, 20), 0);
  const PKTransformStep* step = t.GetLastStep();
  EXPECT_EQ(step->kind, PKTransformStep::kCorner);
  // The step records the moved corner alone; the other entries stay zero rather than holding the
  // quad's corners.
  EXPECT_EQ(step->corners[2], KxPoint(30, 20));
  EXPECT_EQ(step->corners[0], KxPoint(0, 0));
  EXPECT_EQ(step->corners[1], KxPoint(0, 0));
  EXPECT_EQ(step->corners[3], KxPoint(0, 0));
  EXPECT_EQ(t.state, PKTransform::kCornersMoved);
  // A later turn does not lower the state from kCornersMoved.
  t.Rotate(0.1, 0, 0);
  EXPECT_EQ(t.state, PKTransform::kCornersMoved);

  PKTransform f;
  f.Reset(KxRect(0, 0, 10, 6));
  f.Translate(KxPoint(2, 0), 0);
  f.SetReferencePoint(KxPoint(0, 0), 1);
  // The mirror axis runs through the reference point, not the quad's centre: x = 2 goes to -2 and
  // 12 to -12.
  f.FlipHorizontal();
  ExpectQuad(f, {{-2, 0}, {-2, 6}, {-12, 6}, {-12, 0}});
  EXPECT_EQ(f.reference, KxPoint(0, 0));
  // The second flip joins the first, leaving the move and one flip step, which stays in the list
  // although the quad is back where it was.
  f.FlipHorizontal();
  EXPECT_EQ(f.Steps().size(), 2u);
  EXPECT_EQ(f.GetLastStep()->kind, PKTransformStep::kFlipH);
  ExpectQuad(f, {{2, 0}, {2, 6}, {12, 6}, {12, 0}});
  EXPECT_EQ(f.state, PKTransform::kFlipped);
  f.FlipVertical();
  EXPECT_EQ(f.quad[1], KxPoint(2, -6));
}

TEST(TransformSteps, ScalingAboutEdgeMidpoints) {
  PKTransform t;
  t.Reset(KxRect(0, 0, 100, 50));
  t.Scale(1.0, 1.0, 0, 0, 0, 0);
  EXPECT_EQ(t.GetLastStep()->kind, PKTransformStep::kScale);
  ExpectQuad(t, {{0, 0}, {0, 50}, {100, 50}, {100, 0}});
  // The point (37, -11) has no effect here: the width doubles about the quad's own centre, x = 50,
  // giving -50 to 150.
  t.Scale(2.0, 1.0, 37, -11, 0, 0);
  ExpectQuad(t, {{-50, 0}, {-50, 50}, {150, 50}, {150, 0}});
  EXPECT_EQ(t.state, PKTransform::kTurnedOrScaled);
  // Merged without set: factors multiply against the step-start quad.
  t.Scale(1.0, 2.0, 0, 0, 1, 0);
  ExpectQuad(t, {{-50, -25}, {-50, 75}, {150, 75}, {150, -25}});
  t.Scale(1.0, 1.0, 0, 0, 1, 1);
  ExpectQuad(t, {{0, 0}, {0, 50}, {100, 50}, {100, 0}});

  PKTransform r;
  r.Reset(KxRect(0, 0, 100, 50));
  r.CommitQuad();
  r.ScaleRotated(2.0, 1.0, 0.0, 50, 25, 0);
  ExpectQuad(r, {{-50, 0}, {-50, 50}, {150, 50}, {150, 0}});
  // Unlike Scale, a merged call replaces the earlier factors; multiplying them would widen the
  // quad to -150 to 250.
  r.ScaleRotated(2.0, 1.0, 0.0, 50, 25, 1);
  ExpectQuad(r, {{-50, 0}, {-50, 50}, {150, 50}, {150, 0}});
  EXPECT_EQ(r.Steps().size(), 1u);
  r.ScaleRotated(1.0, 1.0, std::acos(-1.0), 50, 25, 1);
  ExpectQuad(r, {{100, 50}, {100, 0}, {0, 0}, {0, 50}});
}

// Counts deletions so ownership of the work layer and companion shows.
struct CountedLayer : PKTOOL::PKBitmapLayer {
  explicit CountedLayer(int* deaths) : deaths(deaths) {}
  ~CountedLayer() override { ++*deaths; }
  int* deaths;
};

TEST(TransformSteps, OwnsWorkLayerAndCompanion) {
  // Declared outside the block because the layers' destructors still write to it when t goes out
  // of scope.
  int deaths = 0;
  {
    PKTransform t;
    t.SetWorkLayer(new CountedLayer(&deaths));
    t.SetWorkLayer(new CountedLayer(&deaths));
    EXPECT_EQ(deaths, 1);
    t.SetCompanion(new CountedLayer(&deaths));
    // Reset clears the steps but keeps both layers; they are deleted with t, which brings the
    // count from 1 to 3.
    t.Reset(KxRect(0, 0, 1, 1));
    EXPECT_EQ(deaths, 1);
  }
  EXPECT_EQ(deaths, 3);
}

}  // namespace
}  // namespace seltest
