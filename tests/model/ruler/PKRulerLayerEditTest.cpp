// The ruler layer's edits: turning and scaling, moving the selection, deleting
// and inserting points, joining and splitting, curves made polylines,
// straightening, and the outline tests of the frame operations.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerGeometry.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerSpecialObject.h"
#include "PKRulerVanishV3.h"

using namespace PKTOOL;

namespace {

using Points = std::vector<KxPointD>;

// Every test builds its layers against the one page held here and edits them through the layer's
// own calls, then compares whole vertex lists, so both the positions and the order of the vertices
// are pinned. The helpers only set up objects and selections or read them back.
class RulerEditTest : public ::testing::Test {
protected:
  // The cast is unchecked, so the type must be one for which the factory makes a ruler layer. The
  // caller owns the layer. The type code is read last, to show that neither the factory nor
  // Initialize left another one behind.
  std::unique_ptr<PKRulerLayer> NewLayer(uint32_t type = kLayerRuler) {
    std::unique_ptr<PKRulerLayer> layer(static_cast<PKRulerLayer*>(CreateLayer(type, -1, &page)));
    // Initialize makes a plain ruler layer of any kind: the others keep the factory's set.
    if (type == kLayerRuler) layer->Initialize("rulers");
    EXPECT_EQ(layer->GetTypeCode(), type);
    return layer;
  }
  // Vertices go in before the closed flag and before the object joins the layer. Callers work on
  // with the pointer that AddObject returns, and must drop it once an edit takes the object out of
  // the layer.
  static PKRulerObject* Add(PKRulerLayer& layer, const Points& points, bool closed, uint32_t kind = kRulerStraight) {
    PKRulerObject* object = CreateRulerObject(kind);
    for (const KxPointD& p : points) object->AddVertex(p);
    object->SetClosed(closed ? 1 : 0);
    return layer.AddObject(object);
  }
  // Adds to the selection and clears nothing: vertices selected earlier stay selected unless an
  // edit or an explicit SelectVertex with 0 changes that.
  static void SelectVertices(PKRulerLayer& layer, PKRulerObject* object, const std::vector<int>& vertices) {
    for (int v : vertices) layer.GetRuler()->GetDataBase()->SelectVertex(object, v, 1);
  }
  // Segment s runs from vertex s to vertex s + 1; on a closed object of n vertices, segment n - 1
  // is the side back to vertex 0.
  static void SelectSegments(PKRulerLayer& layer, PKRulerObject* object, const std::vector<int>& segments) {
    for (int s : segments) layer.GetRuler()->GetDataBase()->SelectSegment(object, s, 1);
  }
  static Points Vertices(const PKRulerObject* object) {
    Points out;
    for (int i = 0; i < object->GetVertexCount(); ++i) out.push_back(object->GetVertex(i));
    return out;
  }
  // The indices come out in ascending order, so an expected list must be sorted too.
  static std::vector<int> SelectedVertices(const PKRulerObject* object) {
    std::vector<int> out;
    for (int i = 0; i < object->GetVertexCount(); ++i)
      if (object->IsVertexSelected(i)) out.push_back(i);
    return out;
  }

  // Layers are given this page's address. As a fixture member it outlives the layers, which are
  // locals of the test bodies.
  PKPageInfo page{600, 2000, 2000};
};

}  // namespace

// With y down, an offset (dx, dy) from the centre turns to (dx cos a + dy sin a, dy cos a - dx sin
// a). Vertices, a concentration ruler's centre and a parallel ruler's angle each have to follow
// the same turn.
TEST_F(RulerEditTest, TurnsAboutACentreTruncatingToWholeUnits) {
  auto layer = NewLayer();
  PKRulerObject* line = Add(*layer, {{100, 0}, {10, 5}}, false);
  PKRulerObject* other = Add(*layer, {{100, 0}, {0, 0}}, false);
  auto* rays = static_cast<PKRulerConcentrateV3*>(layer->AddRulerObject(kRulerConcentrateV3));
  rays->SetCentre({50, 50});
  auto* lines = static_cast<PKRulerParallelV3*>(layer->AddRulerObject(kRulerParallelV3));
  lines->SetAngle(30);

  // 90 degrees counter-clockwise on screen (y down): +x goes to -y.
  layer->RotateAll(90, {0, 0});
  // For (10, 5) at 90 degrees the sine is 1 and the cosine 0, which gives (5, -10).
  EXPECT_EQ(Vertices(line), (Points{{0, -100}, {5, -10}}));
  EXPECT_EQ(rays->GetCentre(), KxPointD(50, -50));
  // A counter-clockwise turn is subtracted from the angle: 30 - 90 = -60. The result stays
  // negative and is not brought back into a range of 0 to 180.
  EXPECT_DOUBLE_EQ(lines->GetAngle(), -60);

  // This object was never selected, yet RotateAll turned it as well.
  EXPECT_EQ(Vertices(other), (Points{{0, -100}, {0, 0}}));

  // Only the selected objects turn with RotateSelected (the parallel ruler
  // too), and the results are truncated toward zero, not rounded.
  PKRulerLayer::SetObjectSelected(other, 1);
  // The vertex (0, -100) lies (-10, -110) from the centre (10, 10). Turned by 45 degrees that is
  // (-84.85, -70.71), and adding the centre gives (-74.85, -60.71). Rounding would have made it
  // (-75, -61).
  layer->RotateSelected(45, {10, 10});
  EXPECT_EQ(Vertices(other), (Points{{-74, -60}, {-4, 10}}));  // from -74.85, -60.71 and -4.14, 10
  EXPECT_EQ(Vertices(line), (Points{{0, -100}, {5, -10}}));
  EXPECT_DOUBLE_EQ(lines->GetAngle(), -60);
  PKRulerLayer::SetObjectSelected(lines, 1);
  layer->RotateSelected(45, {10, 10});
  // Again no wrapping: -60 - 45 = -105.
  EXPECT_DOUBLE_EQ(lines->GetAngle(), -105);
}

// Mode 1 multiplies by 1 + percent / 100, the other modes used here divide by it. Reducing by 25 %
// therefore gives 1000 / 1.25 = 800, not 750, and -100 % would mean dividing by 0, so nothing is
// scaled.
TEST_F(RulerEditTest, ScalesOnlyObjectsWithinTheSizeLimits) {
  // Ruler units per millimetre: 9600 units to the inch over 25.4 mm, about 378.
  const double mm = 9600 / 25.4;
  struct Case {
    const char* what;
    double width;  // ruler units
    int mode;
    double percent;
    int scaled;
    double right;  // the right end afterwards, the left end staying at the centre 0
  } cases[] = {
      {"enlarge by 10 %", 1000, 1, 10, 1, 1100},
      {"reduce by 25 %", 1000, 0, 25, 1, 800},
      {"enlarge just under 1000 mm", 999 * mm, 1, 10, 1, 999 * mm * 1.1},
      {"no enlarging past 1000 mm", 1200 * mm, 1, 10, 0, 1200 * mm},
      {"no reducing below 0.1 mm", 0.05 * mm, 2, 10, 0, 0.05 * mm},
      {"a reduction of 100 % or more has no factor", 1000, 0, -100, 0, 1000},
  };
  for (const Case& c : cases) {
    auto layer = NewLayer();
    PKRulerObject* line = Add(*layer, {{0, 0}, {c.width, 0}}, false);
    // The limits are held against the size before scaling. A ruler of 999 mm may still grow by 10
    // % to 1098.9 mm, while one already at 1200 mm is left alone and the call returns 0.
    EXPECT_EQ(layer->ScaleAll(c.mode, c.percent, {0, 0}), c.scaled) << c.what;
    // Unlike turning, scaling keeps fractions: 999 mm times 1.1 is no whole number of units, and
    // truncation would miss it by far more than the tolerance.
    EXPECT_NEAR(line->GetVertex(1).x, c.right, 1e-6) << c.what;
  }

  // The concentration ruler's size is its centre's distance from the scaling
  // centre; the parallel ruler is never scaled; ScaleSelected leaves the rest.
  auto layer = NewLayer();
  PKRulerObject* line = Add(*layer, {{0, 0}, {100, 0}}, false);
  auto* rays = static_cast<PKRulerConcentrateV3*>(layer->AddRulerObject(kRulerConcentrateV3));
  rays->SetCentre({200, 100});
  PKRulerObject* lines = layer->AddRulerObject(kRulerParallelV3);
  PKRulerLayer::SetObjectSelected(lines, 1);
  // The parallel ruler is the only selected object, so the call has nothing it can scale and
  // reports 0.
  EXPECT_EQ(layer->ScaleSelected(1, 50, {0, 0}), 0);
  PKRulerLayer::SetObjectSelected(rays, 1);
  EXPECT_EQ(layer->ScaleSelected(1, 50, {100, 100}), 1);
  // The centre lies (100, 0) from the scaling centre (100, 100). Times 1.5 that is (150, 0), hence
  // (250, 100).
  EXPECT_EQ(rays->GetCentre(), KxPointD(250, 100));
  EXPECT_EQ(line->GetVertex(1), KxPointD(100, 0));

  // The balloon frame's scaling: both factors, visible objects of more than one vertex.
  PKRulerObject* hidden = Add(*layer, {{10, 10}, {20, 20}}, false);
  // It has two vertices, so being hidden is the only thing that keeps it from being scaled.
  hidden->SetVisible(0);
  // The selection plays no part here: the line is unselected and is scaled, the concentration
  // ruler is selected and stays.
  layer->ScaleObjects(0, 0, 2, 3, 0);
  EXPECT_EQ(Vertices(line), (Points{{0, 0}, {200, 0}}));
  EXPECT_EQ(Vertices(hidden), (Points{{10, 10}, {20, 20}}));
  EXPECT_EQ(rays->GetCentre(), KxPointD(250, 100));
}

// Moving works on single selected vertices as well as on whole selected objects, and the layer's
// bounds have to follow.
TEST_F(RulerEditTest, MovesTheSelectionByHighResolutionPixels) {
  auto layer = NewLayer();
  PKRulerObject* line = Add(*layer, {{0, 0}, {100, 0}, {200, 0}}, false);
  PKRulerObject* still = Add(*layer, {{0, 50}, {100, 50}}, false);
  SelectVertices(*layer, line, {1});
  // 1200 dpi pixels: one pixel is 8 ruler units; no rounding.
  ASSERT_EQ(page.GetHighResolution(), 1200);
  layer->MoveSelection(KxPoint(3, -2), 0);
  EXPECT_EQ(Vertices(line), (Points{{0, 0}, {124, -16}, {200, 0}}));
  EXPECT_EQ(Vertices(still), (Points{{0, 50}, {100, 50}}));
  // The bounds take in both objects. The top of -16 comes from the moved vertex alone, so bounds
  // kept from before the move would still begin at 0.
  EXPECT_EQ(layer->GetRulerBounds(), KxRect(0, -16, 200, 50));
  PKRulerLayer::SetObjectSelected(still, 1);
  layer->MoveSelection(KxPoint(1, 1), 1);
  // With 1 as the second argument, selecting the object is enough to move all its vertices.
  EXPECT_EQ(Vertices(still), (Points{{8, 58}, {108, 58}}));
}

// What remains of an object must be no vertices at all or at least the layer's minimum, 2 for the
// two ruler types and 3 for frame lines. Taking two of three points would leave 1, so that object
// keeps all three rather than losing just one.
TEST_F(RulerEditTest, DeletesSelectedPointsUnderEachLayersMinimum) {
  struct Case {
    const char* what;
    uint32_t type;
    Points points;
    bool closed;
    std::vector<int> selected;
    // A result of 1 means that no deletion was refused, not that something went: with nothing
    // selected it is 1 as well, while canDelete is 0.
    int result;
    int canDelete;
    Points left;  // empty: the object is gone
  } cases[] = {
      {"two of three on a ruler layer would leave one", kLayerRuler, {{0, 0}, {10, 0}, {20, 0}}, false, {0, 2}, 0, 0,
       {{0, 0}, {10, 0}, {20, 0}}},
      {"one of three leaves two", kLayerRuler, {{0, 0}, {10, 0}, {20, 0}}, false, {1}, 1, 1, {{0, 0}, {20, 0}}},
      {"two apart of four", kLayerRuler, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, false, {1, 2}, 1, 1, {{0, 0}, {30, 0}}},
      {"all points take the ruler", kLayerRuler, {{0, 0}, {10, 0}}, false, {0, 1}, 1, 1, {}},
      {"3D ruler layers keep two as well", kLayer3DRuler, {{0, 0}, {10, 0}, {20, 0}}, false, {0, 1}, 0, 0,
       {{0, 0}, {10, 0}, {20, 0}}},
      {"a frame keeps three", kLayerFrameLine, {{0, 0}, {10, 0}, {10, 10}}, true, {1}, 0, 0,
       {{0, 0}, {10, 0}, {10, 10}}},
      {"a frame of four loses one", kLayerFrameLine, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, {2}, 1, 1,
       {{0, 0}, {10, 0}, {0, 10}}},
      {"nothing selected", kLayerRuler, {{0, 0}, {10, 0}}, false, {}, 1, 0, {{0, 0}, {10, 0}}},
  };
  for (const Case& c : cases) {
    auto layer = NewLayer(c.type);
    PKRulerObject* object = Add(*layer, c.points, c.closed);
    SelectVertices(*layer, object, c.selected);
    // Asked before the deletion, since that changes the selection and the vertices the answer
    // depends on.
    EXPECT_EQ(layer->CanDeleteSelectedPoints(), c.canDelete) << c.what;
    EXPECT_EQ(layer->DeleteSelectedPoints(), c.result) << c.what;
    if (c.left.empty()) {
      EXPECT_EQ(layer->GetObjectCount(), 0) << c.what;
    } else {
      // Stops the test before GetObjectAt(0) is read from a layer that lost its object.
      ASSERT_EQ(layer->GetObjectCount(), 1) << c.what;
      EXPECT_EQ(Vertices(layer->GetObjectAt(0)), c.left) << c.what;
    }
  }
}

// Special rulers go by their own selection. A vanishing-point ruler loses selected points only
// from index 3 on, unless every point is selected, in which case the ruler itself goes.
TEST_F(RulerEditTest, DeletesSpecialRulersAndVanishingPointsFromTheFourthOn) {
  auto layer = NewLayer();
  PKRulerObject* rays = layer->AddRulerObject(kRulerConcentrateV3);
  PKRulerObject* lines = layer->AddRulerObject(kRulerParallelV3);
  PKRulerObject* keptLines = layer->AddRulerObject(kRulerParallelV3);
  auto* vanish = static_cast<PKRulerVanishV3*>(layer->AddRulerObject(kRulerVanishV3));
  vanish->SetVanishPointCount(5);
  for (int i = 0; i < 5; ++i) {
    PKRulerVanishV3::_VANISHPOINTINFO2 info;
    // Read, change and write back, so that whatever else the entry holds is kept.
    vanish->GetVanishPoint(info, i);
    // The spacing of 100 gives each point a position that shows afterwards which of the five were
    // kept.
    info.position = KxPointD(100.0 * i, 0);
    info.selected = i == 1 || i == 4;
    vanish->SetVanishPoint(info, i);
  }
  // Point 0 gets a selected through line among two that stay.
  for (int k = 0; k < 3; ++k) vanish->AddThroughLine(0);
  PKRulerVanishV3::_VANISHPOINTINFO2 first;
  vanish->GetVanishPoint(first, 0);
  const int throughLines = first.lines.GetCount();
  // Index 1 is marked below, so there must be a line on either side of it to show that only the
  // marked one goes.
  ASSERT_GE(throughLines, 3);
  first.lines[1].throughSelected = 1;
  // The mark has to be written back into the ruler, where the deletion will look for it.
  vanish->SetVanishPoint(first, 0);
  PKRulerLayer::SetObjectSelected(rays, 1);
  PKRulerLayer::SetObjectSelected(lines, 1);

  // Points 1 and 4 selected: 4 goes, 1 stays (the first three always do).
  EXPECT_EQ(layer->DeleteSelectedPoints(), 0);
  ASSERT_EQ(layer->GetObjectCount(), 2);
  EXPECT_EQ(layer->GetObjectAt(0), keptLines);
  EXPECT_EQ(layer->GetObjectAt(1), vanish);
  ASSERT_EQ(vanish->GetVanishPointCount(), 4);
  // Points 0 to 3 keep their places, so it was the last entry that went.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vanish->GetEntry(i).position, KxPointD(100.0 * i, 0)) << i;
  EXPECT_EQ(vanish->GetEntry(0).lines.GetCount(), throughLines - 1);

  // A parallel ruler has no vertex: it counts by its selection alone.
  auto alone = NewLayer();
  PKRulerObject* parallel = alone->AddRulerObject(kRulerParallelV3);
  EXPECT_EQ(alone->CanDeleteSelectedPoints(), 0);
  PKRulerLayer::SetObjectSelected(parallel, 1);
  EXPECT_EQ(alone->CanDeleteSelectedPoints(), 1);

  // Every point selected takes the whole ruler.
  for (int i = 0; i < 4; ++i) {
    PKRulerVanishV3::_VANISHPOINTINFO2 info;
    vanish->GetVanishPoint(info, i);
    // Now the first three are selected too, which lifts their protection because no point would be
    // left unselected.
    info.selected = 1;
    vanish->SetVanishPoint(info, i);
  }
  EXPECT_EQ(layer->DeleteSelectedPoints(), 1);
  ASSERT_EQ(layer->GetObjectCount(), 1);
  // The ruler itself is gone, so the pointer to it must not be used from here on; the unselected
  // parallel ruler is untouched.
  EXPECT_EQ(layer->GetObjectAt(0), keptLines);
}

// Each inserted vertex shifts the indices behind it by one, so several selected segments on one
// object must not be handled with stale indices.
TEST_F(RulerEditTest, InsertsSelectedMidpointsOnSelectedSegments) {
  auto layer = NewLayer();
  PKRulerObject* open = Add(*layer, {{0, 0}, {10, 0}, {10, 20}}, false);
  PKRulerObject* square = Add(*layer, {{0, 100}, {40, 100}, {40, 140}, {0, 140}}, true);
  SelectSegments(*layer, open, {0, 1});
  SelectSegments(*layer, square, {3});  // the closing side
  layer->InsertPointsOnSelectedEdges();
  // Segments 0 and 1 get their midpoints (5, 0) and (10, 10), which end up at indices 1 and 3.
  EXPECT_EQ(Vertices(open), (Points{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 20}}));
  EXPECT_EQ(SelectedVertices(open), (std::vector<int>{1, 3}));
  // Both halves of a split segment stay selected, so two selected segments become four.
  for (int s = 0; s < 4; ++s) EXPECT_EQ(open->IsSegmentSelected(s), 1) << s;
  // The closing side runs from (0, 140) to (0, 100). Its midpoint goes to the end of the list, and
  // the side becomes segments 3 and 4, the latter now closing the square.
  EXPECT_EQ(Vertices(square), (Points{{0, 100}, {40, 100}, {40, 140}, {0, 140}, {0, 120}}));
  EXPECT_EQ(SelectedVertices(square), std::vector<int>{4});
  EXPECT_EQ(square->IsSegmentSelected(3), 1);
  EXPECT_EQ(square->IsSegmentSelected(4), 1);
  EXPECT_EQ(square->IsSegmentSelected(0), 0);
}

// The object added first survives and takes over the other's vertices. The two selected ends
// become neighbours, so the second object is reversed when its order doesn't fit.
TEST_F(RulerEditTest, JoinsTwoSelectedEndsOrClosesOneRuler) {
  struct Case {
    const char* what;
    int bEnd;  // the selected end of B
    Points joined;
  } cases[] = {
      {"B's last end selected", 1, {{20, 0}, {30, 0}, {0, 0}, {10, 0}}},
      {"B's first end selected", 0, {{30, 0}, {20, 0}, {0, 0}, {10, 0}}},
  };
  for (const Case& c : cases) {
    auto layer = NewLayer();
    PKRulerObject* a = Add(*layer, {{0, 0}, {10, 0}}, false);
    PKRulerObject* b = Add(*layer, {{20, 0}, {30, 0}}, false);
    SelectVertices(*layer, a, {0});
    SelectVertices(*layer, b, {c.bEnd});
    EXPECT_EQ(layer->JoinSelectedEnds(), 1) << c.what;
    ASSERT_EQ(layer->GetObjectCount(), 1) << c.what;
    EXPECT_EQ(layer->GetObjectAt(0), a) << c.what;
    // A's first end is selected, so B goes in front and must finish with its selected end: (30, 0)
    // keeps B's order, (20, 0) reverses it.
    EXPECT_EQ(Vertices(a), c.joined) << c.what;
  }
  // A's last end appends B.
  auto layer = NewLayer();
  PKRulerObject* a = Add(*layer, {{0, 0}, {10, 0}}, false);
  PKRulerObject* b = Add(*layer, {{20, 0}, {30, 0}}, false);
  SelectVertices(*layer, a, {1});
  SelectVertices(*layer, b, {1});
  EXPECT_EQ(layer->JoinSelectedEnds(), 1);
  // Now B follows A and must begin with its selected end (30, 0), so it is reversed.
  EXPECT_EQ(Vertices(a), (Points{{0, 0}, {10, 0}, {30, 0}, {20, 0}}));
  // Both ends of one ruler close it; three ends do nothing.
  SelectVertices(*layer, a, {0, 3});
  PKRulerObject* c = Add(*layer, {{0, 50}, {10, 50}}, false);
  SelectVertices(*layer, c, {0});
  // Three selected ends give no single pair to join.
  EXPECT_EQ(layer->JoinSelectedEnds(), 0);
  // Takes back the third end, which leaves just the two ends of one ruler.
  layer->GetRuler()->GetDataBase()->SelectVertex(c, 0, 0);
  EXPECT_EQ(layer->JoinSelectedEnds(), 1);
  EXPECT_EQ(a->IsClosed(), 1);
  EXPECT_EQ(layer->GetObjectCount(), 2);
}

// A split replaces the object, and its parts go to the end of the layer's list. Objects are
// therefore fetched again by index after each split instead of reusing old pointers.
TEST_F(RulerEditTest, SplitsAtTheOneSelectedVertex) {
  auto layer = NewLayer();
  Add(*layer, {{0, 0}, {10, 0}, {20, 10}, {10, 20}, {0, 10}}, true);
  PKRulerObject* closed = layer->GetObjectAt(0);
  ASSERT_EQ(Vertices(closed), (Points{{0, 0}, {10, 0}, {20, 10}, {10, 20}, {0, 10}}));
  SelectVertices(*layer, closed, {2});
  EXPECT_EQ(layer->SplitAtSelectedVertex(), 1);
  ASSERT_EQ(layer->GetObjectCount(), 1);
  PKRulerObject* opened = layer->GetObjectAt(0);
  EXPECT_EQ(opened->IsClosed(), 0);
  // The ring is cut at vertex 2 and runs once round from there. The cut vertex stands at both
  // ends, so five vertices become six.
  EXPECT_EQ(Vertices(opened), (Points{{20, 10}, {10, 20}, {0, 10}, {0, 0}, {10, 0}, {20, 10}}));

  // An open ruler falls in two, the first half reversed; a one-vertex half goes.
  SelectVertices(*layer, opened, {1});
  EXPECT_EQ(layer->SplitAtSelectedVertex(), 1);
  ASSERT_EQ(layer->GetObjectCount(), 2);
  // The cut vertex belongs to both halves, so six vertices become 2 + 5.
  EXPECT_EQ(Vertices(layer->GetObjectAt(0)), (Points{{10, 20}, {20, 10}}));
  EXPECT_EQ(Vertices(layer->GetObjectAt(1)), (Points{{10, 20}, {0, 10}, {0, 0}, {10, 0}, {20, 10}}));
  SelectVertices(*layer, layer->GetObjectAt(0), {0});
  EXPECT_EQ(layer->SplitAtSelectedVertex(), 1);
  ASSERT_EQ(layer->GetObjectCount(), 2);
  // Cutting at vertex 0 leaves a first half of one vertex, which is dropped. The other half is
  // re-added at the end, so the five-vertex ruler has moved up to index 0.
  EXPECT_EQ(Vertices(layer->GetObjectAt(1)), (Points{{10, 20}, {20, 10}}));

  // Two selected vertices, none, or a frame-line layer: no split.
  PKRulerObject* last = layer->GetObjectAt(1);
  SelectVertices(*layer, last, {0, 1});
  EXPECT_EQ(layer->SplitAtSelectedVertex(), 0);
  auto frames = NewLayer(kLayerFrameLine);
  PKRulerObject* frame = Add(*frames, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  SelectVertices(*frames, frame, {1});
  // One vertex of a closed object is selected, just as in the first split; only the layer type
  // makes the difference.
  EXPECT_EQ(frames->SplitAtSelectedVertex(), 0);
  EXPECT_EQ(frames->GetObjectCount(), 1);
}

// Each span is sampled at even parameter steps, about one per 128 units of its control legs, with
// at least 8 and at most 64 steps.
TEST_F(RulerEditTest, CurvesBecomePolylinesThroughTheirSamples) {
  auto layer = NewLayer();
  PKRulerObject* open = Add(*layer, {{0, 0}, {4000, 4000}, {8000, 0}}, false, kRulerCurve);
  open->SetWidth(KxLength(2, KxLength::kUnitMillimeter));
  open->SetWidthMode(1);
  PKRulerObject* straight = Add(*layer, {{0, 0}, {10, 0}}, false);
  // Anything but a curve yields null, so a caller must check before using the result.
  EXPECT_EQ(layer->MakePolylineFromCurve(straight), nullptr);

  // The new object belongs to the caller and isn't put into the layer, hence the unique_ptr and
  // the unchanged list further down.
  std::unique_ptr<PKRulerObject> polyline(layer->MakePolylineFromCurve(open));
  ASSERT_NE(polyline, nullptr);
  EXPECT_EQ(polyline->GetKind(), kRulerStraight);
  EXPECT_EQ(polyline->GetKind0Flag(), 0);
  EXPECT_EQ(polyline->GetWidth(), KxLength(2, KxLength::kUnitMillimeter));
  EXPECT_EQ(polyline->GetWidthMode(), 1);
  // The open curve runs from its first vertex to its last; every sample lies on the span.
  KxPointD q[3];
  open->GetSpan(q, 0);
  const int steps = CountCurveSteps(q, 128.0, 8, 64);
  // One vertex per step plus the starting point. The legs are long enough to reach the limit of 64
  // steps, so there are 65 vertices.
  ASSERT_EQ(polyline->GetVertexCount(), steps + 1);
  EXPECT_EQ(polyline->GetVertex(0), KxPointD(0, 0));
  EXPECT_NEAR(polyline->GetVertex(steps).x, 8000, 1e-9);
  EXPECT_NEAR(polyline->GetVertex(steps).y, 0, 1e-9);
  // With 64 steps the middle sample falls exactly on parameter 0.5, so it can be compared without
  // a tolerance.
  EXPECT_EQ(polyline->GetVertex(steps / 2), EvaluateQuadraticBSpline(q, 0.5));

  // A closed curve: n spans, and the last sample closes on the first span's start.
  PKRulerObject* ring = Add(*layer, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, true, kRulerCurve);
  std::unique_ptr<PKRulerObject> closed(layer->MakePolylineFromCurve(ring));
  EXPECT_EQ(closed->IsClosed(), 1);
  int samples = 0;
  for (int s = 0; s < 4; ++s) {
    ring->GetSpan(q, s);
    samples += CountCurveSteps(q, 128.0, 8, 64);
  }
  // No extra starting point here, unlike the open curve. Each span has legs of 1000 + 1000 units,
  // and 2000 / 128 truncates to 15 steps, so four spans give 60 vertices.
  EXPECT_EQ(closed->GetVertexCount(), samples);
  ring->GetSpan(q, 0);
  const KxPointD start = EvaluateQuadraticBSpline(q, 0), end = closed->GetVertex(samples - 1);
  EXPECT_NEAR(end.x, start.x, 1e-9);
  EXPECT_NEAR(end.y, start.y, 1e-9);

  // Converting replaces the curves at the end of the list, in order.
  layer->ConvertCurvesToPolylines();
  // The two curves were replaced one for one; the polylines made by hand above never entered the
  // layer.
  ASSERT_EQ(layer->GetObjectCount(), 3);
  EXPECT_EQ(layer->GetObjectAt(0), straight);
  EXPECT_EQ(layer->GetObjectAt(1)->GetKind(), kRulerStraight);
  EXPECT_EQ(layer->GetObjectAt(1)->IsClosed(), 0);
  EXPECT_EQ(layer->GetObjectAt(2)->IsClosed(), 1);
  EXPECT_EQ(layer->CountObjectsOfKind(kRulerCurve), 3);  // straight and curve count together
  KxTArray<PKRulerObject*> curves;
  // Collecting does tell the two kinds apart, so it finds no curve left.
  EXPECT_EQ(layer->CollectObjectsOfKind(curves, kRulerCurve), 0);
}

// Straightening sets both ends of each selected segment to their mean coordinate, y for horizontal
// and x for vertical.
TEST_F(RulerEditTest, StraightensAndCollectsSelectedSegments) {
  auto layer = NewLayer();
  PKRulerObject* a = Add(*layer, {{0, 0}, {10, 4}}, false);
  PKRulerObject* b = Add(*layer, {{0, 100}, {10, 100}, {20, 120}}, false);
  PKRulerObject* square = Add(*layer, {{0, 200}, {40, 200}, {40, 240}, {0, 240}}, true);
  EXPECT_EQ(layer->StraightenHorizontally(), 0);
  SelectSegments(*layer, a, {0});
  SelectSegments(*layer, b, {1});
  SelectSegments(*layer, square, {0, 3});
  KxTArray<PKRulerObject*> objects;
  KxTArray<int> indices;
  layer->CollectSelectedObjects(objects, indices);
  // There is one entry per selected segment, so the square appears twice, and the two arrays run
  // in parallel.
  EXPECT_EQ(std::vector<PKRulerObject*>(objects.begin(), objects.end()),
            (std::vector<PKRulerObject*>{a, b, square, square}));
  EXPECT_EQ(std::vector<int>(indices.begin(), indices.end()), (std::vector<int>{0, 1, 0, 3}));
  // The older name appends the same pairs.
  layer->CollectSelectedSegments(objects, indices);
  EXPECT_EQ(std::vector<int>(indices.begin(), indices.end()), (std::vector<int>{0, 1, 0, 3, 0, 1, 0, 3}));
  // Every object is asked, not only up to the first that changed.
  EXPECT_EQ(layer->StraightenHorizontally(), 1);
  EXPECT_EQ(Vertices(a), (Points{{0, 2}, {10, 2}}));
  // The mean of 100 and 120 is 110. The middle vertex is shared, so the unselected first segment
  // now slants.
  EXPECT_EQ(Vertices(b), (Points{{0, 100}, {10, 110}, {20, 110}}));
  EXPECT_EQ(layer->MakeSelectedEdgesVertical(), 1);
  // The segment was already horizontal, so bringing both x values to 5 makes its ends coincide;
  // the vertices are kept all the same.
  EXPECT_EQ(Vertices(a), (Points{{5, 2}, {5, 2}}));
}

// A result of 1 means no two edges cross; 0 means a crossing was found and its point stored.
// Neighbouring edges meet in a vertex and that doesn't count, as the triangle shows.
TEST_F(RulerEditTest, FindsCrossingEdgesOfAnOutline) {
  auto layer = NewLayer();
  struct Case {
    const char* what;
    Points outline;
    int result;
    KxPointD crossing;
  } cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, {}},
      {"triangle", {{0, 0}, {10, 0}, {5, 10}}, 1, {}},
      {"edges 0 and 2 cross", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0, {5, 5}},
      {"edges 1 and 3 cross", {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, 0, {5, 5}},
      {"a pentagon folded over", {{0, 0}, {20, 0}, {20, 10}, {-5, 5}, {10, -5}}, 0, {}},
      {"a concave outline", {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}}, 1, {}},
  };
  for (const Case& c : cases) {
    // The object is never closed or added to the layer, yet the edge from the last vertex to the
    // first is tested: it is edge 3 in the case where edges 1 and 3 cross.
    std::unique_ptr<PKRulerObject> object(CreateRulerObject(kRulerStraight));
    for (const KxPointD& p : c.outline) object->AddVertex(p);
    KxPointD at(-1, -1);
    EXPECT_EQ(layer->FindSelfIntersection(object.get(), at), c.result) << c.what;
    // A default point marks cases whose crossing isn't compared. For the pentagon, edges 0 and 3
    // meet at (2.5, 0).
    if (c.result == 0 && c.crossing != KxPointD()) { EXPECT_EQ(at, c.crossing) << c.what; }
  }
}

// Mode 1 wants every vertex on the page, the other modes want at least one. Coordinates are
// truncated toward zero first and the page's edges count as inside, so -0.5 passes and -1 doesn't.
// An object without vertices passes in each mode.
TEST_F(RulerEditTest, TellsWhetherAnObjectLiesOnThePage) {
  auto layer = NewLayer();
  // The page size in ruler units, the same measure the vertices use.
  const double w = page.GetPageWidth().GetAsPixel(9600), h = page.GetPageHeight().GetAsPixel(9600);
  ASSERT_GT(w, 0);
  struct Case {
    const char* what;
    Points points;
    int mode0, mode1, mode2;
  } cases[] = {
      {"inside", {{0, 0}, {w, h}}, 1, 1, 1},
      {"one vertex outside", {{10, 10}, {w + 1, 10}}, 1, 0, 1},
      {"truncated onto the edge", {{-0.5, 10}, {w + 0.9, h + 0.9}}, 1, 1, 1},
      {"all outside", {{-1, 10}, {10, h + 1}}, 0, 0, 0},
      {"no vertices", {}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PKRulerObject> object(CreateRulerObject(kRulerStraight));
    for (const KxPointD& p : c.points) object->AddVertex(p);
    EXPECT_EQ(layer->TestObjectInPage(object.get(), 0), c.mode0) << c.what;
    EXPECT_EQ(layer->TestObjectInPage(object.get(), 1), c.mode1) << c.what;
    // The last column is tried with 7, to show that a value other than 0 and 1 acts like 0.
    EXPECT_EQ(layer->TestObjectInPage(object.get(), 7), c.mode2) << c.what;
  }
}
