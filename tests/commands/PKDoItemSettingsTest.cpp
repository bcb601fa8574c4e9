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
  PKDoItemGridLayerSetting item;
  item.SetBefore(grid->GetId(), PKDoItemGridLayerSetting::Read(*grid));
  grid->SetSpacing(KxLength(5.0, KxLength::kUnitMillimeter));
  item.SetAfter(PKDoItemGridLayerSetting::Read(*grid));
  PKEditContext context = Context();
  EXPECT_EQ(item.Undo(&context), 1);
  EXPECT_DOUBLE_EQ(grid->GetSpacing().GetAs(KxLength::kUnitMillimeter), 10.0);
  EXPECT_EQ(context.relayout, 1);
  EXPECT_EQ(context.invalidate, 0);
  EXPECT_EQ(item.Redo(&context), 1);
  EXPECT_DOUBLE_EQ(grid->GetSpacing().GetAs(KxLength::kUnitMillimeter), 5.0);

  PKLayer* raster = AddRaster();
  PKDoItemGridLayerSetting wrong;
  wrong.SetBefore(raster->GetId(), PKDoItemGridLayerSetting::Read(*grid));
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
