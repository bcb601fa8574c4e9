// Selection to panel layer on real pages: the selected pixels of the current
// layer move into a new panel above it whose frame covers the selection (at
// least 10 mm each way), as one undo step; refusals change nothing; the step
// is recorded and plays on a fresh page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "LayerDump.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKCommandBase.h"
#include "PKCommandDialogHost.h"
#include "PKGroupLayer.h"
#include "PKLayerFactory.h"
#include "RecordingPalette.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

class SelectFrameGroupTest : public CommandRunTest<PKCommandDialogHost> {
protected:
  // A 2-bit drawing layer on top, current and alone selected, with black
  // squares at the page pixels.
  PKLayer* AddDrawing(CommandPage& on, const std::vector<KxRect>& squares) {
    PKLayer* layer = on.doc->AddLayer(0, 0, 2, 600.0, "ink", kLayerRasterV3, 1);
    EXPECT_NE(layer, nullptr);
    on.doc->InsertLayer(layer, -1, 0);
    for (const KxRect& s : squares) layer->GetImage()->RectFill(s, 0, 0xFF000000u);
    on.view.SyncLayerArray();
    SelectOnly(on, layer);
    return layer;
  }
  static void SelectOnly(CommandPage& on, PKLayer* layer) {
    PKLayerArray* list = on.doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
    layer->SetSelected(1);
    list->SetCurrentLayerByPointer(layer, 1, 0);
  }
  static PKLayer* Named(CommandPage& on, const char* name) {
    PKLayerArray* list = on.doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i)
      if (list->GetLayer(i)->GetName() == name) return list->GetLayer(i);
    return nullptr;
  }
  PKGroupLayer* LayerAbove(CommandPage& on, PKLayer* layer) {
    PKLayerArray* list = on.doc->GetActiveLayerArray();
    const int i = list->IndexOf(layer) + 1;
    return i > 0 && i < list->GetCount() ? dynamic_cast<PKGroupLayer*>(list->GetLayer(i)) : nullptr;
  }
};

TEST_F(SelectFrameGroupTest, TheSelectedPixelsMoveIntoAPanelAboveTheLayerAsOneUndoStep) {
  PKLayer* ink = AddDrawing(page, {KxRect(100, 100, 300, 300), KxRect(600, 600, 700, 700)});
  page.Select(KxRect(150, 150, 450, 400));
  const auto before = PageLayers(page.doc.get());
  const int steps = Steps();

  ASSERT_EQ(Run(211), 1);
  PKGroupLayer* panel = LayerAbove(page, ink);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetTypeCode(), static_cast<uint32_t>(kLayerPanel));
  EXPECT_EQ(panel->GetPanelRect(), KxRect(150, 150, 450, 400));  // 600 dpi: the page's own pixels
  // The copy of the layer holds the selected part, with its ruler below it.
  PKLayerArray* members = panel->GetChildArray();
  ASSERT_EQ(members->GetCount(), 2);
  EXPECT_EQ(members->GetLayer(0)->GetTypeCode(), static_cast<uint32_t>(kLayerRuler));
  PKLayer* copy = members->GetLayer(1);
  EXPECT_EQ(copy->GetTypeCode(), static_cast<uint32_t>(kLayerRasterV3));
  EXPECT_EQ(CountSet(copy), 150L * 150L);
  EXPECT_NE(PixelValue(copy, 200, 200), 0);
  EXPECT_EQ(PixelValue(copy, 120, 120), 0);
  // The layer kept the rest.
  EXPECT_EQ(CountSet(ink), 200L * 200L - 150L * 150L + 100L * 100L);
  EXPECT_EQ(PixelValue(ink, 200, 200), 0);
  EXPECT_NE(PixelValue(ink, 120, 120), 0);
  EXPECT_EQ(Steps(), steps + 1);
  const auto after = PageLayers(page.doc.get());

  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(PageLayers(page.doc.get()), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(PageLayers(page.doc.get()), after);
}

TEST_F(SelectFrameGroupTest, ASmallSelectionGetsAFrameOfTenMillimetresAroundItsCentre) {
  PKLayer* ink = AddDrawing(page, {KxRect(0, 0, 1200, 1600)});
  // 10 mm at 600 dpi are 236 pixels; the shortfall is split, halves truncated.
  const struct {
    int size;
    KxRect frame;
  } rows[] = {
      {100, KxRect(400 - 68, 400 - 68, 500 + 68, 500 + 68)},  // 236 x 236
      {101, KxRect(400 - 67, 400 - 67, 501 + 67, 501 + 67)},  // 235 x 235
      {300, KxRect(400, 400, 700, 700)},
  };
  for (const auto& row : rows) {
    page.doc->GetSelectArea()->GetLayer()->GetImage()->DestroyAllBlock();
    page.Select(KxRect(400, 400, 400 + row.size, 400 + row.size));
    ASSERT_EQ(Run(211), 1) << row.size;
    PKGroupLayer* panel = LayerAbove(page, ink);
    ASSERT_NE(panel, nullptr) << row.size;
    EXPECT_EQ(panel->GetPanelRect(), row.frame) << row.size;
    ASSERT_EQ(page.doc->Undo(), 1);
    // The undo put back a copy of the layer as it was.
    ink = Named(page, "ink");
    ASSERT_NE(ink, nullptr);
    SelectOnly(page, ink);
  }
}

TEST_F(SelectFrameGroupTest, RefusalsAndAnEmptySplitLeaveThePageAsItWas) {
  PKLayer* ink = AddDrawing(page, {KxRect(100, 100, 300, 300)});
  PKLayer* other = AddDrawing(page, {KxRect(500, 500, 520, 520)});
  page.Select(KxRect(150, 150, 250, 250));
  const auto before = PageLayers(page.doc.get());
  const int steps = Steps();

  // Two selected layers.
  SelectOnly(page, ink);
  other->SetSelected(1);
  EXPECT_EQ(Run(211), 0);
  // A hidden current layer.
  SelectOnly(page, ink);
  ink->SetVisible(0);
  EXPECT_EQ(Run(211), 0);
  ink->SetVisible(1);
  EXPECT_EQ(PageLayers(page.doc.get()), before);
  EXPECT_EQ(Steps(), steps);

  // A layer without raster pixels to split: done, but no panel and no step.
  PKLayer* reverse = CreateLayer(kLayerReverse, -1, page.doc->GetPageInfo());
  reverse->SetName("reverse");
  page.doc->InsertLayer(reverse, -1, 0);
  page.view.SyncLayerArray();
  SelectOnly(page, reverse);
  const auto withReverse = PageLayers(page.doc.get());
  EXPECT_EQ(Run(211), 1);
  EXPECT_EQ(PageLayers(page.doc.get()), withReverse);
  EXPECT_EQ(Steps(), steps);
}

class SelectFrameGroupActionTest : public SelectFrameGroupTest {
protected:
  RecordingPalette recording{host, "panelactions", "panel"};
};

TEST_F(SelectFrameGroupActionTest, TheRecordedStepMakesThePanelOnAFreshPage) {
  AddDrawing(page, {KxRect(100, 100, 300, 300)});
  page.Select(KxRect(150, 150, 250, 250));
  recording.Record(1);
  ASSERT_EQ(Run(211), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 1);
  EXPECT_EQ(action->GetItem(0)->command->GetNumber(), 211);
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());
  const auto made = PageLayers(page.doc.get());

  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  page.window.reset();
  CommandPage fresh;
  fresh.Show();
  AddDrawing(fresh, {KxRect(100, 100, 300, 300)});
  fresh.Select(KxRect(150, 150, 250, 250));
  player->Select(0, -1);
  player->PlayActions();
  EXPECT_EQ(PageLayers(fresh.doc.get()), made);
  recording.Restore();
}

}  // namespace
