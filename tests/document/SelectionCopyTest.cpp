// Copying the selected pixels of the current layer into the other selected
// layer of a page, across resolutions, with and without a selection.
#include <gtest/gtest.h>

#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKSelectionCopy.h"
#include "PageTestSupport.h"

namespace {

using namespace pagetest;


// Leaves the image's cursor on (x, y), so do not call it in the middle of a loop that walks the
// same image.
uint32_t At(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->GetColor();
}

// Nothing there: alpha 0, whatever colour the image keeps under it.
bool Clear(KxVOffscreen* image, int x, int y) { return (At(image, x, y) >> 24) == 0; }

void Put(KxVOffscreen* image, int x, int y, uint32_t value) {
  KxVOffscreenAutoLock lock(image, 1);
  image->MoveCursor(x, y);
  image->SetColor(value);
}

class SelectionCopyTest : public PageTest {
protected:
  // A 32-bit layer covering the page at dpi, in the page's list.
  PKBitmapLayer* Layer(double dpi, int selected = 1) {
    auto* layer = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()));
    // The image scales with dpi, so each layer covers the same page area: 600 dpi gives 1200 x
    // 1600 pixels, 300 dpi gives 600 x 800.
    layer->CreateImage(static_cast<int>(1200 * dpi / 600), static_cast<int>(1600 * dpi / 600), 32, dpi, "l");
    doc->GetLayers().InsertLayer(layer, 1, -1);
    layer->SetSelected(selected);
    return layer;
  }
  // a current, a and b the only selected layers.
  void Pair(PKLayer* a, PKLayer* b) {
    doc->GetLayers().SetCurrentLayerByPointer(a, 1, 0);
    // Layers from earlier passes stay in the page's list and start out selected, so the flags of
    // the whole list are cleared before a and b are set. Clearing after the change of current
    // layer also overrides any flag that call may set.
    for (int i = 0; i < doc->GetLayers().GetCount(); ++i) doc->GetLayers().GetLayer(i)->SetSelected(0);
    a->SetSelected(1);
    if (b) b->SetSelected(1);
  }
};

// The copy replaces and does not blend: half-transparent white arrives unchanged, and an empty
// source pixel wipes the black one in b.
TEST_F(SelectionCopyTest, NoSelectionCopiesTheWholePageTransparentPixelsIncluded) {
  PKBitmapLayer* a = Layer(600);
  PKBitmapLayer* b = Layer(600);
  Pair(a, b);
  Put(a->GetImage(), 5, 7, 0xFF112233u);
  Put(a->GetImage(), 1199, 1599, 0x80FFFFFFu);
  Put(b->GetImage(), 600, 600, 0xFF000000u);  // where a holds nothing
  SizeSelection();
  ASSERT_EQ(PKSelectionCopy().Run(doc.get()), 1);
  EXPECT_EQ(At(b->GetImage(), 5, 7), 0xFF112233u);
  EXPECT_EQ(At(b->GetImage(), 1199, 1599), 0x80FFFFFFu);
  EXPECT_TRUE(Clear(b->GetImage(), 600, 600));
  EXPECT_EQ(At(a->GetImage(), 5, 7), 0xFF112233u);
}

// Rectangles exclude their right and bottom edges: with 100 to 200 selected, pixels 100 and 199
// are copied while 99 and 200 stay clear.
TEST_F(SelectionCopyTest, RectangularAndFreeFormSelectionsChangeOnlySelectedPixels) {
  for (int freeForm = 0; freeForm < 2; ++freeForm) {
    SCOPED_TRACE(freeForm ? "free form" : "rectangle");
    PKBitmapLayer* a = Layer(600);
    PKBitmapLayer* b = Layer(600);
    Pair(a, b);
    {
      KxVOffscreenAutoLock lock(a->GetImage(), 1);
      // The fill reaches past every pixel probed below, so a clear pixel in b is due to the
      // selection and not to an empty source.
      a->GetImage()->RectFill(KxRect(0, 0, 400, 400), 0, 0xFF0000FFu);
    }
    SizeSelection();
    Select(KxRect(100, 100, 200, 200));
    if (freeForm) Select(KxRect(300, 100, 320, 120));
    ASSERT_EQ(doc->GetSelectArea()->IsRectFullySelected(), freeForm ? 0 : 1);
    ASSERT_EQ(PKSelectionCopy().Run(doc.get()), 1);
    EXPECT_EQ(At(b->GetImage(), 100, 100), 0xFF0000FFu);
    EXPECT_EQ(At(b->GetImage(), 199, 199), 0xFF0000FFu);
    EXPECT_TRUE(Clear(b->GetImage(), 200, 150));
    EXPECT_TRUE(Clear(b->GetImage(), 99, 150));
    EXPECT_TRUE(Clear(b->GetImage(), 250, 110));  // inside the bounds, not selected
    if (freeForm)
      EXPECT_EQ(At(b->GetImage(), 310, 110), 0xFF0000FFu);
    else
      EXPECT_TRUE(Clear(b->GetImage(), 310, 110));
    doc->GetSelectArea()->Clear(1);
  }
}

// At half the resolution, source pixels 6 to 7 by 8 to 9 scale to (3, 4). The last of them, (7,
// 9), supplies the result, and its block reaches on to column 8 and row 10.
TEST_F(SelectionCopyTest, CoarserDestinationTakesTheMeanOfTheLastBlockFinerOneRepeatsPixels) {
  {
    PKBitmapLayer* a = Layer(600);
    PKBitmapLayer* b = Layer(300);
    Pair(a, b);
    // Destination pixel (3, 4) ends with the block whose top-left is (7, 9).
    Put(a->GetImage(), 7, 9, 0xFF000040u);
    Put(a->GetImage(), 8, 9, 0xFF000080u);
    // The empty pixel still counts in the mean. Red is (0x40 + 0x80 + 0 + 0xC0) / 4 = 0x60, not
    // weighted by alpha.
    Put(a->GetImage(), 7, 10, 0x00000000u);
    Put(a->GetImage(), 8, 10, 0xFF0000C0u);
    SizeSelection();
    ASSERT_EQ(PKSelectionCopy().Run(doc.get()), 1);
    EXPECT_EQ(At(b->GetImage(), 3, 4), 0xBF000060u);  // alpha (255 * 3) / 4, red 0x180 / 4
  }
  {
    PKBitmapLayer* a = Layer(300);
    PKBitmapLayer* b = Layer(600);
    Pair(a, b);
    Put(a->GetImage(), 3, 4, 0xFF00FF00u);
    ASSERT_EQ(PKSelectionCopy().Run(doc.get()), 1);
    // Source pixel (3, 4) fills columns 6 to 7 and rows 8 to 9; (8, 8) already belongs to source
    // pixel (4, 4), which is empty.
    for (int y = 8; y < 10; ++y)
      for (int x = 6; x < 8; ++x) EXPECT_EQ(At(b->GetImage(), x, y), 0xFF00FF00u) << x << "," << y;
    EXPECT_TRUE(Clear(b->GetImage(), 8, 8));
  }
}

TEST_F(SelectionCopyTest, NeedsExactlyTwoSelectedLayers) {
  PKBitmapLayer* a = Layer(600);
  Pair(a, nullptr);
  EXPECT_EQ(PKSelectionCopy().Run(doc.get()), 0);
  // Both new layers are selected by the default argument, which together with a makes three.
  Layer(600);
  Layer(600);  // three selected
  EXPECT_EQ(PKSelectionCopy().Run(doc.get()), 0);
}

// A group stands for a member when it has exactly two and just one carries tag 113; the untagged
// one is then the result. In the other cases the group stands for itself.
TEST_F(SelectionCopyTest, TextGroupStandsForItsRasterMember) {
  struct Case {
    uint32_t firstTag, secondTag;
    int members;
    int expected;  // index of the member it stands for, -1 itself
  } cases[] = {
      {0, 113, 2, 0}, {113, 0, 2, 1}, {113, 113, 2, -1}, {0, 0, 2, -1}, {0, 113, 3, -1},
  };
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message: tags 0 and 113 with two members give
    // 2113.
    SCOPED_TRACE(c.firstTag * 10 + c.secondTag + c.members * 1000);
    std::unique_ptr<PKLayer> group(CreateLayer(kLayerTextGroup, -1, doc->GetPageInfo()));
    group->SetRecordWords(group->GetRecordWordC(), group->GetRecordWordD(), 3);
    auto* g = static_cast<PKGroupLayer*>(group.get());
    const uint32_t tags[3] = {c.firstTag, c.secondTag, 0};
    for (int i = 0; i < c.members; ++i) {
      PKLayer* member = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
      member->SetRecordWords(member->GetRecordWordC(), member->GetRecordWordD(), tags[i]);
      // Inserting at i keeps the members in tag order, which the expected index relies on.
      g->GetChildArray()->InsertLayer(member, 1, i);
    }
    PKLayer* resolved = PKSelectionCopy::ResolveLayer(group.get());
    EXPECT_EQ(resolved, c.expected < 0 ? group.get() : g->GetChildArray()->GetLayer(c.expected));
  }
}

}  // namespace
