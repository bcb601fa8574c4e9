// The ruler layer's set: closed polygons stored clockwise from their top-left
// vertex, counts and collections, bounds, its class data, copies and merges,
// and objects that never outlive their removal.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PKFrameLineLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PkImage.h"
#include "PKRulerSpecialObject.h"
#include "PkMemArchive.h"

using namespace PKTOOL;

namespace {

// CreateLayer hands back a pointer that the unique_ptr takes over, and the static_cast does no
// check, so type must name a kind whose layer is a PKRulerLayer, as the frame-line kind used
// further down is. The layer gets a raw page pointer, so the page has to outlive it.
std::unique_ptr<PKRulerLayer> NewLayer(PKPageInfo* page, uint32_t type = kLayerRuler) {
  std::unique_ptr<PKRulerLayer> layer(static_cast<PKRulerLayer*>(CreateLayer(type, -1, page)));
  layer->Initialize("rulers");
  return layer;
}

// The result has no owner until a layer's AddObject takes it. Go on with the pointer AddObject
// returns, since a closed polygon is stored as a new object.
PKRulerObject* Polygon(const std::vector<KxPointD>& points, bool closed, uint32_t kind = kRulerStraight) {
  PKRulerObject* object = CreateRulerObject(kind);
  for (const KxPointD& p : points) object->AddVertex(p);
  object->SetClosed(closed ? 1 : 0);
  return object;
}

// Comparing whole lists checks the start vertex and the direction together, not just which points
// are present.
std::vector<KxPointD> Vertices(const PKRulerObject* object) {
  std::vector<KxPointD> out;
  for (int i = 0; i < object->GetVertexCount(); ++i) out.push_back(object->GetVertex(i));
  return out;
}

int g_alive = 0;
// Counts deletions made through a base pointer. The implicit copy constructor does not raise
// g_alive, so a copied Counted would lower the count once too often; the numbers below rely on
// copies being plain objects.
struct Counted : PKRulerObject {
  Counted() { ++g_alive; }
  ~Counted() override { --g_alive; }
};

class RulerLayerTest : public ::testing::Test {
protected:
  // A fixture member is destroyed after the test body ends, so the layers local to a test are gone
  // before the page they point to.
  PKPageInfo page{600, 2000, 2000};
};

}  // namespace

// With y growing downward, the topmost vertex is chosen first and the leftmost only breaks ties.
// In the quadrilateral (10,5) starts the list although (0,20) lies further left; in the square
// (0,0) beats (10,0) at the same height. A closed object of two vertices has no direction and
// keeps its order.
TEST_F(RulerLayerTest, ClosedPolygonsAreStoredClockwiseFromTheirTopLeftVertex) {
  auto layer = NewLayer(&page);
  struct Case {
    const char* what;
    std::vector<KxPointD> given;
    bool closed;
    std::vector<KxPointD> stored;
  } cases[] = {
      {"counter-clockwise triangle", {{0, 0}, {0, 10}, {10, 10}}, true, {{0, 0}, {10, 10}, {0, 10}}},
      {"clockwise square from elsewhere", {{10, 0}, {10, 10}, {0, 10}, {0, 0}}, true,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"counter-clockwise quadrilateral", {{20, 20}, {10, 5}, {0, 20}, {10, 40}}, true,
       {{10, 5}, {20, 20}, {10, 40}, {0, 20}}},
      {"two vertices", {{10, 0}, {0, 0}}, true, {{10, 0}, {0, 0}}},
      {"open polyline", {{10, 10}, {0, 10}, {0, 0}}, false, {{10, 10}, {0, 10}, {0, 0}}},
      {"all vertices equal", {{3, 3}, {3, 3}, {3, 3}}, true, {{3, 3}, {3, 3}, {3, 3}}},
  };
  // The cases share one layer, so the object just added is looked up at the last index and not at
  // 0.
  for (const Case& c : cases) {
    PKRulerObject* stored = layer->AddObject(Polygon(c.given, c.closed));
    ASSERT_NE(stored, nullptr) << c.what;
    EXPECT_EQ(Vertices(stored), c.stored) << c.what;
    EXPECT_EQ(layer->GetObjectAt(layer->GetObjectCount() - 1), stored) << c.what;
    EXPECT_EQ(stored->IsClosed(), c.closed ? 1 : 0) << c.what;
  }
  // An open object is kept itself; a closed one is stored anew, with its
  // widths and ellipse axis, but not its vertex flags.
  PKRulerObject* open = Polygon({{0, 0}, {5, 5}, {9, 0}}, false);
  EXPECT_EQ(layer->AddObject(open), open);
  // Vertices 2 and 6 lie 80 apart, far more than the other opposite pairs, so they give the major
  // axis. The points run counter-clockwise and the top vertex is number 4, so storing them has to
  // reorder the list and still leave an ellipse.
  PKRulerObject* ellipse = Polygon({{0, 0}, {2, 1}, {40, 0}, {2, -1}, {0, -2}, {-2, -1}, {-40, 0}, {-2, 1}}, true,
                                   kRulerCurve);
  ellipse->SetWidth(KxLength(1, KxLength::kUnitMillimeter, 9600));
  ellipse->SetWidthMode(1);
  ellipse->SetEllipseMode(1);
  // The object is in no set yet, so a temporary set marks vertex 2. The mark is there to be lost:
  // the loop below expects 0 at every stored vertex.
  PKRulerDataBase().SelectVertex(ellipse, 2, 1);
  PKRulerObject* storedEllipse = layer->AddObject(ellipse);
  ASSERT_NE(storedEllipse, nullptr);
  EXPECT_EQ(storedEllipse->GetKind(), kRulerCurve);
  EXPECT_EQ(storedEllipse->GetWidth(), KxLength(1, KxLength::kUnitMillimeter, 9600));
  EXPECT_EQ(storedEllipse->GetWidthMode(), 1);
  EXPECT_EQ(storedEllipse->GetKind0Flag(), 0);
  EXPECT_TRUE(storedEllipse->IsEllipse());
  for (int i = 0; i < storedEllipse->GetVertexCount(); ++i) EXPECT_EQ(storedEllipse->GetVertexSelection(i), 0);
  // Adding a member again keeps it.
  EXPECT_EQ(layer->AddObject(storedEllipse), storedEllipse);
  // Six cases, the open polyline and the ellipse make 8; adding the ellipse a second time adds
  // nothing.
  EXPECT_EQ(layer->GetObjectCount(), 8);
}

TEST_F(RulerLayerTest, CountsCollectionsAndBounds) {
  auto layer = NewLayer(&page);
  PKRulerObject* line = layer->AddObject(Polygon({{5.7, -2.3}}, false));
  PKRulerObject* curve = layer->AddObject(Polygon({{0, 0}, {100, 50}, {200, 0}}, false, kRulerCurve));
  PKRulerObject* frame = layer->AddObject(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true));
  PKRulerObject* rays = layer->AddRulerObject(kRulerConcentrateV3);
  PKRulerObject* lines = layer->AddRulerObject(kRulerParallelV3);
  // Straight and curve objects are counted together: line, curve and frame give 3 for either kind.
  // CollectObjectsOfKind matches exactly and finds the one curve.
  EXPECT_EQ(layer->CountObjectsOfKind(kRulerStraight), 3);
  EXPECT_EQ(layer->CountObjectsOfKind(kRulerCurve), 3);
  EXPECT_EQ(layer->CountObjectsOfKind(kRulerParallelV3), 1);
  KxTArray<PKRulerObject*> curves;
  EXPECT_EQ(layer->CollectObjectsOfKind(curves, kRulerCurve), 1);
  EXPECT_EQ(curves[0], curve);
  // Only the frame is closed; the two special rulers count as open.
  EXPECT_EQ(layer->CountOpenObjects(), 4);
  EXPECT_EQ(layer->IsQuadrilateral(frame), 1);
  EXPECT_EQ(layer->IsQuadrilateral(curve), 0);

  // The single point (5.7, -2.3) loses its fractions toward zero, giving (5, -2), and still gets a
  // rectangle one unit wide and high. A parallel ruler has no extent and gives an empty one.
  EXPECT_EQ(layer->GetObjectBounds(0), KxRect(5, -2, 6, -1));
  EXPECT_EQ(layer->GetObjectBounds(4), KxRect(0, 0, 0, 0));
  // The top of -2 comes from the single point, the right and bottom edges from the curve's control
  // vertices at x 200 and y 50.
  EXPECT_EQ(layer->GetRulerBounds(), KxRect(0, -2, 200, 50));

  // Selections: vertices count once each, a selected parallel ruler as one.
  PKRulerDataBase* set = layer->GetRuler()->GetDataBase();
  for (int v : {0, 1, 3}) set->SelectVertex(frame, v, 1);
  set->SelectVertex(line, 0, 2);  // not 1: not counted as a selected vertex
  set->SelectSegment(frame, 3, 1);
  set->SelectSegment(curve, 0, 1);
  PKRulerLayer::SetObjectSelected(rays, 1);
  PKRulerLayer::SetObjectSelected(lines, 1);
  // Three frame vertices, the centre of the rays and the parallel ruler, which has no vertex of
  // its own.
  EXPECT_EQ(layer->CountSelectedVertices(), 3 + 1 + 1);
  EXPECT_EQ(layer->CountSelectedSegments(), 2);
  EXPECT_EQ(layer->CountSelectedObjects(), 2);
  KxTArray<PKRulerObject*> selected;
  layer->CollectObjects(selected, 1);
  // An object appears once per selected vertex, so the frame comes three times and callers must
  // expect duplicates. The line is listed for its value 2, which the vertex count above ignores,
  // and the curve is absent because only a segment of it is selected.
  EXPECT_EQ(std::vector<PKRulerObject*>(selected.begin(), selected.end()),
            (std::vector<PKRulerObject*>{line, frame, frame, frame, rays, lines}));
  KxTArray<PKRulerObject*> all;
  EXPECT_EQ(layer->CollectObjects(all, 0), 5);
  // The curve is not among the selected objects, yet its second width changes as well.
  layer->SetObjectWidths(1, KxLength(2, KxLength::kUnitPoint), 1, KxLength(3, KxLength::kUnitPoint));
  EXPECT_EQ(curve->GetSecondWidth(), KxLength(3, KxLength::kUnitPoint));
}

TEST_F(RulerLayerTest, ClassDataKeepsTheSetAndOlderFilesReadEmpty) {
  auto layer = NewLayer(&page);
  layer->AddObject(Polygon({{0, 0}, {9600, 4800}}, false));
  layer->AddObject(Polygon({{100, 100}, {300, 100}, {300, 300}}, true, kRulerCurve));
  layer->GetRuler()->SetColors(1, 2, 3, 4);
  pktest::MemOut out;
  layer->WriteClassData(out.ar);

  PKPageInfo other{1200, 2000, 2000};
  // Initialize is not called here: a layer straight from CreateLayer can read its class data.
  std::unique_ptr<PKRulerLayer> back(static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &other)));
  pktest::MemIn in(out.Bytes());
  back->ReadClassData(in.ar);
  ASSERT_EQ(back->GetObjectCount(), 2);
  EXPECT_EQ(Vertices(back->GetObjectAt(1)), Vertices(layer->GetObjectAt(1)));
  EXPECT_EQ(back->GetObjectAt(1)->GetId(), 1);
  EXPECT_EQ(back->GetRuler()->GetSegmentColor(), 4u);
  // The page's resolution counts, not the stored one.
  EXPECT_EQ(back->GetRuler()->GetResolution(), 1200.0);
  // Coordinates come back as written; going from a page of 600 to one of 1200 does not scale them.
  EXPECT_EQ(back->GetRulerBounds(), KxRect(0, 0, 9600, 4800));

  // A file whose class data ends after the bitmap section.
  pktest::MemOut older;
  // The qualified call bypasses virtual dispatch, so only the bitmap layer's part is written and
  // the ruler section is absent.
  static_cast<PKBitmapLayer&>(*layer).PKBitmapLayer::WriteClassData(older.ar);
  std::unique_ptr<PKRulerLayer> empty(static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &page)));
  pktest::MemIn olderIn(older.Bytes());
  empty->ReadClassData(olderIn.ar);
  EXPECT_EQ(empty->GetObjectCount(), 0);
}

TEST_F(RulerLayerTest, CopiesAndMergesHoldTheirOwnObjects) {
  auto a = NewLayer(&page);
  a->AddObject(Polygon({{0, 0}, {10, 0}}, false));
  a->AddRulerObject(kRulerConcentrateV3);
  a->SetRoleKind(kLayerRaster);
  // The first argument decides whether the objects are copied: 1 gives both of them, 0 below gives
  // an empty set. The caller owns the returned layer.
  std::unique_ptr<PKLayer> made(a->Duplicate(1, 600, nullptr, nullptr));
  auto* copy = dynamic_cast<PKRulerLayer*>(made.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetObjectCount(), 2);
  EXPECT_NE(copy->GetObjectAt(0), a->GetObjectAt(0));
  // Moving a vertex of the copy must leave the source at (0, 0), which shows that the two share no
  // objects.
  copy->GetObjectAt(0)->SetVertex(0, 50, 50);
  EXPECT_EQ(a->GetObjectAt(0)->GetVertex(0), KxPointD(0, 0));
  std::unique_ptr<PKLayer> bare(a->Duplicate(0, 600, nullptr, nullptr));
  EXPECT_EQ(static_cast<PKRulerLayer*>(bare.get())->GetObjectCount(), 0);

  auto b = NewLayer(&page);
  b->AddObject(Polygon({{1, 1}, {2, 2}}, false));
  b->SetRoleKind(kLayerRaster);
  auto merged = NewLayer(&page);
  // The result holds 2 + 1 objects. Sources with the same role pass it on; once b has a different
  // role, the second merge falls back to the ruler kind.
  merged->MergeFromLayers({a.get(), b.get()}, "merged");
  EXPECT_EQ(merged->GetObjectCount(), 3);
  EXPECT_EQ(merged->GetRoleKind(), kLayerRaster);
  b->SetRoleKind(kLayerFrameLine);
  auto mixed = NewLayer(&page);
  mixed->MergeFromLayers({a.get(), b.get()}, "mixed");
  EXPECT_EQ(mixed->GetRoleKind(), kLayerRuler);

  // A frame-line layer draws its frame image again from the copies.
  pktest::EnsurePool();
  auto frames = NewLayer(&page, kLayerFrameLine);
  // The returned 1 reports success and is not a count, as two objects arrive.
  EXPECT_EQ(a->CopyObjectsTo(frames.get()), 1);
  EXPECT_EQ(frames->GetObjectCount(), 2);
  EXPECT_NE(frames->GetImage(), nullptr);
}

TEST_F(RulerLayerTest, RemovedObjectsAreDeletedAndNoLongerReachable) {
  {
    auto layer = NewLayer(&page);
    // An open object is kept itself, so its Counted destructor stays in play. A closed one would
    // be replaced by a new object and drop out of the count.
    PKRulerObject* first = layer->AddObject(new Counted);
    PKRulerObject* second = layer->AddObject(new Counted);
    layer->AddObject(new Counted);
    EXPECT_EQ(g_alive, 3);
    // The layer deletes the object here, so first dangles from now on, and second moves up to
    // index 0.
    layer->RemoveObject(first);
    EXPECT_EQ(g_alive, 2);
    EXPECT_EQ(layer->GetObjectCount(), 2);
    EXPECT_EQ(layer->GetObjectAt(0), second);
    // An object of no layer is left alone.
    Counted stranger;
    // The stranger lives on the stack, so a layer that deleted whatever it was handed would
    // corrupt memory here.
    layer->RemoveObject(&stranger);
    layer->RemoveObject(nullptr);
    EXPECT_EQ(layer->GetObjectCount(), 2);
    EXPECT_EQ(layer->ContainsObject(&stranger), 0);
    EXPECT_EQ(layer->ContainsObject(second), 1);
    // Putting a stored state back replaces every object by a copy.
    std::vector<std::unique_ptr<PKRulerObject>> state;
    layer->CloneObjects(state);
    // The state is copied in, not handed over: state[0] is not a member afterwards and its
    // unique_ptr still owns it. The two Counted members are deleted, and their copies are not
    // counted.
    layer->AssignObjects(state);
    EXPECT_EQ(g_alive, 1);  // the stranger
    EXPECT_EQ(layer->GetObjectCount(), 2);
    EXPECT_EQ(layer->ContainsObject(state[0].get()), 0);
  }
  // Checked outside the inner block, once the layer, the state and the stranger have all been
  // destroyed.
  EXPECT_EQ(g_alive, 0);
}
