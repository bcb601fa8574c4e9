// Selections from selection layers and the quick mask and exclusion modes.
#include "PKBitmapLayerBackup.h"
#include "PKDoItem.h"
#include "PKDoItemMulti.h"
#include "PKUndoManager.h"
#include "KxProgressBar.h"
#include "PageTestSupport.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace pagetest;

namespace {

// Runs the conversions between a page's selection layers and its pixel selection: directly,
// through exclusion mode and through quick mask mode. A test places selection layers and a
// selection as rectangles, asks the page for the conversion, then probes single pixels on both
// sides of an edge, the selection's bounds, the layer count and the undo stack. The two modes keep
// their state in the document, so the tests enter and leave them in order and check what each
// change did to the layers and to the selection.
class SelectionLayersTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    SizeSelection();
  }
  int Count(uint32_t type) const { return doc->GetLayers().CountByType(type); }
};

TEST_F(SelectionLayersTest, UnionOfVisibleLayersSpansBlocksAndSkipsHiddenOnes) {
  // The answer is 0 when there is nothing to build a selection from.
  EXPECT_EQ(doc->SelectionFromLayers(0, 0, 0), 0);  // no selection layer at all

  // Layers set across a block edge (256) and far apart; one hidden. One is
  // placed off the block grid (page x 100): the selection's first block meets
  // its image only under the block's right corners.
  AddSelectionLayer(KxRect(200, 200, 202, 202));
  // The layer's position of 200 comes out as page x 100, so its columns 50 to 60 land at 150 to
  // 160. That gives both the probe at (155, 215) and the left bound of 150.
  AddSelectionLayer(KxRect(50, 210, 60, 220))->SetPosition(200, 0);
  // This rectangle crosses 256 in both directions, so its pixels are put together from four
  // blocks.
  AddSelectionLayer(KxRect(250, 250, 262, 260));
  AddSelectionLayer(KxRect(1100, 1500, 1110, 1510));
  PKLayer* hidden = AddSelectionLayer(KxRect(600, 600, 610, 610));
  hidden->SetVisible(0);
  ASSERT_EQ(doc->SelectionFromLayers(0, 0, 0), 1);
  // Right and bottom edges are exclusive: for the rectangle ending at 262, column 261 is set and
  // column 262 is not.
  for (auto [x, y, set] : {std::tuple{250, 250, 1}, {261, 259, 1}, {262, 259, 0}, {1109, 1509, 1},
                           {155, 215, 1}, {201, 201, 1}, {605, 605, 0}, {0, 0, 0}})
    EXPECT_EQ(SelectedAt(*doc, x, y), set) << x << "," << y;
  KxRect bounds;
  ASSERT_TRUE(doc->GetSelectArea()->GetAreaRect(0, &bounds));
  // The left edge comes from the moved layer, the top from the first one, the right and bottom
  // from the far one. The hidden layer lies inside these bounds, so only the probe at (605, 605)
  // can show that it was skipped.
  EXPECT_EQ(bounds, KxRect(150, 200, 1110, 1510));

  hidden->SetVisible(1);
  // The loop starts at 1, so the layer at index 0 keeps its visibility.
  for (int i = 1; i < doc->GetLayers().GetCount(); ++i)
    if (doc->GetLayers().GetLayer(i) != hidden) doc->GetLayers().GetLayer(i)->SetVisible(0);
  const int layersBefore = doc->GetLayers().GetCount();
  // The layers that gave the first selection are hidden by now, so (1109, 1509) can stay set only
  // because the old selection was kept.
  ASSERT_EQ(doc->SelectionFromLayers(1, 0, 0), 1);  // keeps what was selected, adds the layer
  EXPECT_EQ(doc->GetLayers().GetCount(), layersBefore);  // the temporary layer is gone again
  EXPECT_EQ(SelectedAt(*doc, 605, 605), 1);
  EXPECT_EQ(SelectedAt(*doc, 1109, 1509), 1);
}

// The progress callbacks of the next test capture nothing, so what they count has to live outside
// the test body.
int g_progressSteps = 0;
int g_progressTotal = 0;
std::string g_progressText;

TEST_F(SelectionLayersTest, KeepingAnEmptySelectionGivesTheUnionOfTheLayers) {
  AddSelectionLayer(KxRect(10, 10, 20, 20));
  const int layersBefore = doc->GetLayers().GetCount();
  // The text is copied into a string at once, so the later comparison does not depend on how long
  // the caller's buffer lives.
  KxProgressBar::SetCreateProc([](int steps, const char* text) {
    g_progressTotal = steps;
    g_progressText = text;
    return 1;
  });
  KxProgressBar::SetStepProc([] { ++g_progressSteps; });
  ASSERT_EQ(doc->SelectionFromLayers(1, 0, 0), 1);
  // The callbacks are set through static functions and would outlast this test, so both are taken
  // off before the results are compared.
  KxProgressBar::SetCreateProc(nullptr);
  KxProgressBar::SetStepProc(nullptr);
  // With blocks of 256, 1200 / 256 rounds up to 5 columns and 1600 / 256 to 7 rows, which makes 35
  // steps.
  EXPECT_EQ(g_progressTotal, 5 * 7);  // one step per block of the 1200 x 1600 page
  EXPECT_EQ(g_progressSteps, g_progressTotal);
  // The program's text is in the ANSI code page and the literal here is UTF-8, so it is converted
  // before comparing.
  EXPECT_EQ(pkAnsiToUtf8(g_progressText), "图像合成中...");
  EXPECT_EQ(doc->GetLayers().GetCount(), layersBefore);
  EXPECT_EQ(SelectedAt(*doc, 15, 15), 1);
  KxRect bounds;
  doc->GetSelectArea()->GetAreaRect(0, &bounds);
  EXPECT_EQ(bounds, KxRect(10, 10, 20, 20));
}

TEST_F(SelectionLayersTest, SubtractClearsWhereVisibleLayersAreSet) {
  // The layer overlaps this selection in x 250 to 400 and y 100 to 200. Taking that corner out
  // leaves an L shape that still touches all four old edges, which is why the bounds checked below
  // do not shrink.
  Select(KxRect(100, 100, 400, 300));
  AddSelectionLayer(KxRect(250, 0, 600, 200));
  ASSERT_EQ(doc->SubtractLayersFromSelection(1, 1), 1);
  EXPECT_EQ(SelectedAt(*doc, 249, 150), 1);
  EXPECT_EQ(SelectedAt(*doc, 250, 150), 0);
  EXPECT_EQ(SelectedAt(*doc, 300, 250), 1);
  KxRect bounds;
  doc->GetSelectArea()->GetAreaRect(0, &bounds);
  EXPECT_EQ(bounds, KxRect(100, 100, 400, 300));
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  EXPECT_EQ(pkAnsiToUtf8(doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()), "删除图层所在选区部分");
}

TEST_F(SelectionLayersTest, FailureAnswersZeroEvenWithoutAnAlert) {
  Select(KxRect(0, 0, 5, 5));
  AddSelectionLayer(KxRect(10, 10, 20, 20));
  const int layersBefore = doc->GetLayers().GetCount();
  services.abortWaitCursor = 1;  // the composition is aborted: a failure that shows nothing
  EXPECT_EQ(doc->SelectionFromLayers(1, 0, 0), 0);
  // Nothing was shown to the user, so the 0 answered above is the caller's sign of the failure.
  EXPECT_EQ(services.errorsShown, 0);
  EXPECT_EQ(doc->GetLayers().GetCount(), layersBefore);  // the temporary layer did not stay
}

TEST_F(SelectionLayersTest, SelectionToLayerInsertsASelectedLayerWithItsRuler) {
  Show();
  Select(KxRect(10, 20, 30, 40));
  PKLayer* layer = doc->SelectionToLayer(0);
  ASSERT_TRUE(layer);
  EXPECT_TRUE(layer->IsSelectionLayer());
  EXPECT_EQ(doc->GetCurrentLayer(), layer);
  EXPECT_EQ(Count(kLayerSelectArea), 1);
  EXPECT_EQ(doc->GetLayers().CountByBaseKind(kLayerRuler), 1);  // its attached ruler
  EXPECT_EQ(services.Count("update"), 1);
  // The guard keeps the image locked while the cursor reads a pixel, and lets go at the end of the
  // test.
  KxVOffscreenAutoLock lock(layer->GetImage(), 0);
  // (15, 25) lies inside the selected rectangle, so the new layer's image uses the page's
  // coordinates here.
  layer->GetImage()->MoveCursor(15, 25);
  EXPECT_EQ(layer->GetImage()->Get1BitColor(), 1);
}

TEST_F(SelectionLayersTest, ExclusionPicksOneLayerByModifierKeys) {
  Show();
  PKLayer* a = AddSelectionLayer(KxRect(0, 0, 100, 100));
  PKLayer* b = AddSelectionLayer(KxRect(50, 50, 150, 150));
  EXPECT_EQ(doc->SelectExclusionLayer(a, 1), 0);  // not in exclusion mode

  doc->SetExclusionMode(1, 0, nullptr);
  // Entering the mode hides the selection layers and makes them inactive; leaving it makes them
  // active again, as the last check shows.
  EXPECT_EQ(a->IsVisible(), 0);
  EXPECT_EQ(a->IsActive(), 0);
  EXPECT_EQ(doc->IsExclusionModeOff(), 0);

  // The probes tell the two layers apart: 25 lies only in a, 75 in both and 125 only in b. Alt,
  // for example, leaves a without the shared part, so 1, 0, 0.
  struct Case {
    uint32_t keys;
    int at25, at75, at125;
  } cases[] = {
      {0, 0, 1, 1},                                              // becomes b
      {PKPageServices::kShift, 1, 1, 1},                         // adds b
      {PKPageServices::kAlt, 1, 0, 0},                           // cuts b away
      {PKPageServices::kShift | PKPageServices::kAlt, 1, 1, 1},  // Shift is tested first
  };
  for (const Case& c : cases) {
    // This first call still runs with the keys of the previous case. The second one, with the keys
    // cleared, is what brings the selection back to a alone.
    ASSERT_EQ(doc->SelectExclusionLayer(a, 1), 1);
    services.keys = 0;
    doc->SelectExclusionLayer(a, 1);  // start from a alone
    services.keys = c.keys;
    ASSERT_EQ(doc->SelectExclusionLayer(b, 1), 1);
    EXPECT_EQ(a->IsVisible(), 0);
    EXPECT_EQ(SelectedAt(*doc, 25, 25), c.at25) << c.keys;
    EXPECT_EQ(SelectedAt(*doc, 75, 75), c.at75) << c.keys;
    EXPECT_EQ(SelectedAt(*doc, 125, 125), c.at125) << c.keys;
  }
  // A second argument of 0 drops the layer: the answer is 0 and the selection ends up empty.
  EXPECT_EQ(doc->SelectExclusionLayer(b, 0), 0);
  EXPECT_EQ(b->IsVisible(), 0);
  EXPECT_TRUE(doc->GetSelectArea()->IsEmpty());

  doc->SetExclusionMode(0, 0, nullptr);
  EXPECT_EQ(a->IsActive(), 1);
}

TEST_F(SelectionLayersTest, ExclusionUndoRecordsTheSelectionOnlyWhenThereIsOne) {
  Show();
  AddSelectionLayer(KxRect(0, 0, 10, 10));
  doc->SetExclusionMode(1, 1, nullptr);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoItem(0)->GetKind(), 27);
  EXPECT_EQ(doc->Undo(), 1);
  EXPECT_EQ(doc->IsExclusionMode(), 0);
  // Emptied so that the count of 1 expected next can belong only to the second switch.
  doc->GetUndoManager()->ClearAll();

  // A selection and a current selection layer: one group of both items.
  PKLayer* current = AddSelectionLayer(KxRect(40, 40, 60, 60));
  doc->GetLayers().SetCurrentLayerByPointer(current, 0, 0);
  Select(KxRect(0, 0, 5, 5));
  doc->SetExclusionMode(1, 1, nullptr);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  auto* group = dynamic_cast<PKDoItemMulti*>(doc->GetUndoManager()->GetUndoItem(0));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetChildCount(), 2);
  // The current selection layer has replaced the old selection: its pixel is set and the old one
  // is clear. One undo must bring back both the selection and the mode.
  EXPECT_EQ(SelectedAt(*doc, 50, 50), 1);
  EXPECT_EQ(SelectedAt(*doc, 2, 2), 0);
  EXPECT_EQ(doc->Undo(), 1);
  EXPECT_EQ(SelectedAt(*doc, 2, 2), 1);
  EXPECT_EQ(doc->IsExclusionMode(), 0);

  // Switching off records a mode item under the given parent.
  doc->SetExclusionState(1);
  PKDoItemMulti parent;
  // With a parent given, the item becomes its child, so the caller can make it part of a larger
  // step.
  doc->SetExclusionMode(0, 1, &parent);
  EXPECT_EQ(parent.GetChildCount(), 1);
  EXPECT_EQ(pkAnsiToUtf8(parent.GetChild(0)->GetName().GetStr()), "解除快速选择");
}

TEST_F(SelectionLayersTest, QuickMaskTurnsTheSelectionIntoALayerAndBack) {
  Window& w = Show();
  AddSelectionLayer(KxRect(500, 500, 510, 510));
  Select(KxRect(10, 10, 20, 20));
  EXPECT_EQ(doc->CanUseSelectionLayers(), 1);

  doc->SetQuickMaskMode(1, 1, nullptr);
  ASSERT_EQ(doc->IsQuickMaskMode(), 1);
  EXPECT_EQ(doc->CanUseSelectionLayers(), 0);
  PKLayer* mask = doc->GetQuickMaskLayer(0);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask, w.view.GetCurrentLayer());
  EXPECT_EQ(pkAnsiToUtf8(mask->GetName().GetStr()), "快速蒙板");
  EXPECT_EQ(mask->GetMainColor() >> 24, 0xFFu);
  // The selected pixels now live in the mask layer's image, so the page's own selection is empty
  // while the mode is on.
  EXPECT_TRUE(doc->GetSelectArea()->IsEmpty());
  EXPECT_EQ(doc->GetLayerBackup()->GetLayer(), mask);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  EXPECT_EQ(pkAnsiToUtf8(doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()), "使用快速蒙板");

  // The user paints on the mask; leaving makes that the selection.
  mask->GetImage()->RectFill(KxRect(30, 30, 40, 40), 0, 0xFF000000u);
  // The id is read now because leaving the mode removes the layer, and the pointer must not be
  // used after that.
  const int32_t maskId = mask->GetId();
  doc->SetQuickMaskMode(0, 1, nullptr);
  EXPECT_EQ(doc->IsQuickMaskMode(), 0);
  EXPECT_EQ(doc->GetQuickMaskLayerId(), -1);
  EXPECT_EQ(doc->GetLayers().FindById(maskId), nullptr);
  // The first pixel comes from the selection the mask was made from, the second from the painting
  // on it.
  EXPECT_EQ(SelectedAt(*doc, 15, 15), 1);
  EXPECT_EQ(SelectedAt(*doc, 35, 35), 1);
  EXPECT_EQ(SelectedAt(*doc, 505, 505), 0);  // other selection layers were hidden
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), 2);
}

// Undone, entering the quick mask gives back the selection its mask took over
// and takes the mask layer away; redone, both come back as one step.
TEST_F(SelectionLayersTest, UndoingTheQuickMaskGivesBackTheSelectionAndRemovesItsLayer) {
  Show();
  Select(KxRect(10, 10, 20, 20));
  const int layers = doc->GetLayers().GetCount();
  doc->SetQuickMaskMode(1, 1, nullptr);
  PKLayer* mask = doc->GetQuickMaskLayer(0);
  ASSERT_TRUE(mask);
  // The mask is looked up by id from here on, since a pointer may not survive undo and redo.
  const int32_t maskId = mask->GetId();
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);

  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(doc->IsQuickMaskMode(), 0);
  EXPECT_EQ(doc->GetLayers().FindById(maskId), nullptr) << "the mask layer stayed";
  EXPECT_EQ(doc->GetLayers().GetCount(), layers);
  EXPECT_EQ(SelectedAt(*doc, 15, 15), 1) << "the selection did not come back";
  EXPECT_EQ(SelectedAt(*doc, 35, 35), 0);

  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_EQ(doc->IsQuickMaskMode(), 1);
  ASSERT_NE(doc->GetLayers().FindById(maskId), nullptr);
  // Redo has to restore the remembered mask id along with the layer, or this lookup would fail
  // although the layer is back.
  EXPECT_EQ(doc->GetQuickMaskLayer(0), doc->GetLayers().FindById(maskId));
  EXPECT_TRUE(doc->GetSelectArea()->IsEmpty());
}

TEST_F(SelectionLayersTest, LeavingQuickMaskAfterItsLayerWasDeletedKeepsTheSelection) {
  Show();
  Select(KxRect(10, 10, 20, 20));
  doc->SetQuickMaskMode(1, 0, nullptr);
  PKLayer* mask = doc->GetQuickMaskLayer(0);
  ASSERT_TRUE(mask);
  // Selected while the mode is on, so it differs from what the mask held and shows which of the
  // two is kept.
  Select(KxRect(60, 60, 70, 70));
  doc->RemoveLayer(mask, 1);

  doc->SetQuickMaskMode(0, 1, nullptr);
  EXPECT_EQ(doc->IsQuickMaskMode(), 0);
  EXPECT_EQ(doc->GetQuickMaskLayerId(), -1);
  EXPECT_EQ(SelectedAt(*doc, 65, 65), 1);
  // Without a mask there was nothing to convert, so no undo item was recorded although one was
  // asked for.
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), 0);

  // The lookup with clearing ends the mode when the layer is gone.
  doc->SetQuickMaskState(1);
  doc->SetQuickMaskLayerId(12345);
  // No layer has the id just set. With the argument 1 the failed lookup also resets the mode and
  // the id.
  EXPECT_EQ(doc->GetQuickMaskLayer(1), nullptr);
  EXPECT_EQ(doc->IsQuickMaskMode(), 0);
  EXPECT_EQ(doc->GetQuickMaskLayerId(), -1);
}

TEST_F(SelectionLayersTest, QuickMaskStateSavesAndRestoresEveryViewsSelection) {
  Window& w = Show();
  PKLayer* a = AddRaster();
  a->SetSelected(1);
  doc->SetQuickMaskState(1);
  a->SetSelected(0);
  // Were this call to save again, it would store the cleared flag, and switching off could not
  // bring back the selected one.
  doc->SetQuickMaskState(1);  // unchanged: nothing saved again
  doc->SetQuickMaskState(0);
  EXPECT_EQ(a->IsSelected(), 1);
  EXPECT_EQ(w.view.GetLayerArray(), &doc->GetLayers());
}

}  // namespace
