// The page's display toggles and tone display commands.
#include <gtest/gtest.h>

#include "PKLayerArray.h"
#include "PKToneLayer.h"
#include "PKUndoManager.h"
#include "PageTestSupport.h"

namespace {

using namespace pagetest;

class DisplayTogglesTest : public PageTest {
protected:
  // Inserting straight into the layer array records no undo step, so the undo counts checked below
  // come from the commands alone.
  PKLayer* Add(uint32_t type, int visible) {
    PKLayer* layer = CreateLayer(type, -1, doc->GetPageInfo());
    layer->SetVisible(visible);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    return layer;
  }
};

TEST_F(DisplayTogglesTest, ToggleShowsOrHidesEveryLayerOfTheKindAtOnce) {
  PKLayer* shown = Add(kLayerTombow, 1);
  PKLayer* hidden = Add(kLayerTombow, 0);
  PKLayer* guide = Add(kLayerGuide, 1);
  // One visible layer out of two is enough for the kind to count as shown, so the first toggle
  // hides both instead of flipping each.
  EXPECT_EQ(doc->IsCropMarkShown(), 1);
  doc->ToggleCropMarks();
  EXPECT_EQ(shown->IsVisible(), 0);
  EXPECT_EQ(hidden->IsVisible(), 0);
  EXPECT_EQ(doc->IsCropMarkShown(), 0);
  EXPECT_EQ(guide->IsVisible(), 1);  // other kinds stay
  // The kind now reads 0, so this shows both layers; the earlier mix of 1 and 0 is not restored.
  doc->ToggleCropMarks();
  EXPECT_EQ(shown->IsVisible(), 1);
  EXPECT_EQ(hidden->IsVisible(), 1);

  EXPECT_EQ(doc->IsGuideShown(), 1);
  doc->ToggleGuides();
  EXPECT_EQ(doc->IsGuideShown(), 0);

  // No grid at all: nothing to show, the views are refreshed all the same.
  const int updates = services.Count("update");
  EXPECT_EQ(doc->IsGridShown(), 0);
  doc->ToggleGrid();
  EXPECT_EQ(doc->IsGridShown(), 0);
  EXPECT_EQ(services.Count("update"), updates + 1);
}

TEST_F(DisplayTogglesTest, ToneDisplayIsOneUndoStepOnlyWhenToneLayersExist) {
  PKUndoManager* undo = doc->GetUndoManager();
  ASSERT_TRUE(undo);
  AddRaster(kLayerRaster, 2);
  doc->SetToneDisplayMode(3, nullptr);
  doc->SetToneMask(1, nullptr);
  EXPECT_EQ(undo->GetUndoCount(), 0);

  auto* tone = static_cast<PKToneLayer*>(Add(kLayerTone, 1));
  // The cast is unchecked and relies on CreateLayer building a PKToneLayer for this raster type
  // too.
  auto* raster5 = static_cast<PKToneLayer*>(Add(kLayerRasterV3, 1));
  doc->SetToneDisplayMode(3, nullptr);
  // Two layers changed, yet the command adds a single step.
  EXPECT_EQ(undo->GetUndoCount(), 1);
  EXPECT_EQ(tone->GetDisplayWord(0), 3);
  EXPECT_EQ(raster5->GetDisplayWord(0), 3);
  doc->SetToneMask(1, nullptr);
  EXPECT_EQ(undo->GetUndoCount(), 2);
  EXPECT_EQ(tone->GetDisplayWord(3), 1);
  // Steps come back newest first: the mask word returns to 0, then the mode from 3 to 1. The old
  // layer pointers are read afterwards, so undo must keep these objects alive.
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(tone->GetDisplayWord(3), 0);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(tone->GetDisplayWord(0), 1);
  EXPECT_EQ(raster5->GetDisplayWord(0), 1);
}

}  // namespace
