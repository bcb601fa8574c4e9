// Layer property undo: the recorded values come back, and the views are asked
// for only the updates the changed values need.
#include <gtest/gtest.h>

#include <memory>

#include "../document/PageTestSupport.h"
#include "PKDoItemLayerProperty.h"
#include "PKEditContext.h"

using namespace PKTOOL;

namespace {

class LayerPropertyTest : public pagetest::PageTest {
 protected:
  // Records the change made by `change` on the layer, then takes it back.
  template <typename Change>
  PKEditContext ChangeAndUndo(PKLayer* layer, PKDoItemLayerProperty& item, Change change) {
    // The two reads must bracket the change: the first state goes to the item with the layer's id,
    // and the second is taken only once the change has been made.
    PKLayerProperties before, after;
    PKDoItemLayerProperty::Read(*layer, before);
    item.SetBefore(layer->GetId(), before);
    change(*layer);
    PKDoItemLayerProperty::Read(*layer, after);
    item.SetAfter(after);
    PKEditContext context;
    doc->BeginLayerEdit(context);
    EXPECT_EQ(item.Undo(&context), 1);
    // The context goes back to the test so that it can see which updates this one undo asked for.
    return context;
  }
};

}  // namespace

TEST_F(LayerPropertyTest, NameOnlyChangeAsksForThePalettesAlone) {
  PKLayer* layer = AddRaster(kLayerRaster, 8);
  layer->SetName("old");
  PKDoItemLayerProperty item;
  PKEditContext context = ChangeAndUndo(layer, item, [](PKLayer& l) { l.SetName("new"); });
  EXPECT_STREQ(layer->GetName().GetStr(), "old");
  EXPECT_EQ(context.palettes, 1);
  // These zeros need both BeginLayerEdit and Undo to leave the fields alone.
  EXPECT_EQ(context.invalidate, 0);
  EXPECT_EQ(context.relayout, 0);
  EXPECT_EQ(context.panel, 0);
}

TEST_F(LayerPropertyTest, OpacityComesBackAndRedraws) {
  PKLayer* layer = AddRaster(kLayerRaster, 8);
  layer->SetOpacity(80, 1);
  PKDoItemLayerProperty item;
  // Opacity goes from 80 to 30 here and the undo brings 80 back; the redo below sets 30 again.
  PKEditContext context = ChangeAndUndo(layer, item, [](PKLayer& l) { l.SetOpacity(30, 1); });
  EXPECT_EQ(layer->GetOpacity(1), 80);
  EXPECT_EQ(context.invalidate, 1);
  EXPECT_EQ(context.relayout, 1);
  EXPECT_EQ(context.panel, 1);
  // A fresh context keeps the requests of the undo out of the redo.
  PKEditContext redo;
  doc->BeginLayerEdit(redo);
  EXPECT_EQ(item.Redo(&redo), 1);
  EXPECT_EQ(layer->GetOpacity(1), 30);
}

TEST_F(LayerPropertyTest, MissingLayerAnswersZero) {
  PKLayer* layer = AddRaster(kLayerRaster, 8);
  PKDoItemLayerProperty item;
  PKLayerProperties p;
  PKDoItemLayerProperty::Read(*layer, p);
  // The item is given the layer's id and values, so after the removal it can miss the layer and
  // answer 0.
  item.SetBefore(layer->GetId(), p);
  item.SetAfter(p);
  doc->GetLayers().RemoveLayer(layer, 1);
  PKEditContext context;
  doc->BeginLayerEdit(context);
  EXPECT_EQ(item.Undo(&context), 0);
}
