// Copying, erasing, cutting and trimming a raster layer by the page selection,
// on a real page with its selection, with and without undo.
#include <gtest/gtest.h>

#include <memory>

#include "PKDoItemMulti.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKRasterUndoRecorder.h"
#include "PKRasterV3Layer.h"
#include "PageTestSupport.h"

namespace {

using namespace pagetest;

// Set pixels of image inside rect (clipped to the image).
int CountSet(KxVOffscreen* image, KxRect rect) {
  // A null image or a rectangle wholly outside it counts as 0, before any lock is taken. Pixels
  // are read as 8-bit values, so the helper suits the 8-bit layers used here.
  if (!image) return 0;
  rect &= image->GetRect();
  if (rect.IsRectEmpty()) return 0;
  KxVOffscreenAutoLock lock(image, 0);
  int n = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    // NextCursorX only steps along a row, so the cursor is set again at the start of each one.
    image->MoveCursor(rect.left, y);
    for (int x = rect.left; x < rect.right; ++x, image->NextCursorX()) n += image->Get8BitColor() != 0;
  }
  return n;
}

// Needs a real image: its rectangle is read before CountSet can test for null.
int CountAll(KxVOffscreen* image) { return CountSet(image, image->GetRect()); }

int Area(const KxRect& r) { return r.Width() * r.Height(); }

class SelectionEditTest : public PageTest {
protected:
  // An 8-bit raster layer of the page's size, inked over ink (page pixels).
  PKBitmapLayer* Inked(const KxRect& ink) {
    auto* layer = static_cast<PKBitmapLayer*>(AddRaster(kLayerRaster, 8));
    layer->GetImage()->RectFill(ink, 0, 0xFF000000u);
    return layer;
  }
  // The selection at resolution dpi (page 600 dpi) with rect selected in its grid.
  PKSelectArea* SelectAt(double dpi, const KxRect& rect) {
    // The mask covers the same page area at any dpi: 1200 dpi gives 2400 x 3200, 300 dpi gives 600
    // x 800.
    const int w = static_cast<int>(1200 * dpi / 600), h = static_cast<int>(1600 * dpi / 600);
    doc->GetSelectArea()->CreateLayers(nullptr, doc.get(), w, h, dpi);
    doc->GetSelectArea()->GetLayer()->GetImage()->RectFill(rect, 0, 0xFF000000u);
    // The rectangle is painted straight into the mask, so the bounds must be brought up to date
    // afterwards. A test that paints a second rectangle has to call UpdateBounds again. The object
    // returned is the page's own selection, so the next SelectAt changes it for earlier holders
    // too.
    doc->GetSelectArea()->UpdateBounds(KxRect(0, 0, w, h));
    return doc->GetSelectArea();
  }
};

// The three selections cover the same page area, 300 to 500 by 200 to 900. The ink ends at 700, so
// 200 x 500 pixels overlap. The coarser grid still yields a layer with a full-size image, but an
// empty one.
TEST_F(SelectionEditTest, CopyTakesTheSelectedPixelsOnlyAtEachSelectionGrid) {
  const KxRect ink(100, 100, 700, 700);
  struct Case {
    double selectionDpi;
    KxRect selected;  // in the selection's grid
    int expected;     // pixels of the copy
  } cases[] = {
      {600.0, KxRect(300, 200, 500, 900), 200 * 500},   // same grid: the overlap with the ink
      {1200.0, KxRect(600, 400, 1000, 1800), 200 * 500}, // finer: sampled, the same layer pixels
      {300.0, KxRect(150, 100, 250, 450), 0},           // coarser: nothing copied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selectionDpi);
    PKBitmapLayer* layer = Inked(ink);
    const int before = doc->GetLayers().GetCount();
    // The caller owns the copy, since no layer array holds it.
    std::unique_ptr<PKLayer> copy(layer->CopySelectedArea(SelectAt(c.selectionDpi, c.selected)));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->GetImage());
    EXPECT_EQ(copy->GetTypeCode(), layer->GetTypeCode());
    EXPECT_EQ(copy->GetImage()->GetWidth(), layer->GetImage()->GetWidth());
    EXPECT_EQ(CountAll(copy->GetImage()), c.expected);
    // The copied pixels keep their coordinates; the image is not cropped to the selection.
    if (c.expected) { EXPECT_EQ(CountSet(copy->GetImage(), KxRect(300, 200, 500, 700)), c.expected); }
    EXPECT_EQ(doc->GetLayers().GetCount(), before);  // the copy is in no array
    EXPECT_EQ(CountAll(layer->GetImage()), Area(ink));
  }
}

TEST_F(SelectionEditTest, CopyWithEverythingSelectedTakesTheWholeImageAndNothingWithoutSelection) {
  PKBitmapLayer* layer = Inked(KxRect(0, 0, 1200, 1600));
  // With nothing selected there is no layer at all, unlike the coarser grid above, which gives an
  // empty one.
  EXPECT_EQ(layer->CopySelectedArea(SelectAt(600.0, KxRect())), nullptr);  // empty bounds
  PKSelectArea* sel = SelectAt(600.0, KxRect(10, 10, 20, 20));
  // The flag outranks the mask: just 10 x 10 pixels are painted, yet the whole image is copied.
  sel->selectAll = 1;
  std::unique_ptr<PKLayer> copy(layer->CopySelectedArea(sel));
  ASSERT_TRUE(copy);
  EXPECT_EQ(CountAll(copy->GetImage()), 1200 * 1600);
  EXPECT_EQ(copy->GetStoredRect(), KxRect(0, 0, 1200, 1600));
}

// A placed copy holds the same selected pixels at the given place; a raster
// V3 layer's copy also takes the tone, its two points (moved with the copy,
// so that the screen stays over the pixels), the tone-area display, the
// reduction method and the threshold. The unplaced copy keeps the points.
TEST_F(SelectionEditTest, APlacedCopyTakesThePixelsTheToneAndTheReductionToItsPlace) {
  auto* layer = static_cast<PKRasterV3Layer*>(AddRaster(kLayerRasterV3, 8));
  layer->GetImage()->RectFill(KxRect(100, 100, 700, 700), 0, 0xFF000000u);
  layer->SetReductionMethod(1, 90);
  layer->SetToneOrigin(30, 40);
  layer->SetRotationCentre(50, 60);
  layer->SetToneAreaDisplay(1);
  PKSelectArea* sel = SelectAt(600.0, KxRect(300, 200, 500, 900));
  // Position units are the page's high resolution, twice the layer's 600 dpi.
  ASSERT_EQ(layer->GetBaseResolution(), 1200.0);
  // Position (240, 120) at 1200 dpi is (120, 60) in layer pixels at 600 dpi. The tone points are
  // in layer pixels and move by that amount: (30, 40) becomes (150, 100) and (50, 60) becomes
  // (170, 120).
  std::unique_ptr<PKLayer> placed(layer->CopySelectedAreaAt(sel, KxPoint(240, 120)));
  std::unique_ptr<PKLayer> kept(layer->CopySelectedArea(sel));
  for (PKLayer* made : {placed.get(), kept.get()}) {
    auto* copy = dynamic_cast<PKRasterV3Layer*>(made);
    ASSERT_TRUE(copy);
    EXPECT_EQ(CountAll(copy->GetImage()), 200 * 500);
    // This holds for the placed copy too: placing changes the layer's position, not where the
    // pixels lie inside its image.
    EXPECT_EQ(CountSet(copy->GetImage(), KxRect(300, 200, 500, 700)), 200 * 500);
    EXPECT_EQ(copy->GetSubtractiveMethod(), 1);
    EXPECT_EQ(copy->GetThreshold(), 90);
    EXPECT_EQ(copy->GetToneAreaDisplay(), 1);
    EXPECT_EQ(copy->GetToneKind(), 7);
  }
  auto* copy = static_cast<PKRasterV3Layer*>(placed.get());
  EXPECT_EQ(copy->GetPosition(), KxPoint(240, 120));
  EXPECT_EQ(copy->GetToneOrigin(), KxPoint(150, 100));
  EXPECT_EQ(copy->GetRotationCentre(), KxPoint(170, 120));
  auto* same = static_cast<PKRasterV3Layer*>(kept.get());
  EXPECT_EQ(same->GetPosition(), layer->GetPosition());
  EXPECT_EQ(same->GetToneOrigin(), KxPoint(30, 40));
  EXPECT_EQ(same->GetRotationCentre(), KxPoint(50, 60));
  EXPECT_EQ(CountAll(layer->GetImage()), 600 * 600);
  EXPECT_EQ(layer->GetPosition(), KxPoint(0, 0));
}

// The reported rectangle is in layer pixels and bounds what was erased. With a mask it can
// therefore take in pixels that were left alone.
TEST_F(SelectionEditTest, EraseClearsTheMaskOrTheRectangleAndReportsWhat) {
  const KxRect ink(0, 0, 1200, 1600);
  {
    SCOPED_TRACE("rectangle");
    PKBitmapLayer* layer = Inked(ink);
    KxRect erased;
    layer->EraseSelectedArea(SelectAt(600.0, KxRect(256, 300, 600, 900)), nullptr, &erased);
    EXPECT_EQ(erased, KxRect(256, 300, 600, 900));
    EXPECT_EQ(CountSet(layer->GetImage(), erased), 0);
    EXPECT_EQ(CountAll(layer->GetImage()), Area(ink) - Area(erased));
  }
  {
    SCOPED_TRACE("mask of two rectangles");
    PKBitmapLayer* layer = Inked(ink);
    PKSelectArea* sel = SelectAt(600.0, KxRect(100, 100, 300, 300));
    // A second, separate rectangle makes the selection free-form, so the erase has to follow the
    // mask and not just its bounds.
    sel->GetLayer()->GetImage()->RectFill(KxRect(500, 500, 800, 600), 0, 0xFF000000u);
    sel->UpdateBounds(KxRect(0, 0, 1200, 1600));
    ASSERT_FALSE(sel->IsRectFullySelected());
    KxRect erased;
    layer->EraseSelectedArea(sel, nullptr, &erased);
    EXPECT_EQ(erased, KxRect(100, 100, 800, 600));
    EXPECT_EQ(CountAll(layer->GetImage()), Area(ink) - 200 * 200 - 300 * 100);
    // This area lies inside the reported bounds but between the two rectangles, so its ink must
    // survive.
    EXPECT_EQ(CountSet(layer->GetImage(), KxRect(300, 100, 800, 500)), 500 * 400);
  }
  {
    SCOPED_TRACE("finer mask");
    PKBitmapLayer* layer = Inked(ink);
    PKSelectArea* sel = SelectAt(1200.0, KxRect(200, 200, 600, 600));
    sel->GetLayer()->GetImage()->RectFill(KxRect(1000, 1000, 1200, 1100), 0, 0xFF000000u);
    sel->UpdateBounds(KxRect(0, 0, 2400, 3200));
    KxRect erased;
    layer->EraseSelectedArea(sel, nullptr, &erased);
    // Mask coordinates are halved: 200 to 600 becomes 100 to 300, and the second rectangle becomes
    // 500 to 600 by 500 to 550. The report is the union of both.
    EXPECT_EQ(erased, KxRect(100, 100, 600, 550));
    EXPECT_EQ(CountAll(layer->GetImage()), Area(ink) - 200 * 200 - 100 * 50);
  }
  {
    SCOPED_TRACE("coarser mask erases nothing");
    PKBitmapLayer* layer = Inked(ink);
    PKSelectArea* sel = SelectAt(300.0, KxRect(10, 10, 50, 50));
    sel->GetLayer()->GetImage()->RectFill(KxRect(100, 100, 120, 120), 0, 0xFF000000u);
    sel->UpdateBounds(KxRect(0, 0, 600, 800));
    // Starts out non-empty to prove that the call resets the rectangle even when it erases
    // nothing.
    KxRect erased(1, 1, 2, 2);
    layer->EraseSelectedArea(sel, nullptr, &erased);
    EXPECT_TRUE(erased.IsRectEmpty());
    EXPECT_EQ(CountAll(layer->GetImage()), Area(ink));
  }
}

TEST_F(SelectionEditTest, EraseOfEverythingRoundsRightAndBottomTrimTruncates) {
  // A 600 dpi layer under a 900 dpi selection: 1 / 1.5 = 0.67, 151 / 1.5 = 100.67.
  PKBitmapLayer* layer = Inked(KxRect(0, 0, 1200, 1600));
  PKSelectArea* sel = SelectAt(900.0, KxRect(1, 1, 151, 151));
  // Even with this flag, erase and trim keep to the selection's bounds, whereas the copy takes the
  // whole image.
  sel->selectAll = 1;
  KxRect erased;
  layer->EraseSelectedArea(sel, nullptr, &erased);
  // Left and top truncate from 0.67 to 0, while right and bottom round from 100.67 to 101. The
  // trim below cuts the same edge down to 100.
  EXPECT_EQ(erased, KxRect(0, 0, 101, 101));

  // The trim needs a fresh layer, because the erase has already emptied the corner it is meant to
  // keep.
  PKBitmapLayer* other = Inked(KxRect(0, 0, 1200, 1600));
  KxRect kept;
  other->TrimOutsideSelection(sel, nullptr, &kept);
  EXPECT_EQ(kept, KxRect(0, 0, 100, 100));
  EXPECT_EQ(CountAll(other->GetImage()), 100 * 100);
}

// The two edits are complements on the same 300 x 200 selection: trim leaves 60,000 pixels, erase
// leaves the other 1,860,000. Undo must bring back the full 1,920,000, and redo must give the
// edited count again.
TEST_F(SelectionEditTest, EraseAndTrimWithUndoComeBackWhole) {
  const KxRect ink(0, 0, 1200, 1600);
  for (int trim = 0; trim < 2; ++trim) {
    SCOPED_TRACE(trim ? "trim" : "erase");
    PKBitmapLayer* layer = Inked(ink);
    doc->GetLayers().SetCurrentLayerByPointer(layer, 0, 0);
    PKSelectArea* sel = SelectAt(600.0, KxRect(200, 200, 500, 400));
    // Allocated on the heap because it is handed to the page's undo list below and is not deleted
    // here.
    auto* group = new PKDoItemMulti;
    {
      // The inner scope destroys the recorder, which works on group, before group is handed on.
      PKRasterUndoRecorder recorder(doc.get(), group);
      if (trim)
        layer->TrimOutsideSelection(sel, &recorder, nullptr);
      else
        layer->EraseSelectedArea(sel, &recorder, nullptr);
    }
    ASSERT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(CountAll(layer->GetImage()), trim ? 300 * 200 : Area(ink) - 300 * 200);
    doc->AddUndoItem(group, nullptr);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(CountAll(layer->GetImage()), Area(ink));
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(CountAll(layer->GetImage()), trim ? 300 * 200 : Area(ink) - 300 * 200);
  }
}

// A step without effect would cost the user an undo that does nothing, so the group must stay
// empty. In the first case the grid is too coarse to erase; in the second the mask ends at 220
// while the ink starts at 800.
TEST_F(SelectionEditTest, EraseThatChangesNothingAddsNoUndoStep) {
  struct Case {
    const char* what;
    double dpi;
    KxRect first, second;  // two rectangles make a free-form selection
  } cases[] = {
      {"coarser selection", 300.0, KxRect(0, 0, 100, 100), KxRect(200, 200, 220, 220)},
      {"mask over no block of ink", 600.0, KxRect(0, 0, 100, 100), KxRect(200, 200, 220, 220)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PKBitmapLayer* layer = Inked(KxRect(800, 800, 900, 900));
    PKSelectArea* sel = SelectAt(c.dpi, c.first);
    sel->GetLayer()->GetImage()->RectFill(c.second, 0, 0xFF000000u);
    sel->UpdateBounds(sel->GetLayer()->GetImage()->GetRect());
    ASSERT_FALSE(sel->IsRectFullySelected());
    // This group is never handed to the page, so it can live on the stack. It must be declared
    // before the recorder, which holds its address and is destroyed first.
    PKDoItemMulti group;
    PKRasterUndoRecorder recorder(doc.get(), &group);
    layer->EraseSelectedArea(sel, &recorder, nullptr);
    EXPECT_EQ(group.GetChildCount(), 0);
    EXPECT_EQ(CountAll(layer->GetImage()), 100 * 100);
  }
}

// A cut is a copy followed by an erase of the same pixels: of 160,000 inked pixels, 40,000 go to
// the new layer and 120,000 remain. When layer and selection do not meet, the result is null and
// the layer is neither changed nor marked as modified.
TEST_F(SelectionEditTest, CutCopiesAndErasesOrLeavesALayerOutsideAlone) {
  PKBitmapLayer* layer = Inked(KxRect(0, 0, 400, 400));
  layer->InitModify();
  // Moved far right (position units at 1200 dpi): the layer lies beside the selection.
  layer->SetPosition(2000, 0);
  EXPECT_EQ(layer->CutSelectedArea(0, SelectAt(600.0, KxRect(0, 0, 300, 300)), 0), nullptr);
  EXPECT_EQ(CountAll(layer->GetImage()), 400 * 400);
  EXPECT_FALSE(layer->IsModified());

  layer->SetPosition(0, 0);
  std::unique_ptr<PKLayer> cut(layer->CutSelectedArea(0, SelectAt(600.0, KxRect(100, 100, 300, 300)), 0));
  ASSERT_TRUE(cut);
  EXPECT_EQ(CountAll(cut->GetImage()), 200 * 200);
  EXPECT_EQ(CountAll(layer->GetImage()), 400 * 400 - 200 * 200);
  EXPECT_TRUE(layer->IsModified());
}

// The group passes selection and recorder on to its children when erasing, but its copy ignores
// the selection's shape and keeps both children.
TEST_F(SelectionEditTest, GroupErasesEachChildAndCopiesItselfWhole) {
  PKBitmapLayer* a = Inked(KxRect(0, 0, 600, 600));
  PKBitmapLayer* b = Inked(KxRect(0, 0, 600, 600));
  auto* group = static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, doc->GetPageInfo()));
  group->CreateGroupImage(1200, 1600, 32, 600.0, "g", 0);
  // The children leave the page's list before they join the group, so that neither sits in two
  // arrays. With 0 as second argument the layer outlives its removal, as it is used again below.
  doc->GetLayers().RemoveLayer(a, 0);
  doc->GetLayers().RemoveLayer(b, 0);
  group->AddChildOnTop(a);
  group->AddChildOnTop(b);
  doc->GetLayers().InsertLayer(group, 1, -1);
  PKSelectArea* sel = SelectAt(600.0, KxRect(0, 0, 100, 100));
  auto* undo = new PKDoItemMulti;
  {
    PKRasterUndoRecorder recorder(doc.get(), undo);
    group->EraseSelectedArea(sel, &recorder, nullptr);
  }
  // One undo entry per child, gathered in a single item, so that one Undo restores both layers.
  EXPECT_EQ(undo->GetChildCount(), 2);
  EXPECT_EQ(CountAll(a->GetImage()), 600 * 600 - 100 * 100);
  EXPECT_EQ(CountAll(b->GetImage()), 600 * 600 - 100 * 100);
  std::unique_ptr<PKLayer> copy(group->CopySelectedArea(sel));
  ASSERT_TRUE(copy && copy->GetChildArray());
  EXPECT_EQ(copy->GetChildArray()->GetCount(), 2);
  doc->AddUndoItem(undo, nullptr);
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(CountAll(a->GetImage()), 600 * 600);
  EXPECT_EQ(CountAll(b->GetImage()), 600 * 600);
}

}  // namespace
