// The ruler set: ids, ownership, selection stamps, the vertex primitives and
// their bounds, copies and restoring.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PKRuler.h"
#include "PKRulerObject.h"
#include "PKRulerSpecialObject.h"
#include "PKRulerVanishV3.h"

using namespace PKTOOL;

namespace {

// The points are ruler units, taken as they are. The caller owns the result and has to give it to
// a set or hold it in a unique_ptr.
PKRulerObject* Straight(std::vector<KxPointD> points, bool closed = false) {
  PKRulerObject* object = CreateRulerObject(kRulerStraight);
  for (const KxPointD& p : points) object->AddVertex(p);
  object->SetClosed(closed ? 1 : 0);
  return object;
}

// Ids are listed by position, so a comparison checks the order of the objects as well as their
// numbers.
std::vector<int32_t> Ids(const PKRulerDataBase& set) {
  std::vector<int32_t> ids;
  for (int i = 0; i < set.GetCount(); ++i) ids.push_back(set.GetObjectAt(i)->GetId());
  return ids;
}

// Counts the objects alive, to see that the set deletes what it owns.
int g_alive = 0;
// The destructor overrides the base's, so the count also falls when the set deletes the object
// through a base pointer.
struct Counted : PKRulerObject {
  Counted() { ++g_alive; }
  ~Counted() override { --g_alive; }
};

}  // namespace

TEST(PKRulerObjectFactory, MakesEachKindWithItsStartingShape) {
  // The columns give the vertex count and active state straight after creation. Kinds 0 to 3 start
  // active and 4 to 6 inactive, and a new object of any of them has id -1, no owner and no
  // selection.
  struct Case {
    uint32_t kind;
    int vertices;  // GetVertexCount
    int active;
  } cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 1, 0}, {5, 0, 0}, {6, 21, 0}};
  for (const Case& c : cases) {
    std::unique_ptr<PKRulerObject> object(CreateRulerObject(c.kind));
    ASSERT_NE(object, nullptr) << c.kind;
    EXPECT_EQ(object->GetKind(), c.kind);
    EXPECT_EQ(object->GetVertexCount(), c.vertices) << c.kind;
    EXPECT_EQ(object->IsActive(), c.active) << c.kind;
    EXPECT_EQ(object->GetId(), -1);
    EXPECT_EQ(object->GetOwner(), nullptr);
    EXPECT_EQ(object->IsSelected(), 0);
  }
  std::unique_ptr<PKRulerObject> parallel(CreateRulerObject(kRulerParallel));
  EXPECT_EQ(parallel->GetVertex(1), KxPointD(1, 0));
  // Other numbers are never made.
  for (uint32_t kind : {7u, 9u, 0xFFFFFFFFu}) EXPECT_EQ(CreateRulerObject(kind), nullptr) << kind;
  // Plain kinds stay active whatever they are told; special ones follow.
  parallel->SetActive(0);
  EXPECT_EQ(parallel->IsActive(), 1);
  // Built directly, without the factory, and of a kind that does follow SetActive.
  PKRulerParallelV3 guide;
  guide.SetActive(1);
  EXPECT_EQ(guide.IsActive(), 1);
}

TEST(PKRulerDataBase, IdsFollowTheLargestPresentAndTheSetOwnsItsObjects) {
  {
    // The inner block ends the set's life before the final count, which has to be back at zero.
    PKRulerDataBase set;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set.AddObject(new Counted), i);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(set.GetObjectAt(1)->GetOwner(), &set);
    // Adding a member again changes nothing.
    PKRulerObject* middle = set.GetObjectAt(1);
    // Adding returns the object's id, so a member added again reports the 1 it already has.
    EXPECT_EQ(set.AddObject(middle), 1);
    EXPECT_EQ(set.GetCount(), 3);
    // Objects are removed by position, not by id, and deleted at once.
    set.RemoveObject(1);
    EXPECT_EQ(g_alive, 2);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 2}));
    // The new id is one above the largest present: 2 + 1 = 3. The gap left by 1 is not filled.
    set.AddObject(new Counted);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 2, 3}));
    // An object with id 3 exists, but the positions end at 2, so nothing is removed; a negative
    // position is ignored too.
    set.RemoveObject(3);
    set.RemoveObject(-1);
    EXPECT_EQ(set.GetCount(), 3);
    // Position 2 holds id 3. Once it is gone the largest id is 2 again, so the next object gets 3
    // a second time: an id is unique among the present objects, not over the life of the set.
    set.RemoveObject(2);
    set.AddObject(new Counted);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(set.AddObject(nullptr), -1);
  }
  EXPECT_EQ(g_alive, 0);
}

TEST(PKRulerDataBase, StampModeDecidesWhetherSelectionsShareAStamp) {
  for (int mode : {0, 1}) {
    PKRulerDataBase set;
    set.SetStampMode(mode);
    PKRulerObject* r = Straight({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    set.AddObject(r);
    for (int i = 0; i < 3; ++i) r->SelectSegment(i, 1);
    // With the mode on, each selection takes the next stamp. With it off, all share the current
    // one, so they can be recognised as made together.
    const std::vector<int> expected = mode ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 1, 1};
    EXPECT_EQ((std::vector<int>{r->GetSegmentStamp(0), r->GetSegmentStamp(1), r->GetSegmentStamp(2)}), expected)
        << mode;
    EXPECT_EQ(r->CountSelectedSegments(), 3);
    // The last vertex of an open ruler has no segment.
    r->SelectSegment(3, 1);
    // Four vertices of an open ruler have three segments, 0 to 2. The refused call uses up no
    // stamp either, or the object below would get 5 instead of 4.
    EXPECT_EQ(r->GetSegmentStamp(3), 0);
    // Advancing counts only with the mode off; the object takes the counter.
    set.AdvanceStamp();
    // With the mode off, the advance moved the counter from 1 to 2 and the object gets 2. With it
    // on, the advance did nothing and the object gets 4, following the three segments.
    set.SelectObject(r, 1);
    EXPECT_EQ(r->GetSelection(), mode ? 4 : 2) << mode;
    // A vertex keeps the caller's value; in mode on it still uses a stamp.
    set.SelectVertex(r, 2, 7);
    EXPECT_EQ(r->GetVertexSelection(2), 7);
    // With the mode on, the object took 4 and the vertex used up 5 without storing it, so the
    // counter stands at 6. With it off, selecting never moves the counter.
    EXPECT_EQ(set.GetStampCounter(), mode ? 6 : 2) << mode;
    r->SelectSegment(1, 0);
    set.SelectObject(r, 0);
    r->SelectVertex(2, 0);
    EXPECT_EQ(r->IsSegmentSelected(1), 0);
    EXPECT_EQ(r->IsSelected(), 0);
    EXPECT_EQ(r->IsVertexSelected(2), 0);
  }
  // A closed ruler's last vertex starts the closing segment; without an owner nothing is stamped.
  PKRulerDataBase set;
  PKRulerObject* closed = Straight({{0, 0}, {10, 0}, {10, 10}}, true);
  set.AddObject(closed);
  // Three vertices in a closed ruler give three segments; number 2 runs from the last vertex back
  // to the first.
  closed->SelectSegment(2, 1);
  EXPECT_EQ(closed->IsSegmentSelected(2), 1);
  std::unique_ptr<PKRulerObject> loose(Straight({{0, 0}, {10, 0}}));
  // Stamps come from the owning set. Without one both calls leave the values at 0, even for the
  // vertex, whose value the caller supplies.
  loose->SelectSegment(0, 1);
  loose->SelectVertex(0, 1);
  EXPECT_EQ(loose->GetSegmentStamp(0), 0);
  EXPECT_EQ(loose->GetVertexSelection(0), 0);
}

TEST(PKRulerObject, VertexPrimitivesKeepTheUnitBoxBoundsUnlessFrozen) {
  std::unique_ptr<PKRulerObject> r(Straight({{10, 20}, {-5, 2.5}}));
  // Each vertex counts as a box one unit wide and high, so the rightmost x of 10 gives 11 and the
  // lowest y of 20 gives 21.
  EXPECT_EQ(r->GetBounds(), KxRectD(-5, 2.5, 11, 21));
  r->InsertVertex(KxPointD(100, 0), 1);
  // An index of -1 appends, while 1 puts the vertex before the one now at that place.
  r->InsertVertex(KxPointD(7, 7), -1);
  ASSERT_EQ(r->GetVertexCount(), 4);
  EXPECT_EQ(r->GetVertex(1), KxPointD(100, 0));
  EXPECT_EQ(r->GetVertex(3), KxPointD(7, 7));
  EXPECT_EQ(r->GetBounds(), KxRectD(-5, 0, 101, 21));
  r->RemoveVertex(1);
  // The bounds shrink back after the removal, so they are worked out from the remaining vertices
  // and not merely widened as points arrive.
  EXPECT_EQ(r->GetBounds(), KxRectD(-5, 2.5, 11, 21));
  // Moving a vertex keeps its flags; an index outside the vertices is ignored.
  r->AddVertexRecord(RULERVERTEX{3, 4, 9, 5, 1});
  r->SetVertex(3, 30, 40);
  // There are four vertices at this point, so 4 is the first index past the end.
  r->SetVertex(4, 1, 1);
  r->SetVertex(-1, 1, 1);
  EXPECT_EQ(r->GetVertex(3), KxPointD(30, 40));
  EXPECT_EQ(r->GetVertexAttribute(3), 9);
  EXPECT_EQ(r->GetSegmentStamp(3), 5);
  EXPECT_EQ(r->GetVertexSelection(3), 1);
  EXPECT_EQ(r->GetBounds(), KxRectD(-5, 2.5, 31, 41));
  // While frozen, the vertices still change but the box is left alone.
  r->SetBoundsFrozen(1);
  r->AddVertex(KxPointD(500, 500));
  r->SetVertex(0, -50, -50);
  EXPECT_EQ(r->GetBounds(), KxRectD(-5, 2.5, 31, 41));
  // An explicit update works in spite of the freeze. It returns the number of vertices it covered,
  // here five.
  EXPECT_EQ(r->UpdateBounds(), 5);
  EXPECT_EQ(r->GetBounds(), KxRectD(-50, -50, 501, 501));
  // A concentration ruler's bounds are its centre's box; a parallel one has none.
  PKRulerConcentrateV3 rays;
  // The index does not matter for this kind: setting vertex 5 moves the one centre, which is then
  // read as vertex 0.
  rays.SetVertex(5, 100, 200);
  EXPECT_EQ(rays.GetVertex(0), KxPointD(100, 200));
  EXPECT_EQ(rays.GetBounds(), KxRectD(100, 200, 101, 201));
  PKRulerParallelV3 lines;
  lines.SetVertex(0, 3, 4);
  // With no bounds to compute, the update reports 0 and the box stays null.
  EXPECT_EQ(lines.UpdateBounds(), 0);
  EXPECT_TRUE(lines.GetBounds().IsRectNull());
}

TEST(PKRulerObject, ClonesCarryEverythingButOwnerAndId) {
  PKRulerDataBase set;
  PKRulerObject* r = Straight({{1, 2}, {3, 4}, {5, 6}, {7, 8}}, true);
  // The empty ruler in front gives the one under test an id of 1.
  set.AddObject(Straight({}));
  set.AddObject(r);
  r->SelectSegment(1, 1);
  r->SelectVertex(2, 3);
  set.SelectObject(r, 1);
  r->SetWidth(KxLength(0.5, KxLength::kUnitMillimeter, 9600));
  r->SetWidthMode(1);
  r->SetSecondWidth(KxLength(2, KxLength::kUnitPoint, 9600));
  r->SetKind0Flag(0);
  r->SetMark(1);
  r->SetVisible(0);
  // The copy's axis index is compared below, so this is set before cloning, like the other fields.
  r->SetEllipseMode(1);
  std::unique_ptr<PKRulerObject> copy(r->Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetOwner(), nullptr);
  EXPECT_EQ(copy->GetId(), -1);
  EXPECT_EQ(copy->GetKind(), kRulerStraight);
  // The selection stamp is copied as it is, though the copy has no set to take stamps from.
  EXPECT_EQ(copy->GetSelection(), r->GetSelection());
  EXPECT_EQ(copy->IsClosed(), 1);
  EXPECT_EQ(copy->GetWidth(), r->GetWidth());
  EXPECT_EQ(copy->GetWidthMode(), 1);
  EXPECT_EQ(copy->GetSecondWidth(), r->GetSecondWidth());
  EXPECT_EQ(copy->GetKind0Flag(), 0);
  EXPECT_EQ(copy->GetAxisIndex(), r->GetAxisIndex());
  EXPECT_EQ(copy->GetMark(), 1);
  EXPECT_EQ(copy->IsVisible(), 0);
  EXPECT_EQ(copy->GetBounds(), r->GetBounds());
  ASSERT_EQ(copy->GetVertexCount(), 4);
  EXPECT_EQ(copy->GetSegmentStamp(1), r->GetSegmentStamp(1));
  EXPECT_EQ(copy->GetVertexSelection(2), 3);
  // The copy is its own.
  copy->SetVertex(0, 99, 99);
  // Moving the copy's vertex leaves the original in place, so the two do not share their vertices.
  EXPECT_EQ(r->GetVertex(0), KxPointD(1, 2));
  // Special rulers copy their centre, flags and angle.
  PKRulerParallelV3 lines;
  lines.SetAngle(30);
  lines.SetCentre(KxPointD(5, 6));
  lines.SetSelectionFlag(1);
  lines.SetActive(1);
  // Cloning through the base interface has to return the derived type, or the angle and centre
  // would be lost; the cast checks this.
  std::unique_ptr<PKRulerObject> linesCopy(lines.Clone());
  auto* back = dynamic_cast<PKRulerParallelV3*>(linesCopy.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAngle(), 30);
  EXPECT_EQ(back->GetCentre(), KxPointD(5, 6));
  EXPECT_EQ(back->GetSelectionFlag(), 1);
  EXPECT_EQ(back->IsActive(), 1);
}

TEST(PKRulerObject, CopyFromReplacesThePlainFieldsAndKeepsKindOwnerIdAndFrozenBounds) {
  PKRulerDataBase set;
  PKRulerObject* target = CreateRulerObject(kRulerCurve);
  for (double x : {100.0, 200.0, 300.0, 400.0}) target->AddVertex(KxPointD(x, x * x));
  target->SetEllipseMode(1);
  // The reset to -1 at the end proves something only if the target has an axis index to begin
  // with.
  ASSERT_NE(target->GetAxisIndex(), -1);
  // Frozen before the copy, to show that CopyFrom still brings in the source's box while leaving
  // the flag set.
  target->SetBoundsFrozen(1);
  set.AddObject(Straight({}));
  set.AddObject(target);
  const int32_t id = target->GetId();

  PKRulerObject source(kRulerStraight);
  RULERVERTEX v;
  // Each field gets a different value, so a mix-up between attribute, stamp and selection would be
  // noticed.
  v.x = 7, v.y = 8, v.attribute = 9, v.segmentStamp = 4, v.selected = 2;
  source.AddVertexRecord(v);
  source.AddVertex(KxPointD(-3, 5));
  source.SetClosed(1);
  source.SetSelection(6);
  source.SetMark(1);
  source.SetVisible(0);
  source.SetWidth(KxLength(0.3, KxLength::kUnitMillimeter, 9600));
  source.SetWidthMode(2);
  source.SetSecondWidth(KxLength(1, KxLength::kUnitPoint, 9600));
  source.SetKind0Flag(0);

  target->CopyFrom(source);
  EXPECT_EQ(target->GetKind(), kRulerCurve);
  EXPECT_EQ(target->GetOwner(), &set);
  EXPECT_EQ(target->GetId(), id);
  EXPECT_EQ(target->AreBoundsFrozen(), 1);
  ASSERT_EQ(target->GetVertexRecordCount(), 2);  // the target's four are gone
  const RULERVERTEX& first = target->GetVertexRecord(0);
  EXPECT_EQ(KxPointD(first.x, first.y), KxPointD(7, 8));
  EXPECT_EQ(first.attribute, 9);
  EXPECT_EQ(first.segmentStamp, 4);
  EXPECT_EQ(first.selected, 2);
  EXPECT_EQ(target->GetVertex(1), KxPointD(-3, 5));
  // The box becomes that of the source's two points, (-3, 5) to (8, 9), although the target is
  // frozen.
  EXPECT_EQ(target->GetBounds(), source.GetBounds());
  EXPECT_EQ(target->IsClosed(), 1);
  EXPECT_EQ(target->GetSelection(), 6);
  EXPECT_EQ(target->GetMark(), 1);
  EXPECT_EQ(target->IsVisible(), 0);
  EXPECT_EQ(target->GetWidth(), source.GetWidth());
  EXPECT_EQ(target->GetWidthMode(), 2);
  EXPECT_EQ(target->GetSecondWidth(), source.GetSecondWidth());
  EXPECT_EQ(target->GetKind0Flag(), 0);
  // The source never had its ellipse mode set, and the axis index the target had from its four old
  // vertices does not survive their replacement.
  EXPECT_EQ(target->GetAxisIndex(), -1);
  // The copy is its own.
  target->SetVertex(1, 50, 50);
  EXPECT_EQ(source.GetVertex(1), KxPointD(-3, 5));
}

TEST(PKRulerDataBase, CopiesAndRestoresAreIndependentAndRenumbered) {
  PKRulerDataBase source;
  source.AddObject(Straight({{0, 0}, {10, 0}}));
  // Added to the source without complaint, but it cannot be recreated, so the copy skips it and
  // ends with two of the three objects.
  source.AddObject(new PKRulerObject(9));  // a kind the factory does not make
  source.AddObject(CreateRulerObject(kRulerConcentrateV3));
  source.RemoveObject(0);
  source.AddObject(Straight({{5, 5}}));
  EXPECT_EQ(Ids(source), (std::vector<int32_t>{1, 2, 3}));
  // The set's default parallel ruler is not among the counted objects, yet CopyFrom carries its
  // vertices as well.
  source.GetDefaultParallel()->SetVertex(1, 50, 0);

  PKRulerDataBase copy;
  // This object has to vanish: CopyFrom replaces the contents rather than adding to them.
  copy.AddObject(Straight({{1, 1}}));
  copy.CopyFrom(source);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetObjectAt(0)->GetKind(), kRulerConcentrateV3);
  EXPECT_EQ(copy.GetObjectAt(1)->GetVertex(0), KxPointD(5, 5));
  // The objects had ids 2 and 3 in the source and are numbered afresh from 0, so an id must not be
  // used to find the same ruler in a copy.
  EXPECT_EQ(Ids(copy), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(copy.GetObjectAt(1)->GetOwner(), &copy);
  EXPECT_EQ(copy.GetDefaultParallel()->GetVertex(1), KxPointD(50, 0));
  copy.GetObjectAt(1)->SetVertex(0, 6, 6);
  EXPECT_EQ(source.GetObjectAt(2)->GetVertex(0), KxPointD(5, 5));

  PKRulerDataBase restored;
  restored.RestoreFrom(copy);
  EXPECT_EQ(Ids(restored), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(restored.GetObjectAt(1)->GetVertex(0), KxPointD(6, 6));
  // A set restored from itself keeps its objects.
  restored.RestoreFrom(restored);
  // Emptying the set before reading from it would lose everything here, so restoring has to cope
  // with the source being the set itself.
  ASSERT_EQ(restored.GetCount(), 2);
  EXPECT_EQ(restored.GetObjectAt(1)->GetVertex(0), KxPointD(6, 6));
}

TEST(PKRulerDataBase, RestoringKeepsTheVanishingPointsSnapSwitchesAsTheyAreNow) {
  // The stored set (what undo puts back) has every point snapping; the set as
  // it is now has point 1 of its vanishing-point ruler switched off.
  auto vanish = [](int points, int snapOff) {
    auto* ruler = static_cast<PKRulerVanishV3*>(CreateRulerObject(kRulerVanishV3));
    ruler->SetVanishPointCount(points);
    if (snapOff >= 0) {
      PKRulerVanishV3::_VANISHPOINTINFO2 p;
      // The whole entry is read, changed in one field and written back, so the point's other
      // values stay as they were.
      ruler->GetVanishPoint(p, snapOff);
      p.snap = 0;
      ruler->SetVanishPoint(p, snapOff);
    }
    return ruler;
  };
  struct Case {
    const char* what;
    int storedPoints;
    bool extraObjectNow;
    int expectedSnap1;
  } cases[] = {
      {"same objects, same point count: the switch now is kept", 3, false, 0},
      {"another point count: the stored switch comes back", 4, false, 1},
      {"another object count: nothing is carried over", 3, true, 1},
  };
  for (const Case& c : cases) {
    PKRulerDataBase stored, now;
    stored.AddObject(Straight({{0, 0}, {5, 0}}));
    stored.AddObject(vanish(c.storedPoints, -1));
    now.AddObject(Straight({{0, 0}, {5, 0}}));
    now.AddObject(vanish(3, 1));
    // The extra ruler comes after the vanishing-point one, which is still at position 1 in both
    // sets. The different count alone is enough to stop the switches being carried over.
    if (c.extraObjectNow) now.AddObject(Straight({{1, 1}, {2, 2}}));
    now.RestoreFrom(stored);
    // The objects themselves always come from the stored set, so two remain even when there were
    // three before.
    ASSERT_EQ(now.GetCount(), 2) << c.what;
    auto* back = dynamic_cast<PKRulerVanishV3*>(now.GetObjectAt(1));
    ASSERT_NE(back, nullptr) << c.what;
    // Point 0 snapped in both sets and serves as a control; only point 1 can differ between the
    // cases.
    EXPECT_EQ(back->GetEntry(0).snap, 1) << c.what;
    EXPECT_EQ(back->GetEntry(1).snap, c.expectedSnap1) << c.what;
    // The stored set itself is left as it was.
    EXPECT_EQ(static_cast<PKRulerVanishV3*>(stored.GetObjectAt(1))->GetEntry(1).snap, 1) << c.what;
  }
}

TEST(PKRuler, ConvertsBetweenPagePixelsAndRulerUnits) {
  PKRuler ruler;
  ruler.SetResolution(600);
  // At 600 dpi a pixel is 9600 / 600 = 16 units, so 3 becomes 48 and -2 becomes -32.
  EXPECT_EQ(ruler.PageToRuler(3, -2), KxPointD(48, -32));
  EXPECT_EQ(ruler.PageToRuler(0.5, 0.25), KxPointD(8, 4));
  EXPECT_EQ(ruler.RulerToPageD(24, -8), KxPointD(1.5, -0.5));
  // The integer form rounds to the nearest pixel: 24 / 16 = 1.5 gives 2 and 23 / 16 = 1.44 gives
  // 1. Halves go away from zero, so -1.5 gives -2.
  EXPECT_EQ(ruler.RulerToPage(24, 23), KxPoint(2, 1));
  EXPECT_EQ(ruler.RulerToPage(-24, 7), KxPoint(-2, 0));
}
