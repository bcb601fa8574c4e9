// Undo of a grid layer's settings and of a selection move.
#include <gtest/gtest.h>

#include "../document/PageTestSupport.h"
#include "PKDoItemGridLayerSetting.h"
#include "PKDoItemMoveSelectArea.h"
#include "PKEditContext.h"
#include "PKGridLayer.h"

using namespace PKTOOL;

namespace {
class SettingsUndoTest : public pagetest::PageTest {
 protected:
  PKEditContext Context() {
    PKEditContext context;
    doc->BeginLayerEdit(context);
    return context;
  }
};
}  // namespace

TEST_F(SettingsUndoTest, GridSettingsComeBackOnlyOnAGridLayer) {
  auto* grid = static_cast<PKGridLayer*>(CreateLayer(kLayerGrid, -1, doc->GetPageInfo()));
  doc->GetLayers().InsertLayer(grid, 1, -1);
  PKGridSettings before;
  grid->GetSettings(before);
  before.interval = KxLength(10.0, KxLength::kUnitMillimeter);
  before.divisions = 4;
  grid->SetSettings(before);
  PKDoItemGridLayerSetting item;
  item.SetBefore(grid->GetId(), before);
  PKGridSettings after = before;
  after.interval = KxLength(5.0, KxLength::kUnitMillimeter);
  after.divisions = 2;
  after.originX = KxLength(3.0, KxLength::kUnitMillimeter);
  grid->SetSettings(after);
  item.SetAfter(after);
  PKEditContext context = Context();
  EXPECT_EQ(item.Undo(&context), 1);
  EXPECT_DOUBLE_EQ(grid->GetInterval().GetAs(KxLength::kUnitMillimeter), 10.0);
  EXPECT_EQ(grid->GetDivisions(), 4);
  EXPECT_DOUBLE_EQ(grid->GetOriginX().GetAs(KxLength::kUnitMillimeter), 0.0);
  EXPECT_EQ(context.relayout, 1);
  EXPECT_EQ(context.invalidate, 0);
  EXPECT_EQ(item.Redo(&context), 1);
  EXPECT_DOUBLE_EQ(grid->GetInterval().GetAs(KxLength::kUnitMillimeter), 5.0);
  EXPECT_EQ(grid->GetDivisions(), 2);
  EXPECT_DOUBLE_EQ(grid->GetOriginX().GetAs(KxLength::kUnitMillimeter), 3.0);

  PKLayer* raster = AddRaster();
  PKDoItemGridLayerSetting wrong;
  wrong.SetBefore(raster->GetId(), before);
  EXPECT_EQ(wrong.Undo(&context), 0);
}

TEST_F(SettingsUndoTest, SelectionMoveRecordsOnlyARealMove) {
  PKDoItemMoveSelectArea still;
  still.Offset(KxPoint(5, 3));
  still.Offset(KxPoint(-5, -3));
  EXPECT_EQ(still.SaveAfter(doc->GetSelectArea()), 0);

  SizeSelection();
  Select(KxRect(10, 10, 50, 50));
  PKDoItemMoveSelectArea item;
  ASSERT_EQ(item.SaveBefore(doc->GetSelectArea()), 1);
  PKLayer* layer = doc->GetSelectArea()->GetLayer();
  ASSERT_EQ(pagetest::SelectedAt(*doc, 12, 12), 1);
  layer->MoveBy(KxPoint(100, 0));
  item.Offset(KxPoint(100, 0));
  ASSERT_EQ(item.SaveAfter(doc->GetSelectArea()), 1);
  ASSERT_EQ(pagetest::SelectedAt(*doc, 12, 12), 0);
  PKEditContext context = Context();
  EXPECT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(pagetest::SelectedAt(*doc, 12, 12), 1);
  EXPECT_EQ(item.Redo(&context), 1);
  EXPECT_EQ(pagetest::SelectedAt(*doc, 12, 12), 0);
}
