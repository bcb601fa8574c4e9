// The magic wand and the fill worker: reference choice, direct and block-wise
// region search, the combine modes, resolution mapping, gap closing, and the
// in-memory 1-bit image of the gap growth.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <vector>

#include "KxTArray.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKOnMemoryImage1Bit.h"
#include "PKSelectWand.h"
#include "PKDrawRequest.h"
#include "PKToneLayer.h"
#include "PKRasterV3Layer.h"
#include "SelectionFixture.h"

namespace seltest {
namespace {

// An 8-bit layer of the page with a closed square outline (value 255, 2 pixels
// thick) around (100, 100)-(200, 200) and a gap of `gap` pixels in its top side.
std::unique_ptr<PKLayer> Outline(SelectionTest& t, std::unique_ptr<PKLayer> layer, int gap) {
  KxVOffscreen* image = layer->GetImage();
  image->RectFill(KxRect(100, 100, 200, 102), 0, 0xFF000000u);
  image->RectFill(KxRect(100, 198, 200, 200), 0, 0xFF000000u);
  image->RectFill(KxRect(100, 100, 102, 200), 0, 0xFF000000u);
  image->RectFill(KxRect(198, 100, 200, 200), 0, 0xFF000000u);
  if (gap) image->RectFill(KxRect(150, 100, 150 + gap, 102), 1, 0);
  (void)t;
  return layer;
}

class Wand : public SelectionTest {
 protected:
  std::unique_ptr<PKLayer> Ink(int gap = 0, double resolution = 600.0) {
    const double f = resolution / 600.0;
    auto layer = Raster(int(kWidth * f), int(kHeight * f), 8, resolution);
    if (f == 1.0) return Outline(*this, std::move(layer), gap);
    KxVOffscreen* image = layer->GetImage();
    const int k = int(f);
    image->RectFill(KxRect(100 * k, 100 * k, 200 * k, 102 * k), 0, 0xFF000000u);
    image->RectFill(KxRect(100 * k, 198 * k, 200 * k, 200 * k), 0, 0xFF000000u);
    image->RectFill(KxRect(100 * k, 100 * k, 102 * k, 200 * k), 0, 0xFF000000u);
    image->RectFill(KxRect(198 * k, 100 * k, 200 * k, 200 * k), 0, 0xFF000000u);
    return layer;
  }
  const KxRect kInside = KxRect(102, 102, 198, 198);
  const KxRect kPage = KxRect(0, 0, kWidth, kHeight);
};

TEST_F(Wand, DirectAndBlockWiseSearchFindTheEnclosedArea) {
  auto ink = Ink();
  for (int blockWise = 0; blockWise < 2; ++blockWise) {
    SCOPED_TRACE(blockWise ? "block-wise" : "direct");
    area->Clear(1);
    PKSelectWand wand(area, doc.get());
    if (blockWise) {
      // Two layers are merged into a 16-bit reference, block by block.
      auto empty = Raster(kWidth, kHeight, 8, 600.0);
      KxTArray<PKLayer*> layers;
      layers.Add(empty.get());
      layers.Add(ink.get());
      ASSERT_NE(wand.CollectFrom(600.0, layers, ink.get()), nullptr);
      EXPECT_EQ(wand.IsBlockWise(), 1);
      wand.SelectAt(KxPoint(0, 0), KxPoint(150, 150), kPage, 0, 0, 10);
      EXPECT_EQ(wand.CountPreparedBlocks(), 1);  // only the block the region lies in
    } else {
      ASSERT_EQ(wand.SetTargetLayer(ink.get()), ink.get());
      EXPECT_EQ(wand.IsBlockWise(), 0);
      wand.SelectAt(KxPoint(0, 0), KxPoint(150, 150), kPage, 0, 0, 10);
    }
    EXPECT_EQ(Selected(KxRect(90, 90, 210, 210)), RectPixels(kInside));
    EXPECT_EQ(Bounds(), kInside);
  }
}

TEST_F(Wand, CombineModesAndUnfillableSeeds) {
  auto ink = Ink();
  {
    PKSelectWand wand(area, doc.get());
    wand.SetTargetLayer(ink.get());
    wand.SelectAt(KxPoint(0, 0), KxPoint(150, 150), kPage, 0, 0, 0);
  }
  {
    // Add the outline itself.
    PKSelectWand wand(area, doc.get());
    wand.SetTargetLayer(ink.get());
    wand.SelectAt(KxPoint(0, 0), KxPoint(100, 100), kPage, 1, 0, 0);
  }
  EXPECT_EQ(Bounds(), KxRect(100, 100, 200, 200));
  EXPECT_EQ(Selected(KxRect(90, 90, 210, 210)), RectPixels(KxRect(100, 100, 200, 200)));
  {
    // Subtract the inside again.
    PKSelectWand wand(area, doc.get());
    wand.SetTargetLayer(ink.get());
    wand.SelectAt(KxPoint(0, 0), KxPoint(150, 150), kPage, 2, 0, 0);
  }
  EXPECT_EQ(Bit(Image(), 150, 150), 0);
  EXPECT_EQ(Bit(Image(), 101, 150), 1);
  EXPECT_EQ(Bounds(), KxRect(100, 100, 200, 200));
  {
    // A new selection whose seed lies outside the image clears and finds nothing.
    PKSelectWand wand(area, doc.get());
    wand.SetTargetLayer(ink.get());
    wand.SelectAt(KxPoint(0, 0), KxPoint(-5, 150), kPage, 0, 0, 0);
  }
  EXPECT_TRUE(area->IsEmpty());
  EXPECT_TRUE(Selected().empty());
}

TEST_F(Wand, BlockWiseSubtractStaysConnectedThroughSelectedPixels) {
  auto ink = Ink();
  // Two selected strips inside the square, apart from each other.
  Set(KxRect(110, 110, 120, 190));
  Set(KxRect(150, 110, 160, 190));
  auto empty = Raster(kWidth, kHeight, 8, 600.0);
  PKSelectWand wand(area, doc.get());
  KxTArray<PKLayer*> layers;
  layers.Add(empty.get());
  layers.Add(ink.get());
  wand.CollectFrom(600.0, layers, ink.get());
  wand.SelectAt(KxPoint(0, 0), KxPoint(115, 150), kPage, 2, 0, 0);
  EXPECT_EQ(Bit(Image(), 115, 150), 0);
  EXPECT_EQ(Bit(Image(), 155, 150), 1);
  EXPECT_EQ(Bounds(), KxRect(150, 110, 160, 190));
}

TEST_F(Wand, ResultsMapOntoFinerAndCoarserSelections) {
  {
    // A 1200-dpi reference under a 600-dpi selection: 2 x 2 result pixels a selection pixel.
    auto fine = Ink(0, 1200.0);
    PKSelectWand wand(area, doc.get());
    ASSERT_NE(wand.SetTargetLayerAt(fine.get(), 1200.0), nullptr);
    wand.SelectAt(KxPoint(0, 0), KxPoint(150, 150), KxRect(0, 0, 2 * kWidth, 2 * kHeight), 0, 0, 0);
    EXPECT_EQ(Bounds(), kInside);
    EXPECT_EQ(Selected(KxRect(90, 90, 210, 210)), RectPixels(kInside));
  }
  {
    // A 600-dpi reference under a 1200-dpi selection: every result pixel a 2 x 2 square.
    area->CreateLayers(nullptr, doc.get(), 2 * kWidth, 2 * kHeight, 1200.0);
    auto coarse = Ink();
    PKSelectWand wand(area, doc.get());
    ASSERT_NE(wand.SetTargetLayer(coarse.get()), nullptr);
    wand.SelectAt(KxPoint(0, 0), KxPoint(300, 300), kPage, 0, 0, 0);
    EXPECT_EQ(Bounds(), KxRect(204, 204, 396, 396));
    EXPECT_EQ(Bit(Image(), 204, 204), 1);
    EXPECT_EQ(Bit(Image(), 203, 204), 0);
  }
}

TEST_F(Wand, GapClosingKeepsTheRegionInsideABrokenOutline) {
  auto ink = Ink(2);
  {
    // Without gap closing the region runs out through the break.
    PKSelectWand wand(area, doc.get());
    wand.SetTargetLayer(ink.get());
    wand.SelectAt(KxPoint(0, 0), KxPoint(150, 150), kPage, 0, 0, 0);
    EXPECT_EQ(Bit(Image(), 10, 10), 1);
  }
  {
    PKSelectWand wand(area, doc.get());
    wand.SetTargetLayer(ink.get());
    wand.SelectAt(KxPoint(0, 0), KxPoint(150, 150), kPage, 0, 3, 0);
    EXPECT_EQ(Bit(Image(), 10, 10), 0);
    // Grown back into the corners the closing cut off.
    EXPECT_EQ(Bit(Image(), 102, 102), 1);
    EXPECT_EQ(Bit(Image(), 197, 197), 1);
    EXPECT_EQ(Bit(Image(), 150, 150), 1);
    EXPECT_EQ(Bit(Image(), 101, 150), 0);  // the outline stays out
    KxRect b = Bounds();
    EXPECT_GE(b.left, 102);
    EXPECT_LE(b.right, 198);
  }
}

TEST_F(Wand, FillPaintsOnlyInsideTheSelection) {
  auto ink = Ink();
  auto target = Raster(kWidth, kHeight, 8, 600.0);
  Set(KxRect(120, 120, 140, 140));
  PKSelectWand wand(area, doc.get());
  wand.SetTargetLayer(ink.get());
  const KxPoint seed(130, 130), offset(0, 0);
  KxRect changed;
  PKSelectWand::FillParams p;
  p.target = target.get();
  p.color = 255;  // an 8-bit target takes the word's low byte
  p.seed = &seed;
  p.offset = &offset;
  p.bounds = &kPage;
  p.changed = &changed;
  ASSERT_EQ(wand.FillAt(p), 1);
  EXPECT_EQ(changed, KxRect(120, 120, 140, 140));
  KxVOffscreenAutoLock lock(target->GetImage(), 0);
  target->GetImage()->MoveCursor(130, 130);
  EXPECT_EQ(target->GetImage()->Get8BitColor(), 255);
  target->GetImage()->MoveCursor(150, 150);
  EXPECT_EQ(target->GetImage()->Get8BitColor(), 0);
}

TEST_F(Wand, DitheredFillPaintsOnlyTheCellsOfItsDensity) {
  auto ink = Ink();
  KxVOffscreen* probe = KxVOffscreen::CreateOffscreen(1);
  probe->Create(kxGetVirtualMemory(), kWidth, kHeight, 600.0);
  std::unique_ptr<PKLayer> target(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()));
  static_cast<PKBitmapLayer*>(target.get())->CreateImage(kWidth, kHeight, 1, 600.0, "");
  PKSelectWand wand(nullptr, doc.get());
  wand.SetTargetLayer(ink.get());
  const KxPoint seed(150, 150), offset(0, 0);
  PKSelectWand::FillParams p;
  p.target = target.get();
  p.dithered = 1;
  p.colorByte = 1;
  p.density = 6;
  p.seed = &seed;
  p.offset = &offset;
  p.bounds = &kPage;
  ASSERT_EQ(wand.FillAt(p), 1);
  KxVOffscreenAutoLock lock(probe, 0);
  int painted = 0;
  for (int y = 102; y < 198; ++y)
    for (int x = 102; x < 198; ++x) {
      probe->MoveCursor(x, y);
      const int on = probe->GetDitherValue16(6);
      EXPECT_EQ(Bit(target->GetImage(), x, y), on) << x << "," << y;
      painted += on;
    }
  EXPECT_GT(painted, 0);
  EXPECT_LT(painted, 96 * 96);
  EXPECT_EQ(Bit(target->GetImage(), 101, 150), 0);  // the outline is not filled
  lock.Unlock();
  KxVOffscreen::DeleteOffscreen(probe);
}

TEST_F(Wand, ReferenceLayersOfThePageAreMergedWithReverseLayersAsShown) {
  // The page's layers through its edit view (entry 0 is the reserved paper
  // entry): the outline on one layer, a wall across the square on another, and
  // a reverse layer over the right part.
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  PKLayer* outline = doc->AddLayer(kWidth, kHeight, 8, 600.0, nullptr, kLayerRaster, -1);
  outline->GetImage()->RectFill(KxRect(100, 100, 200, 102), 0, 0xFF000000u);
  outline->GetImage()->RectFill(KxRect(100, 198, 200, 200), 0, 0xFF000000u);
  outline->GetImage()->RectFill(KxRect(100, 100, 102, 200), 0, 0xFF000000u);
  outline->GetImage()->RectFill(KxRect(198, 100, 200, 200), 0, 0xFF000000u);
  doc->GetLayers().InsertLayer(outline, 1, -1);
  PKLayer* wall = doc->AddLayer(kWidth, kHeight, 8, 600.0, nullptr, kLayerRaster, -1);
  wall->GetImage()->RectFill(KxRect(150, 100, 152, 200), 0, 0xFF000000u);
  doc->GetLayers().InsertLayer(wall, 1, -1);
  PKPageEditViewBase view;
  PKPageWindowBase window(doc.get(), &view);
  view.SyncLayerArray();

  PKSelectWand wand(area, doc.get());
  ASSERT_NE(wand.CollectReferenceLayers(600.0), nullptr);
  EXPECT_EQ(wand.IsMerged(), 1);
  wand.SelectAt(KxPoint(0, 0), KxPoint(120, 150), kPage, 0, 0, 0);
  EXPECT_EQ(Bounds(), KxRect(102, 102, 150, 198));

  // A reverse layer over the right part of the square turns its paper black
  // and the wall white there, as the page shows it: the region stops at x = 175.
  PKLayer* reverse = doc->AddLayer(kWidth, kHeight, 1, 600.0, nullptr, kLayerReverse, -1);
  reverse->GetImage()->RectFill(KxRect(175, 0, kWidth, kHeight), 0, 0xFF000000u);
  doc->GetLayers().InsertLayer(reverse, 1, -1);
  view.SyncLayerArray();
  PKSelectWand second(area, doc.get());
  ASSERT_NE(second.CollectReferenceLayers(600.0), nullptr);
  EXPECT_EQ(second.HasReverseLayer(), 1);
  second.SelectAt(KxPoint(0, 0), KxPoint(160, 150), kPage, 0, 0, 0);
  EXPECT_EQ(Bounds(), KxRect(152, 102, 175, 198));
}

// Records the tone display mode each time the merge draws the layer.
template <class Base>
struct DisplaySpy : Base {
  std::vector<int> modes;
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override {
    modes.push_back(this->GetDisplayWord(0));
    Base::DrawInto(destination, view, request);
  }
};

// Tones are merged as the grey they stand for: a tone layer and an 8-bit
// raster V3 layer reduced as a tone draw in grey display with fresh caches,
// and get their display back afterwards; other V3 layers are left alone.
TEST_F(Wand, TonesAreMergedInGreyDisplay) {
  auto ink = Ink();
  DisplaySpy<PKToneLayer> tone;
  tone.CreateImage(kWidth, kHeight, 1, 600.0, "");
  DisplaySpy<PKRasterV3Layer> reduced, plain;
  reduced.CreateImage(kWidth, kHeight, 8, 600.0, "");
  reduced.SetSubtractiveMethod(3, 127);
  plain.CreateImage(kWidth, kHeight, 8, 600.0, "");
  plain.SetSubtractiveMethod(0, 127);  // a grey layer that is not reduced as a tone
  PKToneLayer* layers[] = {&tone, &reduced, &plain};
  for (PKToneLayer* l : layers) l->SetDisplayWord(0, 1);
  const int plainInvalidations = plain.GetCacheInvalidations();
  KxTArray<PKLayer*> list;
  for (PKToneLayer* l : layers) list.Add(l);
  list.Add(ink.get());
  PKSelectWand wand(area, doc.get());
  ASSERT_NE(wand.CollectFrom(600.0, list, ink.get()), nullptr);
  ASSERT_EQ(wand.IsMerged(), 1);
  wand.SelectAt(KxPoint(0, 0), KxPoint(150, 150), kPage, 0, 0, 10);
  EXPECT_EQ(Bounds(), kInside);
  ASSERT_FALSE(tone.modes.empty());
  EXPECT_EQ(tone.modes[0], 2);
  ASSERT_FALSE(reduced.modes.empty());
  EXPECT_EQ(reduced.modes[0], 2);
  ASSERT_FALSE(plain.modes.empty());
  EXPECT_EQ(plain.modes[0], 1);
  for (PKToneLayer* l : layers) EXPECT_EQ(l->GetDisplayWord(0), 1);
  EXPECT_GT(tone.GetCacheInvalidations(), 0);
  EXPECT_EQ(plain.GetCacheInvalidations(), plainInvalidations);
}

TEST(OnMemoryImage, NeighboursCrossWordBoundariesAndStopAtTheBorder) {
  pktest::EnsurePool();
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(1);
  image->Create(kxGetVirtualMemory(), 600, 300, 600.0);
  image->RectFill(KxRect(300 + 32, 10, 300 + 33, 11), 0, 0xFF000000u);  // x = 32 of the copy
  image->RectFill(KxRect(300 + 63, 0, 300 + 64, 1), 0, 0xFF000000u);   // alone on the top row
  image->RectFill(KxRect(300 + 31, 20, 300 + 32, 21), 0, 0xFF000000u);  // x = 31 of the copy
  PKOnMemoryImage1Bit bits(image, KxRect(300, 0, 364, 40));            // width 64: 3 words a row
  EXPECT_EQ(bits.GetWordsPerRow(), 3);
  EXPECT_EQ(bits.GetRow(10)[2], 0u);
  EXPECT_EQ(bits.HasSetNeighbour(31, 10), 1);  // right neighbour in the next word
  EXPECT_EQ(bits.HasSetNeighbour(33, 10), 1);  // left neighbour in the same word
  EXPECT_EQ(bits.HasSetNeighbour(32, 20), 1);  // left neighbour in the previous word
  EXPECT_EQ(bits.HasSetNeighbour(32, 10), 0);  // the pixel itself does not count
  EXPECT_EQ(bits.HasSetNeighbour(32, 9), 1);
  EXPECT_EQ(bits.HasSetNeighbour(63, 1), 1);
  EXPECT_EQ(bits.HasSetNeighbour(62, 0), 1);
  EXPECT_EQ(bits.HasSetNeighbour(0, 0), 0);  // border pixel: nothing outside is read

  // Blocks never created give an all-clear image; copies take the overlap only.
  PKOnMemoryImage1Bit blank(image, KxRect(0, 100, 100, 200));
  for (int y = 0; y < 100; ++y)
    for (int w = 0; w < blank.GetWordsPerRow(); ++w) EXPECT_EQ(blank.GetRow(y)[w], 0u);
  PKOnMemoryImage1Bit copy(bits);
  EXPECT_EQ(copy.GetPixel(32, 10), 1);
  EXPECT_EQ(blank.CopyBits(bits), 3);  // min width 64: words 0..2
  EXPECT_EQ(blank.GetPixel(32, 10), 1);
  KxVOffscreen::DeleteOffscreen(image);
}

}  // namespace
}  // namespace seltest
