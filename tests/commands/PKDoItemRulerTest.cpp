// Ruler undo: the objects of a ruler-kind layer are copied before and after a
// change and put back as copies; the two change tests tell a change of the
// objects' structure from a move of their vertices; the manipulator's move is
// taken back with its second point.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../document/PageTestSupport.h"
#include "PKDoItemMoveManipulator.h"
#include "PKDoItemRuler.h"
#include "PKEditContext.h"
#include "PKFrameLineLayer.h"
#include "PKRulerLayer.h"
#include "PKRulerManipulator.h"
#include "PKRuler.h"
#include "PKRulerObject.h"
#include "PKUndoManager.h"

using namespace PKTOOL;

namespace {

// The selection comes before the stamp here, the other way round from RULERVERTEX: {100, 0, 0, 1}
// is an unselected vertex at x 100 with segment stamp 1.
struct Vertex {
  double x, y;
  int32_t selected, segmentStamp;
};

// A straight ruler with the vertex records the change tests read.
PKRulerObject* DataRuler(std::vector<Vertex> vertices, bool closed = false) {
  // The new object belongs to no layer yet; each test passes it straight to AddObject.
  PKRulerObject* ruler = CreateRulerObject(kRulerStraight);
  for (const Vertex& v : vertices) ruler->AddVertexRecord(RULERVERTEX{v.x, v.y, 0, v.segmentStamp, v.selected});
  ruler->SetClosed(closed ? 1 : 0);
  return ruler;
}

PKRulerObject* Object(PKRulerLayer* layer, int i) { return layer->GetRulerObject(i); }

// The offset is added to the present position, so moving x 1600 by 1600 gives 3200.
void MoveVertex(PKRulerObject& r, int i, double dx, double dy) {
  const KxPointD p = r.GetVertex(i);
  r.SetVertex(i, p.x + dx, p.y + dy);
}

// The last vertex again, with a segment stamp (which only a stored record gives
// the last vertex of an open ruler).
void StampLastVertex(PKRulerObject& r) {
  // The record is a copy, so it survives the removal. Adding appends at the end, which is why this
  // works for the last vertex only, and the ruler must have at least one.
  RULERVERTEX last = r.GetVertexRecord(r.GetVertexCount() - 1);
  last.segmentStamp = 1;
  r.RemoveVertex(r.GetVertexCount() - 1);
  r.AddVertexRecord(last);
}

class RulerUndoTest : public pagetest::PageTest {
protected:
  PKRulerLayer* AddRulerLayer(uint32_t type = kLayerRuler) {
    // The cast gives null for a layer that is not of a ruler kind, and the EXPECT below does not
    // stop the test, so callers pass ruler kinds only.
    auto* layer = dynamic_cast<PKRulerLayer*>(CreateLayer(type, -1, doc->GetPageInfo()));
    EXPECT_NE(layer, nullptr);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    return layer;
  }
  PKEditContext Context() {
    PKEditContext context;
    doc->BeginLayerEdit(context);
    return context;
  }
};

TEST_F(RulerUndoTest, UndoAndRedoPutCopiesOfTheObjectsBack) {
  PKRulerLayer* layer = AddRulerLayer();
  layer->AddObject(DataRuler({{0, 0, 1, 0}, {1600, 0, 0, 0}}));
  PKDoItemRuler item;
  item.SaveBefore(layer, nullptr);
  EXPECT_EQ(item.GetTypeWord(), PKDoItemRuler::kRulerWord);
  EXPECT_EQ(item.GetLayerId(), layer->GetId());
  // The recorded change is twofold: vertex 1 goes from x 1600 to 3200, and a second object is
  // added.
  MoveVertex(*Object(layer, 0), 1, 1600, 0);
  layer->AddObject(DataRuler({{5, 5, 0, 0}}));
  ASSERT_EQ(item.SaveAfter(layer, nullptr), 1);
  // The layer is hidden after recording, so the undo itself has to show it again.
  layer->SetVisible(0);

  PKEditContext context = Context();
  // Cleared so that the 1s checked below can only come from the undo.
  context.palettes = context.panel = 0;
  ASSERT_EQ(item.Undo(&context), 1);
  ASSERT_EQ(layer->CountRulerObjects(), 1);
  EXPECT_EQ(Object(layer, 0)->GetVertex(1).x, 1600);
  // Different pointers show that the layer got a copy and not the recorded object itself.
  EXPECT_NE(layer->GetRulerObject(0), item.GetBefore()->GetObjectAt(0));
  EXPECT_EQ(layer->IsVisible(), 1);
  EXPECT_EQ(context.relayout, 1);
  EXPECT_EQ(context.palettes, 1);
  EXPECT_EQ(context.panel, 1);
  // The layer's copy is its own: changing it leaves the recorded state alone.
  MoveVertex(*Object(layer, 0), 0, 77, 0);
  ASSERT_EQ(item.Redo(&context), 1);
  ASSERT_EQ(layer->CountRulerObjects(), 2);
  // The redo replaces the edited copy with the recorded after state: two objects, and vertex 1 at
  // 3200.
  EXPECT_EQ(Object(layer, 0)->GetVertex(1).x, 3200);
  ASSERT_EQ(item.Undo(&context), 1);
  // Vertex 0 had been moved to x 77 in the layer's copy. A 0 here proves that the edit did not
  // reach the recorded before state.
  EXPECT_EQ(Object(layer, 0)->GetVertex(0).x, 0);
}

TEST_F(RulerUndoTest, OnlyRulerFrameAndThreeDRulerLayersAreRecorded) {
  struct Case {
    uint32_t type;
    bool recorded;
  } cases[] = {{kLayerRuler, true}, {kLayerFrameLine, true}, {kLayer3DRuler, true}, {kLayerRaster, false}};
  for (const Case& c : cases) {
    PKLayer* layer = c.type == kLayerRaster ? AddRaster() : AddRulerLayer(c.type);
    PKDoItemRuler item;
    item.SaveBefore(layer, nullptr);
    // The type word is set only when something was recorded, so it tells a recorded item from an
    // empty one.
    EXPECT_EQ(item.GetTypeWord() == PKDoItemRuler::kRulerWord, c.recorded) << std::hex << c.type;
    EXPECT_EQ(item.SaveAfter(layer, nullptr) == 1, c.recorded) << std::hex << c.type;
  }
  // An item that recorded nothing restores nothing.
  PKRulerLayer* ruler = AddRulerLayer();
  ruler->AddObject(DataRuler({{1, 1, 0, 0}}));
  PKDoItemRuler empty;
  PKEditContext context = Context();
  // Having nothing to restore still counts as success: the answer is 1 and the ruler keeps its
  // object.
  EXPECT_EQ(empty.Undo(&context), 1);
  EXPECT_EQ(ruler->CountRulerObjects(), 1);
}

TEST_F(RulerUndoTest, ChangeTestsTellStructureFromGeometry) {
  using Edit = void (*)(PKRulerObject&, PKRulerLayer&);
  // Each case gives one edit and the two answers expected for it. The edits are lambdas without
  // captures, so they fit a plain function pointer.
  struct Case {
    const char* what;
    bool closed;
    Edit edit;
    int structure, geometry;
  } cases[] = {
      {"nothing", false, [](PKRulerObject&, PKRulerLayer&) {}, 0, 0},
      {"vertex moved below 1e-8", false, [](PKRulerObject& r, PKRulerLayer&) { MoveVertex(r, 0, 1e-9, 0); }, 0, 0},
      {"vertex moved", false, [](PKRulerObject& r, PKRulerLayer&) { MoveVertex(r, 1, 0, 1e-6); }, 0, 1},
      {"object selection", false, [](PKRulerObject& r, PKRulerLayer&) { r.SetSelection(1); }, 1, 0},
      {"width mode", false, [](PKRulerObject& r, PKRulerLayer&) { r.SetWidthMode(1); }, 1, 0},
      {"closed flag", false, [](PKRulerObject& r, PKRulerLayer&) { r.SetClosed(1); }, 1, 0},
      {"vertex selection", false, [](PKRulerObject& r, PKRulerLayer&) { PKRulerDataBase().SelectVertex(&r, 2, 4); }, 1, 0},
      {"segment selected", false, [](PKRulerObject& r, PKRulerLayer&) { PKRulerDataBase().SelectSegment(&r, 0, 1); }, 1, 0},
      {"segment stamp 1 to 2", false,
       [](PKRulerObject& r, PKRulerLayer&) {
         // Advancing a new set's stamp makes the selection write 2 where the segment had 1. Both
         // mean selected, so neither test sees a change; going from 0 to a stamp, as in the case
         // above, is a change of structure.
         PKRulerDataBase stamps;
         stamps.AdvanceStamp();
         stamps.SelectSegment(&r, 1, 1);
         // A failed ASSERT leaves only this lambda, not the test, so the checks in the loop below
         // would still run.
         ASSERT_EQ(r.GetSegmentStamp(1), 2);
       },
       0, 0},
      {"last segment stamp, open", false, [](PKRulerObject& r, PKRulerLayer&) { StampLastVertex(r); }, 0, 0},
      {"last segment stamp, closed", true, [](PKRulerObject& r, PKRulerLayer&) { StampLastVertex(r); }, 1, 0},
      {"vertex added", false, [](PKRulerObject& r, PKRulerLayer&) { r.AddVertex(KxPointD(9, 9)); }, 1, 1},
      {"object added", false,
       [](PKRulerObject&, PKRulerLayer& l) { l.AddObject(DataRuler({{0, 0, 0, 0}})); }, 1, 1},
  };
  for (const Case& c : cases) {
    // A new layer for each case keeps one edit from showing up in the next.
    PKRulerLayer* layer = AddRulerLayer();
    // Vertex 1 starts with stamp 1 for the stamp case. Vertex 2 is the last one, whose segment
    // exists only when the ruler is closed, so its stamp counts only then.
    layer->AddObject(DataRuler({{0, 0, 0, 0}, {100, 0, 0, 1}, {100, 100, 0, 0}}, c.closed));
    PKDoItemRuler item;
    item.SaveBefore(layer, nullptr);
    c.edit(*Object(layer, 0), *layer);
    // The answer is 1 even for the case that edits nothing: it says that the state was recorded,
    // not that it differs.
    ASSERT_EQ(item.SaveAfter(layer, nullptr), 1);
    EXPECT_EQ(item.IsStructureChanged(), c.structure) << c.what;
    EXPECT_EQ(item.IsGeometryChanged(), c.geometry) << c.what;
  }
}

TEST_F(RulerUndoTest, SameChangeIsTheSameLayerInTheSameWindowWithTheSameCount) {
  PKRulerLayer* a = AddRulerLayer();
  PKRulerLayer* b = AddRulerLayer();
  a->AddObject(DataRuler({{0, 0, 0, 0}}));
  // Records one item around an optional addition, so the object counts before and after are either
  // equal or one apart.
  auto record = [](PKRulerLayer* layer, bool addObject) {
    auto item = std::make_unique<PKDoItemRuler>();
    item->SaveBefore(layer, nullptr);
    if (addObject) layer->AddObject(DataRuler({{1, 1, 0, 0}}));
    item->SaveAfter(layer, nullptr);
    return item;
  };
  auto first = record(a, false);
  auto second = record(a, false);
  auto other = record(b, false);
  // Recorded last because it leaves a second object on the layer: its counts go from 1 to 2, while
  // those of first stay at 1.
  auto grown = record(a, true);
  EXPECT_EQ(first->IsSameChange(*second), 1);
  EXPECT_EQ(first->IsSameChange(*other), 0);
  EXPECT_EQ(first->IsSameChange(*grown), 0);
  // The layer and the counts still agree here, so the window's layer id alone makes the two
  // differ.
  second->SetWindowLayerId(42);
  EXPECT_EQ(first->IsSameChange(*second), 0);
  PKDoItemMoveManipulator move;
  // An item of another class is never the same change.
  EXPECT_EQ(first->IsSameChange(move), 0);
}

TEST_F(RulerUndoTest, AMissingLayerIsLeftAlone) {
  PKRulerLayer* layer = AddRulerLayer();
  layer->AddObject(DataRuler({{0, 0, 0, 0}}));
  PKDoItemRuler item;
  item.SaveBefore(layer, nullptr);
  item.SaveAfter(layer, nullptr);
  // The id is read while the layer is still on the page; the pointer is not used once it is
  // removed.
  const int id = layer->GetId();
  doc->GetLayers().RemoveLayer(layer, 1);
  PKEditContext context = Context();
  // A missing layer is not a failure for this item: it answers 1 and creates nothing in its place.
  EXPECT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(doc->GetLayers().FindById(id), nullptr);
}

TEST_F(RulerUndoTest, FramesAreDrawnAgainOnceAtTheEndOfAHistoryJump) {
  struct CountingFrames : public PKFrameLineLayer {
    // The comma expression counts the call and answers 1 without drawing.
    int RebuildImage() override { return ++rebuilt, 1; }
    int rebuilt = 0;
  };
  auto* frames = new CountingFrames;
  // A layer made with new gets no number from CreateLayer, and the items find their layer by its
  // id.
  frames->SetId(0x7ABD);
  doc->GetLayers().InsertLayer(frames, 1, -1);
  // Each round adds one closed frame and records it as an entry of its own, so the layer goes from
  // 0 to 2 objects in two entries.
  for (int step = 0; step < 2; ++step) {
    auto item = std::make_unique<PKDoItemRuler>();
    item->SaveBefore(frames, nullptr);
    frames->AddObject(DataRuler({{0, 0, 0, 0}, {10, 0, 0, 0}}, true));
    ASSERT_EQ(item->SaveAfter(frames, nullptr), 1);
    doc->AddUndoItem(item.release(), nullptr);
  }
  PKEditContext context = Context();
  // A null target takes back the whole history. Both entries change the frames, yet the count of
  // rebuilds below is 1.
  ASSERT_EQ(doc->GetUndoManager()->UndoTo(&context, nullptr), 1);
  EXPECT_EQ(frames->CountRulerObjects(), 0);
  EXPECT_EQ(frames->rebuilt, 1);
  // A single undo draws the frames at once and asks the views to repaint.
  context = Context();
  context.invalidate = 0;
  ASSERT_EQ(doc->GetUndoManager()->Redo(&context), 1);
  EXPECT_EQ(frames->CountRulerObjects(), 1);
  // The jump's rebuild is still counted, so this one redo takes the count from 1 to 2.
  EXPECT_EQ(frames->rebuilt, 2);
  EXPECT_EQ(context.invalidate, 1);
}

TEST_F(RulerUndoTest, ManipulatorMoveTakesBothPointsBack) {
  PKRulerManipulator* manipulator = doc->GetRulerManipulator();
  ASSERT_NE(manipulator, nullptr);
  manipulator->SetPosition(10, 20);
  manipulator->SetSecondPoint(KxPoint(1, 2));
  PKDoItemMoveManipulator item;
  ASSERT_EQ(item.SaveBefore(manipulator), 1);
  ASSERT_EQ(item.SaveAfter(manipulator), 1);
  // The two saved states are equal, so no change is reported although both saves succeeded.
  EXPECT_EQ(item.IsChanged(), 0);
  // Either point alone is a change.
  manipulator->SetSecondPoint(KxPoint(5, 6));
  // SaveAfter may be repeated: each call replaces the after state, while the before state stays at
  // (10, 20) and (1, 2).
  item.SaveAfter(manipulator);
  EXPECT_EQ(item.IsChanged(), 1);
  manipulator->SetSecondPoint(KxPoint(1, 2));
  manipulator->SetPosition(30, 40);
  item.SaveAfter(manipulator);
  EXPECT_EQ(item.IsChanged(), 1);
  manipulator->SetSecondPoint(KxPoint(5, 6));
  // The after state now differs in both points, (30, 40) and (5, 6), so the undo and redo below
  // have to move each of them.
  item.SaveAfter(manipulator);

  PKEditContext context = Context();
  // Both requests are cleared to show that the move asks for a new layout but not for a redraw.
  context.invalidate = 0;
  context.relayout = 0;
  ASSERT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(manipulator->GetPosition(), KxPoint(10, 20));
  EXPECT_EQ(manipulator->GetSecondPoint(), KxPoint(1, 2));
  EXPECT_EQ(context.invalidate, 0);
  EXPECT_EQ(context.relayout, 1);
  // A redraw asked for by another item of the group (frames moved along) stays.
  context.invalidate = 1;
  ASSERT_EQ(item.Redo(&context), 1);
  EXPECT_EQ(context.invalidate, 1);
  // Another round trip shows that the states are not used up by restoring them.
  ASSERT_EQ(item.Undo(&context), 1);
  ASSERT_EQ(item.Redo(&context), 1);
  EXPECT_EQ(manipulator->GetPosition(), KxPoint(30, 40));
  EXPECT_EQ(manipulator->GetSecondPoint(), KxPoint(5, 6));

  // Without a manipulator nothing can be saved, and the answer is 0.
  EXPECT_EQ(item.SaveBefore(nullptr), 0);
  // Neither of these has recorded anything. One still counts as the same change as the recorded
  // move, so the points play no part and the window's layer id decides.
  PKDoItemMoveManipulator same, elsewhere;
  elsewhere.SetWindowLayerId(3);
  EXPECT_EQ(item.IsSameChange(same), 1);
  EXPECT_EQ(item.IsSameChange(elsewhere), 0);
}

}  // namespace

TEST_F(RulerUndoTest, TheWholeSetComesBackWithItsDefaultRulers) {
  PKRulerLayer* layer = AddRulerLayer();
  layer->AddObject(DataRuler({{0, 0, 0, 0}, {10, 0, 0, 0}}));
  PKRulerDataBase* set = layer->GetRuler()->GetDataBase();
  // Kept as a value before the change, since the test does not fix where the default ruler starts.
  const KxPointD start = set->GetDefaultParallel()->GetVertex(1);
  PKDoItemRuler item;
  item.SaveBefore(layer, nullptr);
  // The default ruler is not among the layer's counted objects, so the change is made in two
  // places: the default's vertex and a second object.
  set->GetDefaultParallel()->SetVertex(1, 40, 50);
  layer->AddObject(DataRuler({{7, 7, 0, 0}}));
  ASSERT_EQ(item.SaveAfter(layer, nullptr), 1);

  PKEditContext context = Context();
  ASSERT_EQ(item.Undo(&context), 1);
  // The set is fetched from the layer again, because the undo puts back a copy and the earlier
  // pointer may no longer be the layer's set.
  EXPECT_EQ(layer->GetRuler()->GetDataBase()->GetDefaultParallel()->GetVertex(1), start);
  EXPECT_EQ(layer->CountRulerObjects(), 1);
  ASSERT_EQ(item.Redo(&context), 1);
  EXPECT_EQ(layer->GetRuler()->GetDataBase()->GetDefaultParallel()->GetVertex(1), KxPointD(40, 50));
  EXPECT_EQ(layer->CountRulerObjects(), 2);
}
