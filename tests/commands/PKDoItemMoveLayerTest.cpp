// Layer move undo: the accumulated drag is taken back and redone, a drag that
// ends where it began records nothing, and a frame-line layer moved back in a
// history jump is drawn again once, at the jump's end.
#include <gtest/gtest.h>

#include <memory>

#include "../document/PageTestSupport.h"
#include "PKDoItemMoveLayer.h"
#include "PKEditContext.h"
#include "PKFrameLineLayer.h"
#include "PKUndoManager.h"

using namespace PKTOOL;

namespace {

class MoveLayerTest : public pagetest::PageTest {
 protected:
  std::unique_ptr<PKDoItemMoveLayer> Drag(PKLayer* layer, std::initializer_list<KxPoint> steps, int* moved) {
    auto item = std::make_unique<PKDoItemMoveLayer>();
    item->Begin(layer);
    for (const KxPoint& s : steps) {
      layer->MoveBy(s);
      item->AddMove(s);
    }
    PKEditContext context;
    doc->BeginLayerEdit(context);
    *moved = item->Finish(layer, &context);
    return item;
  }
};

}  // namespace

TEST_F(MoveLayerTest, DragIsTakenBackAndRedone) {
  // A layer that moves by plain offsets (a raster layer's canvas grows instead).
  PKLayer* layer = CreateLayer(kLayerText, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(layer, 1, -1);
  const KxPoint start = layer->GetPosition();
  int moved = 0;
  auto item = Drag(layer, {KxPoint(10, 0), KxPoint(5, 7)}, &moved);
  ASSERT_EQ(moved, 1);
  const KxPoint end = layer->GetPosition();
  ASSERT_NE(end.x, start.x);
  PKEditContext context;
  doc->BeginLayerEdit(context);
  EXPECT_EQ(item->Undo(&context), 1);
  EXPECT_EQ(layer->GetPosition().x, start.x);
  EXPECT_EQ(layer->GetPosition().y, start.y);
  EXPECT_EQ(context.relayout, 1);
  EXPECT_EQ(item->Redo(&context), 1);
  EXPECT_EQ(layer->GetPosition().x, end.x);
  EXPECT_EQ(layer->GetPosition().y, end.y);
}

TEST_F(MoveLayerTest, DragBackToTheStartRecordsNothing) {
  PKLayer* layer = AddRaster(kLayerRaster, 8);
  int moved = 1;
  Drag(layer, {KxPoint(10, 3), KxPoint(-10, -3)}, &moved);
  EXPECT_EQ(moved, 0);
}

TEST_F(MoveLayerTest, SameLayerInTheSameWindowIsTheSameChange) {
  PKLayer* a = AddRaster(kLayerRaster, 8);
  PKLayer* b = AddRaster(kLayerRaster, 8);
  int moved = 0;
  auto first = Drag(a, {KxPoint(1, 0)}, &moved);
  auto second = Drag(a, {KxPoint(2, 0)}, &moved);
  auto other = Drag(b, {KxPoint(2, 0)}, &moved);
  EXPECT_EQ(first->IsSameChange(*second), 1);
  EXPECT_EQ(first->IsSameChange(*other), 0);
  second->SetWindowLayerId(42);
  EXPECT_EQ(first->IsSameChange(*second), 0);
}

TEST_F(MoveLayerTest, FrameLinesMovedInAJumpAreRebuiltOnceAtItsEnd) {
  struct CountingFrames : public PKFrameLineLayer {
    int RebuildImage() override { return ++rebuilt, 1; }
    int rebuilt = 0;
  };
  auto* frames = new CountingFrames;
  frames->SetId(0x7ABC);  // made directly, not through the factory that numbers layers
  doc->GetLayers().InsertLayer(frames, 1, -1);
  int moved = 0;
  doc->AddUndoItem(Drag(frames, {KxPoint(4, 0)}, &moved).release(), nullptr);
  doc->AddUndoItem(Drag(frames, {KxPoint(0, 4)}, &moved).release(), nullptr);
  PKEditContext context;
  doc->BeginLayerEdit(context);
  EXPECT_EQ(doc->GetUndoManager()->UndoTo(&context, nullptr), 1);
  EXPECT_EQ(frames->rebuilt, 1);
}
