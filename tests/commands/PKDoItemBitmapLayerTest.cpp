// Undo items of raster changes: what they keep (only the blocks a change
// altered, packed pixels widened to whole bytes), and that undo and redo put
// the pixels back, also after the layer moved or when no redo was wanted.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../document/PageTestSupport.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayerBackup.h"
#include "PKDoItemBitmapLayer.h"
#include "PKDoMng.h"
#include "PKEditContext.h"

using namespace PKTOOL;

namespace {

uint32_t Pixel(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->GetColor();
}

class BitmapUndoTest : public pagetest::PageTest {
 protected:
  // A raster layer of the depth, backed up as the page does before an edit.
  PKLayer* Layer(int bits) {
    PKLayer* layer = AddRaster(kLayerRaster, bits);
    doc->BackupLayer(layer);
    return layer;
  }
  // Paints rect black on the layer and records it as one change.
  std::unique_ptr<PKDoItemBitmapLayer> Paint(PKLayer* layer, const KxRect& rect) {
    auto item = std::make_unique<PKDoItemBitmapLayer>();
    item->SetLayerId(layer->GetId());
    item->Begin(layer);
    layer->GetImage()->RectFill(rect, 0, 0xFF000000u);
    item->AddChangedRect(rect);
    PKEditContext context;
    doc->BeginLayerEdit(context);
    if (!item->Finish(layer, &context)) return nullptr;
    return item;
  }
  int Undo(PKDoItem& item, int noRedo = 0) {
    PKEditContext context;
    doc->BeginLayerEdit(context);
    context.noRedo = noRedo;
    return item.Undo(&context);
  }
  int Redo(PKDoItem& item) {
    PKEditContext context;
    doc->BeginLayerEdit(context);
    return item.Redo(&context);
  }
};

}  // namespace

TEST_F(BitmapUndoTest, ItemBytesAreTheChangedBlocksAtEveryDepth) {
  struct Case {
    int bits;
    LONG savedLeft, savedRight;  // a change at x 3..10 is kept in whole bytes
    uint64_t blockBytes;
  } cases[] = {{1, 0, 16, 256 * 256 / 8}, {2, 0, 12, 256 * 256 / 4}, {8, 3, 11, 256 * 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    PKLayer* layer = Layer(c.bits);
    auto item = Paint(layer, KxRect(3, 5, 11, 9));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetSavedRect(), KxRect(c.savedLeft, 5, c.savedRight, 9));
    // The layer was blank: the one altered block is kept as "no block".
    EXPECT_EQ(item->GetSavedPieces().size(), 1u);
    EXPECT_EQ(item->GetUsedMemory(0), 0u);
    // After the first undo the after state holds the block's pixels.
    ASSERT_EQ(Undo(*item), 1);
    EXPECT_EQ(item->GetUsedMemory(0), c.blockBytes);

    // A change over ink keeps the ink it covered: one block per altered block.
    layer->GetImage()->RectFill(KxRect(0, 0, 600, 300), 0, 0xFF000000u);
    doc->BackupLayer(layer);
    auto over = std::make_unique<PKDoItemBitmapLayer>();
    over->SetLayerId(layer->GetId());
    layer->GetImage()->RectFill(KxRect(250, 10, 300, 20), 1, 0);
    over->AddChangedRect(KxRect(250, 10, 300, 20));
    PKEditContext context;
    doc->BeginLayerEdit(context);
    ASSERT_EQ(over->Finish(layer, &context), 1);
    EXPECT_EQ(over->GetSavedPieces().size(), 2u);
    EXPECT_EQ(over->GetUsedMemory(0), 2 * c.blockBytes);  // the stroke crosses x = 256
  }
}

TEST_F(BitmapUndoTest, BoundingRectangleCostsOnlyTheBlocksTheStrokeAltered) {
  PKLayer* layer = Layer(8);
  layer->GetImage()->RectFill(KxRect(0, 0, 1200, 1600), 0, 0xFF808080u);
  doc->BackupLayer(layer);
  auto item = std::make_unique<PKDoItemBitmapLayer>();
  item->SetLayerId(layer->GetId());
  // An L-shaped stroke: its bounding rectangle spans 5 x 7 blocks, it alters 11.
  layer->GetImage()->RectFill(KxRect(10, 10, 1190, 20), 0, 0xFF000000u);
  layer->GetImage()->RectFill(KxRect(10, 10, 20, 1590), 0, 0xFF000000u);
  item->AddChangedRect(KxRect(10, 10, 1190, 1590));
  PKEditContext context;
  doc->BeginLayerEdit(context);
  ASSERT_EQ(item->Finish(layer, &context), 1);
  EXPECT_EQ(item->GetSavedPieces().size(), 11u);
  EXPECT_EQ(item->GetUsedMemory(0), 11u * 256 * 256);
  ASSERT_EQ(Undo(*item), 1);
  EXPECT_EQ(Pixel(layer->GetImage(), 15, 800), Pixel(layer->GetImage(), 600, 800));
  ASSERT_EQ(Redo(*item), 1);
  EXPECT_NE(Pixel(layer->GetImage(), 15, 800), Pixel(layer->GetImage(), 600, 800));
}

TEST_F(BitmapUndoTest, UndoAndRedoRestoreThePixelsAndKeepTheBackupInStep) {
  PKLayer* layer = Layer(8);
  const uint32_t blank = Pixel(layer->GetImage(), 50, 50);
  auto item = Paint(layer, KxRect(40, 40, 60, 60));
  ASSERT_TRUE(item);
  const uint32_t ink = Pixel(layer->GetImage(), 50, 50);
  ASSERT_NE(ink, blank);
  // Finish took the change into the backup: it mirrors the layer again.
  EXPECT_EQ(Pixel(const_cast<KxVOffscreen*>(doc->GetLayerBackup()->GetImage()), 50, 50), ink);

  EXPECT_EQ(Undo(*item), 1);
  EXPECT_EQ(Pixel(layer->GetImage(), 50, 50), blank);
  EXPECT_EQ(Redo(*item), 1);
  EXPECT_EQ(Pixel(layer->GetImage(), 50, 50), ink);
  EXPECT_EQ(Undo(*item), 1);
  EXPECT_EQ(Pixel(layer->GetImage(), 50, 50), blank);
}

TEST_F(BitmapUndoTest, EmptyChangeMakesNoItem) {
  PKLayer* layer = Layer(1);
  auto item = std::make_unique<PKDoItemBitmapLayer>();
  item->SetLayerId(layer->GetId());
  PKEditContext context;
  doc->BeginLayerEdit(context);
  EXPECT_EQ(item->Finish(layer, &context), 0);
}

TEST_F(BitmapUndoTest, MovedLayerIsRestoredAtItsNewPlace) {
  PKLayer* layer = Layer(8);
  layer->GetImage()->RectFill(KxRect(0, 0, 1200, 1600), 0, 0xFF404040u);
  doc->BackupLayer(layer);
  const uint32_t ground = Pixel(layer->GetImage(), 0, 0);
  auto item = Paint(layer, KxRect(100, 100, 120, 120));
  ASSERT_TRUE(item);
  const uint32_t ink = Pixel(layer->GetImage(), 110, 110);
  // The layer's content moves 10 pixels right: the painted square is now at 110..130.
  layer->MoveBy(KxPoint(10, 0));
  KxVOffscreen* image = layer->GetImage();
  const KxPoint moved = layer->GetPositionInLayerPixels();
  ASSERT_NE(moved.x, 0);
  image->RectFill(KxRect(0, 0, 1200, 1600), 0, 0xFF404040u);
  image->RectFill(KxRect(100 - moved.x, 100 - moved.y, 120 - moved.x, 120 - moved.y), 0, 0xFF000000u);
  EXPECT_EQ(Undo(*item), 1);
  EXPECT_EQ(Pixel(image, 110 - moved.x, 110 - moved.y), ground);
  EXPECT_EQ(Redo(*item), 1);
  EXPECT_EQ(Pixel(image, 110 - moved.x, 110 - moved.y), ink);
}

TEST_F(BitmapUndoTest, UndoWithoutRedoKeepsNoAfterPixels) {
  PKLayer* layer = Layer(8);
  const uint32_t blank = Pixel(layer->GetImage(), 5, 5);
  auto item = Paint(layer, KxRect(0, 0, 10, 10));
  ASSERT_TRUE(item);
  EXPECT_EQ(Undo(*item, 1), 1);
  EXPECT_FALSE(item->HasAfterImage());
  EXPECT_EQ(Redo(*item), 1);
  EXPECT_EQ(Pixel(layer->GetImage(), 5, 5), blank);  // nothing to restore
}

TEST_F(BitmapUndoTest, HiddenLayerIsShownAndRedrawnWhole) {
  PKLayer* layer = Layer(1);
  auto item = Paint(layer, KxRect(0, 0, 8, 8));
  ASSERT_TRUE(item);
  layer->SetVisible(0);
  PKEditContext context;
  doc->BeginLayerEdit(context);
  EXPECT_EQ(item->Undo(&context), 1);
  EXPECT_EQ(layer->IsVisible(), 1);
  const KxRect& r = context.changedRect;
  const KxRect page = doc->LayerRectToPage(KxRect(0, 0, layer->GetWidth(), layer->GetHeight()), layer);
  EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
            std::vector<LONG>({page.left, page.top, page.right, page.bottom}));
}

TEST_F(BitmapUndoTest, ItemOfADeletedLayerAnswersZero) {
  PKLayer* layer = Layer(8);
  auto item = Paint(layer, KxRect(0, 0, 10, 10));
  ASSERT_TRUE(item);
  doc->GetLayers().RemoveLayer(layer, 1);
  doc->GetLayerBackup()->Clear();
  EXPECT_EQ(Undo(*item), 0);
  EXPECT_EQ(Redo(*item), 0);
}

TEST_F(BitmapUndoTest, PageHistoryTakesTheChangeBackThroughTheManager) {
  PKLayer* layer = Layer(8);
  const uint32_t blank = Pixel(layer->GetImage(), 5, 5);
  auto item = Paint(layer, KxRect(0, 0, 10, 10));
  ASSERT_TRUE(item);
  doc->AddUndoItem(item.release(), nullptr);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  EXPECT_EQ(doc->Undo(), 1);
  EXPECT_EQ(Pixel(layer->GetImage(), 5, 5), blank);
  EXPECT_EQ(doc->Redo(), 1);
  EXPECT_NE(Pixel(layer->GetImage(), 5, 5), blank);
}

namespace {

// Every pixel of the image, row by row.
std::vector<uint32_t> Pixels(const KxVOffscreen* constImage) {
  auto* image = const_cast<KxVOffscreen*>(constImage);
  const int width = image->GetWidth(), height = image->GetHeight();
  std::vector<uint32_t> out(size_t(width) * height);
  uint32_t* at = out.data();
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < height; ++y) {
    image->MoveCursor(0, y);
    for (int x = 0; x < width; ++x) {
      *at++ = image->GetColor();
      if (x + 1 < width) image->NextCursorX();
    }
  }
  return out;
}

}  // namespace

// Whole blocks go back by exchanging them between the layer and the item; the parts of
// blocks are copied. When the layer's blocks cannot be exchanged (an image that may drop
// blocks) the item copies, taking back first what an exchange left in the layer.
TEST_F(BitmapUndoTest, RoundTripsGiveBackEveryPixelWhetherBlocksAreExchangedOrCopied) {
  for (int bits : {1, 2, 8}) {
    SCOPED_TRACE(bits);
    PKLayer* layer = Layer(bits);
    KxVOffscreen* image = layer->GetImage();
    for (int x = 0; x < image->GetWidth(); x += 40) image->RectFill(KxRect(x, 0, x + 20, 1400), 0, 0xFF000000u);
    doc->BackupLayer(layer);
    const std::vector<uint32_t> before = Pixels(image);
    auto item = std::make_unique<PKDoItemBitmapLayer>();
    item->SetLayerId(layer->GetId());
    item->Begin(layer);
    // Blocks (0,0) and (1,0) wholly, parts of others; ink on blank blocks below, the
    // corner block (cut by the image's edges) wholly.
    image->RectFill(KxRect(0, 0, 600, 300), 1, 0);
    image->RectFill(KxRect(700, 1300, 760, 1600), 0, 0xFF000000u);
    image->RectFill(KxRect(1000, 1500, 1200, 1600), 0, 0xFF000000u);
    item->AddChangedRect(KxRect(0, 0, 600, 300));
    item->AddChangedRect(KxRect(700, 1300, 760, 1600));
    item->AddChangedRect(KxRect(1000, 1500, 1200, 1600));
    {
      PKEditContext context;
      doc->BeginLayerEdit(context);
      ASSERT_EQ(item->Finish(layer, &context), 1);
    }
    const std::vector<uint32_t> after = Pixels(image);
    ASSERT_NE(before, after);
    ASSERT_EQ(Undo(*item), 1);
    auto expect = [&](const std::vector<uint32_t>& pixels, const char* step) {
      SCOPED_TRACE(step);
      EXPECT_TRUE(Pixels(image) == pixels);
      EXPECT_TRUE(Pixels(doc->GetLayerBackup()->GetImage()) == pixels);  // the backup follows
    };
    expect(before, "first undo");
    ASSERT_EQ(Redo(*item), 1);
    expect(after, "redo, exchanged");
    ASSERT_EQ(Undo(*item), 1);
    expect(before, "undo, exchanged");
    // The layer holds the only copy of the before pixels of the exchanged blocks now.
    image->AllowBreak(1);
    ASSERT_EQ(Redo(*item), 1);
    expect(after, "redo, copied");
    ASSERT_EQ(Undo(*item), 1);
    expect(before, "undo, copied");
    ASSERT_EQ(Redo(*item), 1);
    expect(after, "redo, copied again");
    image->AllowBreak(0);
    ASSERT_EQ(Undo(*item), 1);
    expect(before, "undo, exchanged after copies");
    ASSERT_EQ(Redo(*item), 1);
    expect(after, "redo, exchanged after copies");
    doc->GetLayers().RemoveLayer(layer, 1);
    doc->GetLayerBackup()->Clear();
  }
}
