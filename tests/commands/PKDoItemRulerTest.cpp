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
#include "PKRulerObject.h"
#include "PKUndoManager.h"

using namespace PKTOOL;

namespace {

struct Vertex {
  double x, y;
  int32_t first, second;
};

// A ruler object with the record the change tests read.
struct DataRuler : PKRulerObject {
  explicit DataRuler(std::vector<Vertex> v, bool closed = false)
      : PKRulerObject(0), vertices(std::move(v)), closed(closed) {}
  PKRulerObject* Clone() const override {
    auto* copy = new DataRuler(vertices, closed);
    copy->leading = leading;
    copy->widthFlag = widthFlag;
    copy->SetSelected(IsSelected());
    return copy;
  }
  int IsOutlineClosed() const override { return closed; }
  int GetOutlinePointCount() const override { return static_cast<int>(vertices.size()); }
  KxPointD GetOutlinePoint(int i) const override { return KxPointD(vertices[i].x, vertices[i].y); }
  int32_t GetLeadingFlag() const override { return leading; }
  int32_t GetWidthFlag() const override { return widthFlag; }
  void GetVertexFlags(int i, int32_t& first, int32_t& second) const override {
    first = vertices[i].first;
    second = vertices[i].second;
  }
  std::vector<Vertex> vertices;
  bool closed;
  int32_t leading = 0;
  int32_t widthFlag = 0;
};

DataRuler* Object(PKRulerLayer* layer, int i) { return dynamic_cast<DataRuler*>(layer->GetRulerObject(i)); }

class RulerUndoTest : public pagetest::PageTest {
protected:
  PKRulerLayer* AddRulerLayer(uint32_t type = kLayerRuler) {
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
  layer->AddObject(new DataRuler({{0, 0, 1, 0}, {1600, 0, 0, 0}}));
  PKDoItemRuler item;
  item.SaveBefore(layer, nullptr);
  EXPECT_EQ(item.GetTypeWord(), PKDoItemRuler::kRulerWord);
  EXPECT_EQ(item.GetLayerId(), layer->GetId());
  Object(layer, 0)->vertices[1].x = 3200;
  layer->AddObject(new DataRuler({{5, 5, 0, 0}}));
  ASSERT_EQ(item.SaveAfter(layer, nullptr), 1);
  layer->SetVisible(0);

  PKEditContext context = Context();
  context.palettes = context.panel = 0;
  ASSERT_EQ(item.Undo(&context), 1);
  ASSERT_EQ(layer->CountRulerObjects(), 1);
  EXPECT_EQ(Object(layer, 0)->vertices[1].x, 1600);
  EXPECT_NE(layer->GetRulerObject(0), item.GetBefore()[0].get());
  EXPECT_EQ(layer->IsVisible(), 1);
  EXPECT_EQ(context.relayout, 1);
  EXPECT_EQ(context.palettes, 1);
  EXPECT_EQ(context.panel, 1);
  // The layer's copy is its own: changing it leaves the recorded state alone.
  Object(layer, 0)->vertices[0].x = 77;
  ASSERT_EQ(item.Redo(&context), 1);
  ASSERT_EQ(layer->CountRulerObjects(), 2);
  EXPECT_EQ(Object(layer, 0)->vertices[1].x, 3200);
  ASSERT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(Object(layer, 0)->vertices[0].x, 0);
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
    EXPECT_EQ(item.GetTypeWord() == PKDoItemRuler::kRulerWord, c.recorded) << std::hex << c.type;
    EXPECT_EQ(item.SaveAfter(layer, nullptr) == 1, c.recorded) << std::hex << c.type;
  }
  // An item that recorded nothing restores nothing.
  PKRulerLayer* ruler = AddRulerLayer();
  ruler->AddObject(new DataRuler({{1, 1, 0, 0}}));
  PKDoItemRuler empty;
  PKEditContext context = Context();
  EXPECT_EQ(empty.Undo(&context), 1);
  EXPECT_EQ(ruler->CountRulerObjects(), 1);
}

TEST_F(RulerUndoTest, ChangeTestsTellStructureFromGeometry) {
  using Edit = void (*)(DataRuler&, PKRulerLayer&);
  struct Case {
    const char* what;
    bool closed;
    Edit edit;
    int structure, geometry;
  } cases[] = {
      {"nothing", false, [](DataRuler&, PKRulerLayer&) {}, 0, 0},
      {"vertex moved below 1e-8", false, [](DataRuler& r, PKRulerLayer&) { r.vertices[0].x += 1e-9; }, 0, 0},
      {"vertex moved", false, [](DataRuler& r, PKRulerLayer&) { r.vertices[1].y += 1e-6; }, 0, 1},
      {"leading flag", false, [](DataRuler& r, PKRulerLayer&) { r.leading = 1; }, 1, 0},
      {"width flag", false, [](DataRuler& r, PKRulerLayer&) { r.widthFlag = 1; }, 1, 0},
      {"closed flag", false, [](DataRuler& r, PKRulerLayer&) { r.closed = true; }, 1, 0},
      {"first int", false, [](DataRuler& r, PKRulerLayer&) { r.vertices[2].first = 4; }, 1, 0},
      {"second int set", false, [](DataRuler& r, PKRulerLayer&) { r.vertices[0].second = 1; }, 1, 0},
      {"second int 1 to 2", false, [](DataRuler& r, PKRulerLayer&) { r.vertices[1].second = 2; }, 0, 0},
      {"last second int, open", false, [](DataRuler& r, PKRulerLayer&) { r.vertices[2].second = 1; }, 0, 0},
      {"last second int, closed", true, [](DataRuler& r, PKRulerLayer&) { r.vertices[2].second = 1; }, 1, 0},
      {"vertex added", false, [](DataRuler& r, PKRulerLayer&) { r.vertices.push_back({9, 9, 0, 0}); }, 1, 1},
      {"object added", false,
       [](DataRuler&, PKRulerLayer& l) { l.AddObject(new DataRuler({{0, 0, 0, 0}})); }, 1, 1},
  };
  for (const Case& c : cases) {
    PKRulerLayer* layer = AddRulerLayer();
    layer->AddObject(new DataRuler({{0, 0, 0, 0}, {100, 0, 0, 1}, {100, 100, 0, 0}}, c.closed));
    PKDoItemRuler item;
    item.SaveBefore(layer, nullptr);
    c.edit(*Object(layer, 0), *layer);
    ASSERT_EQ(item.SaveAfter(layer, nullptr), 1);
    EXPECT_EQ(item.IsStructureChanged(), c.structure) << c.what;
    EXPECT_EQ(item.IsGeometryChanged(), c.geometry) << c.what;
  }
}

TEST_F(RulerUndoTest, SameChangeIsTheSameLayerInTheSameWindowWithTheSameCount) {
  PKRulerLayer* a = AddRulerLayer();
  PKRulerLayer* b = AddRulerLayer();
  a->AddObject(new DataRuler({{0, 0, 0, 0}}));
  auto record = [](PKRulerLayer* layer, bool addObject) {
    auto item = std::make_unique<PKDoItemRuler>();
    item->SaveBefore(layer, nullptr);
    if (addObject) layer->AddObject(new DataRuler({{1, 1, 0, 0}}));
    item->SaveAfter(layer, nullptr);
    return item;
  };
  auto first = record(a, false);
  auto second = record(a, false);
  auto other = record(b, false);
  auto grown = record(a, true);
  EXPECT_EQ(first->IsSameChange(*second), 1);
  EXPECT_EQ(first->IsSameChange(*other), 0);
  EXPECT_EQ(first->IsSameChange(*grown), 0);
  second->SetWindowLayerId(42);
  EXPECT_EQ(first->IsSameChange(*second), 0);
  PKDoItemMoveManipulator move;
  EXPECT_EQ(first->IsSameChange(move), 0);
}

TEST_F(RulerUndoTest, AMissingLayerIsLeftAlone) {
  PKRulerLayer* layer = AddRulerLayer();
  layer->AddObject(new DataRuler({{0, 0, 0, 0}}));
  PKDoItemRuler item;
  item.SaveBefore(layer, nullptr);
  item.SaveAfter(layer, nullptr);
  const int id = layer->GetId();
  doc->GetLayers().RemoveLayer(layer, 1);
  PKEditContext context = Context();
  EXPECT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(doc->GetLayers().FindById(id), nullptr);
}

TEST_F(RulerUndoTest, FramesAreDrawnAgainOnceAtTheEndOfAHistoryJump) {
  struct CountingFrames : public PKFrameLineLayer {
    int RebuildImage() override { return ++rebuilt, 1; }
    int rebuilt = 0;
  };
  auto* frames = new CountingFrames;
  frames->SetId(0x7ABD);
  doc->GetLayers().InsertLayer(frames, 1, -1);
  for (int step = 0; step < 2; ++step) {
    auto item = std::make_unique<PKDoItemRuler>();
    item->SaveBefore(frames, nullptr);
    frames->AddObject(new DataRuler({{0, 0, 0, 0}, {10, 0, 0, 0}}, true));
    ASSERT_EQ(item->SaveAfter(frames, nullptr), 1);
    doc->AddUndoItem(item.release(), nullptr);
  }
  PKEditContext context = Context();
  ASSERT_EQ(doc->GetUndoManager()->UndoTo(&context, nullptr), 1);
  EXPECT_EQ(frames->CountRulerObjects(), 0);
  EXPECT_EQ(frames->rebuilt, 1);
  // A single undo draws the frames at once and asks the views to repaint.
  context = Context();
  context.invalidate = 0;
  ASSERT_EQ(doc->GetUndoManager()->Redo(&context), 1);
  EXPECT_EQ(frames->CountRulerObjects(), 1);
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
  EXPECT_EQ(item.IsChanged(), 0);
  // Either point alone is a change.
  manipulator->SetSecondPoint(KxPoint(5, 6));
  item.SaveAfter(manipulator);
  EXPECT_EQ(item.IsChanged(), 1);
  manipulator->SetSecondPoint(KxPoint(1, 2));
  manipulator->SetPosition(30, 40);
  item.SaveAfter(manipulator);
  EXPECT_EQ(item.IsChanged(), 1);
  manipulator->SetSecondPoint(KxPoint(5, 6));
  item.SaveAfter(manipulator);

  PKEditContext context = Context();
  context.invalidate = 1;
  context.relayout = 0;
  ASSERT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(manipulator->GetPosition(), KxPoint(10, 20));
  EXPECT_EQ(manipulator->GetSecondPoint(), KxPoint(1, 2));
  EXPECT_EQ(context.invalidate, 0);
  EXPECT_EQ(context.relayout, 1);
  ASSERT_EQ(item.Redo(&context), 1);
  EXPECT_EQ(manipulator->GetPosition(), KxPoint(30, 40));
  EXPECT_EQ(manipulator->GetSecondPoint(), KxPoint(5, 6));

  EXPECT_EQ(item.SaveBefore(nullptr), 0);
  PKDoItemMoveManipulator same, elsewhere;
  elsewhere.SetWindowLayerId(3);
  EXPECT_EQ(item.IsSameChange(same), 1);
  EXPECT_EQ(item.IsSameChange(elsewhere), 0);
}

}  // namespace
