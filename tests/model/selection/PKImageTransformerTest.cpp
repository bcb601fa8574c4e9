// The image placement job: its adjustment slots and import words, the one
// table pass of its adjustments through the pixel filter engine (a fake
// here), the refresh of the floating preview by the output settings, and
// the clean-up that gives the page its selection back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxPointD.h"
#include "PKAppHost.h"
#include "PKDoMng.h"
#include "PKImageTransformer.h"
#include "PKServices.h"
#include "PKLayerArray.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKPixelFilterEngine.h"
#include "PKTemplateLayer.h"
#include "PKLayerFactory.h"
#include "PKTransform.h"
#include "FakePixelFilters.h"
#include "SelectionFixture.h"

namespace seltest {
namespace {

uint8_t Grey(KxVOffscreen* image) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(1, 1);
  return image->Get8BitColor();
}

class ImageTransformerTest : public SelectionTest {
protected:
  // A 4 x 4 8-bit image of one grey value.
  std::unique_ptr<PKLayer> GreyImage(uint8_t value) {
    std::unique_ptr<PKLayer> layer = Raster(4, 4, 8, 600.0);
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        image->MoveCursor(x, y);
        image->Set8BitColor(value);
      }
    return layer;
  }
  FakeFilters filters;
};

TEST_F(ImageTransformerTest, SlotsAndImportWordsKeepWhatTheyAreGiven) {
  PKImageTransformer job(&filters);
  int mode = -1;
  _ADJUSTPARAM fresh;
  job.GetStepParams(7, &mode, &fresh);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(fresh.curve[0], 0);
  EXPECT_EQ(fresh.curve[200], 200);  // an identity curve from the start
  EXPECT_EQ(job.threshold, 127);
  EXPECT_EQ(job.whiteTransparent, 1);
  EXPECT_EQ(job.recordable, 1);

  _ADJUSTPARAM given;
  given.brightness = -5;
  given.levelInput[2] = 0.75;
  given.points[31].y = 9;
  given.curve[17] = 3;
  given.spare = 7;
  given.spareTail[0] = 1;
  job.SetStepParams(2, 6, given);
  _ADJUSTPARAM out;
  out.spare = 99;
  out.spareTail[0] = 42;
  job.GetStepParams(2, &mode, &out);
  EXPECT_EQ(mode, 6);
  EXPECT_EQ(out.brightness, -5);
  EXPECT_EQ(out.levelInput[2], 0.75);
  EXPECT_EQ(out.points[31].y, 9);
  EXPECT_EQ(out.curve[17], 3);
  EXPECT_EQ(out.spare, 99);  // the caller's spare fields stay as they were
  EXPECT_EQ(out.spareTail[0], 42);
  job.GetStepParams(8, &mode, &out);  // no such slot: nothing changes
  EXPECT_EQ(mode, 6);

  job.SetSlotStates(269, 600, 8, 1, 101, 90, 0);
  _IMPORTSETTINGS words;
  job.GetSlotStates(&words);
  EXPECT_EQ(words.kind, PKTOOL::kUiKindRasterV3);
  EXPECT_EQ(words.depth, 8);
  EXPECT_EQ(words.binarisation, 101);
  EXPECT_EQ(words.whiteTransparent, 0);
  EXPECT_EQ(job.binarisation, 0);  // the fields are the begin's to set
}

TEST_F(ImageTransformerTest, ATemplateSourceGivesTheJobItsNameDepthAndResolution) {
  PKImageTransformer job;
  job.name = "kept";
  job.resultType = 5;
  job.resultDepth = 8;
  job.resultResolution = 600.0;
  std::unique_ptr<PKLayer> raster = Raster(4, 4, 8, 300.0);
  job.SetSource(raster.get());
  EXPECT_EQ(job.sourceLayer, raster.get());
  EXPECT_EQ(job.templateMarker, 0);
  EXPECT_EQ(std::string(job.name.GetStr()), "kept");
  EXPECT_EQ(job.resultType, 5);
  EXPECT_EQ(job.resultResolution, 600.0);

  std::unique_ptr<PKLayer> tpl(CreateLayer(kLayerTemplate, -1, doc->GetPageInfo()));
  static_cast<PKBitmapLayer*>(tpl.get())->CreateImage(10, 10, 1, 1200.0, "");
  tpl->SetName("plan");
  job.SetSource(tpl.get());
  EXPECT_EQ(job.sourceLayer, tpl.get());
  EXPECT_EQ(job.templateMarker, 2);
  EXPECT_EQ(std::string(job.name.GetStr()), "plan");
  EXPECT_EQ(job.resultType, 2049);
  EXPECT_EQ(job.resultDepth, 1);
  EXPECT_EQ(job.resultResolution, 1200.0);
}

TEST_F(ImageTransformerTest, AdjustmentsRunInSlotOrderInOneTablePass) {
  _ADJUSTPARAM plus10;
  plus10.brightness = 10;
  _ADJUSTPARAM noLevels;  // posterisation without levels, levels without outputs
  _ADJUSTPARAM middle;
  middle.levelOutput[1] = 77;
  struct Slot {
    int slot, mode;
    _ADJUSTPARAM params;
  };
  struct Case {
    const char* what;
    std::vector<Slot> slots;
    uint8_t result;
    int applyTable, applyTables, tablesInPass;
  } cases[] = {
      {"no slot", {}, 40, 0, 0, 0},
      {"inversion", {{0, 3, {}}}, 215, 1, 0, 0},
      {"skipped kinds count for nothing", {{1, 4, noLevels}, {3, 6, noLevels}}, 40, 0, 0, 0},
      {"inversion then brightness", {{0, 3, {}}, {5, 1, plus10}}, 225, 0, 1, 2},
      {"brightness then inversion", {{2, 7, plus10}, {6, 3, {}}}, 205, 0, 1, 2},
      {"posterisation and levels", {{0, 4, [] { _ADJUSTPARAM p; p.levelsCount = 4; return p; }()}, {1, 6, middle}},
       77, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    filters.calls = {};
    PKImageTransformer job(&filters);
    for (const Slot& s : c.slots) job.SetStepParams(s.slot, s.mode, s.params);
    std::unique_ptr<PKLayer> image = GreyImage(40);
    job.ApplyAdjustments(image->GetImage());
    EXPECT_EQ(Grey(image->GetImage()), c.result);
    EXPECT_EQ(filters.calls.applyTable, c.applyTable);
    EXPECT_EQ(filters.calls.applyTables, c.applyTables);
    EXPECT_EQ(filters.calls.tablesInPass, c.tablesInPass);
  }

  // Automatic brightness is found once and kept for the next refresh.
  filters.calls = {};
  PKImageTransformer job(&filters);
  job.SetStepParams(4, 5, _ADJUSTPARAM());
  std::unique_ptr<PKLayer> image = GreyImage(40);
  job.ApplyAdjustments(image->GetImage());
  EXPECT_EQ(Grey(image->GetImage()), 50);
  job.ApplyAdjustments(image->GetImage());
  EXPECT_EQ(Grey(image->GetImage()), 60);
  EXPECT_EQ(filters.calls.autoValues, 1);
  int mode = 0;
  _ADJUSTPARAM kept;
  job.GetStepParams(4, &mode, &kept);
  EXPECT_EQ(kept.brightness, 10);
  EXPECT_EQ(kept.contrast, 20);

  // Without an engine an adjustment cannot run; with no slot nothing is asked.
  PKImageTransformer bare;
  bare.ApplyAdjustments(image->GetImage());
  bare.SetStepParams(0, 1, plus10);
  EXPECT_THROW(bare.ApplyAdjustments(image->GetImage()), KxException);
  EXPECT_EQ(Grey(image->GetImage()), 60);
}

uint32_t Pixel(KxVOffscreen* image, int x) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, 0);
  return image->Get32BitColor();
}

TEST_F(ImageTransformerTest, RenderShowsTheOutputSettingsFromTheUnadjustedPixels) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  Set(KxRect(0, 0, 40, 40));
  area->transformQuality = 1;
  ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  ASSERT_NE(area->GetTransform()->workLayer, nullptr);
  KxVOffscreen* work = area->GetTransform()->workLayer->GetImage();
  const uint32_t pixels[] = {0xFF000000u, 0xFFFFFFFFu, 0x64000000u, 0xFF404040u};
  {
    KxVOffscreenAutoLock lock(work, 1);
    for (int x = 0; x < 4; ++x) {
      work->MoveCursor(x, 0);
      work->Set32BitColor(pixels[x]);
    }
  }
  PKImageTransformer job(&filters);
  job.page = doc.get();
  struct Case {
    int binarisation, white, restore;
    uint32_t expected[4];
  } cases[] = {
      // Threshold 127: ink at most 127 from white is dropped, weak alpha is dropped.
      {100, 1, 0, {0xFF000000u, 0x00FFFFFFu, 0x00FFFFFFu, 0xFF000000u}},
      // From the saved pixels again: white kept opaque.
      {100, 0, 1, {0xFF000000u, 0xFFFFFFFFu, 0x00FFFFFFu, 0xFF000000u}},
      // Grey output: the blue byte becomes the alpha of its grey.
      {101, 1, 1, {0xFF000000u, 0x00FFFFFFu, 0xFF000000u, 0xBF404040u}},
      {101, 0, 1, {0xFF000000u, 0xFFFFFFFFu, 0x64000000u, 0xFF404040u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binarisation * 10 + c.white);
    job.binarisation = c.binarisation;
    job.whiteTransparent = c.white;
    job.Render(c.restore);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(work, x), c.expected[x]) << x;
  }
  area->EndTemporary(0);
  area->transformQuality = 0;
}

TEST_F(ImageTransformerTest, EndGivesThePageItsSelectionBackAndTakesThePreviewAway) {
  Set(KxRect(10, 10, 30, 20));
  area->selectAll = 1;
  PKImageTransformer job(&filters);
  job.page = doc.get();
  job.savedSelection = Image()->CreateAndCopyAll();
  job.savedSelectAll = 1;
  area->Clear(1);
  area->transformQuality = 1;
  PKLayer* preview = doc->AddLayer(kWidth, kHeight, 32, 150.0, "preview", kLayerRaster, 2);
  doc->GetLayers().InsertLayer(preview, 1, 0);
  job.previewLayer = preview;
  PKLayer* target = doc->AddLayer(kWidth, kHeight, 8, 600.0, "target", kLayerRaster, 2);
  doc->GetLayers().InsertLayer(target, 1, 0);
  target->SetVisible(0);
  job.targetLayer = target;
  job.sourceImage = Image()->CreateAndCopyAll();

  job.End();
  EXPECT_EQ(Selected(), RectPixels(KxRect(10, 10, 30, 20)));
  EXPECT_EQ(Bounds(), KxRect(10, 10, 30, 20));
  EXPECT_EQ(area->IsAllSelected(), 1);
  EXPECT_EQ(area->transformQuality, 0);
  EXPECT_EQ(job.previewLayer, nullptr);
  EXPECT_FALSE(doc->GetLayers().Contains(preview));
  EXPECT_EQ(target->IsVisible(), 1);
  EXPECT_EQ(job.savedSelection, nullptr);
  EXPECT_EQ(job.sourceImage, nullptr);
}

// An image placed on the page floats at the preview resolution under a
// frame of its full size; committed after a move it becomes a new layer
// with the image where the frame was, cut to the frame, as one undo step.
// The page keeps a history: the undo managers are wired before it is made.
// The application keeps what a placement leaves for the next import.
struct FakeApp : PKAppHost {
  int IsPlayingActions() const override { return playing; }
  int IsAutoScanRunning() const override { return scanning; }
  int IsScanningIntoRegularPage() const override { return regularPage; }
  void StoreImportDefaults(const int32_t (&w)[7]) override { words.assign(w, w + 7); }
  void StoreLastPlacement(const KxPointD* c) override { raster.assign(c, c + 4); }
  void StoreLastTemplatePlacement(const KxPointD* c) override { templ.assign(c, c + 4); }
  int playing = 0, scanning = 0, regularPage = 0;
  std::vector<int32_t> words;
  std::vector<KxPointD> raster, templ;
};

class PlacementTest : public ImageTransformerTest {
protected:
  void SetUp() override {
    m_undo = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.undoManagers = &m_factory;
      s.app = &app;
    }));
    ImageTransformerTest::SetUp();
  }
  void TearDown() override {
    ImageTransformerTest::TearDown();
    m_undo.reset();
  }

  FakeApp app;

private:
  PKTOOL::PKDoMngFactory m_factory;
  std::unique_ptr<PKServicesScope> m_undo;
};

TEST_F(PlacementTest, PlacedImageIsCommittedIntoANewLayerAndUndone) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  Set(KxRect(300, 300, 320, 320));

  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 100, 80, 600.0);
  source->RectFill(KxRect(10, 10, 30, 30), 0, 0xFF000000u);
  source->RectFill(KxRect(0, 70, 100, 80), 0, 0xFF000000u);
  PKImageTransformer job(&filters);
  _IMPORTSETTINGS words{269, 600, 8, 0, 100, 90, 1};
  ASSERT_EQ(job.BeginImport(&words, doc.get(), source, "placed", nullptr, 0, 1, 0), 1);
  EXPECT_EQ(job.resultType, kLayerRasterV3);
  EXPECT_EQ(job.resultDepth, 8);
  ASSERT_NE(job.previewLayer, nullptr);
  EXPECT_TRUE(doc->GetLayers().Contains(job.previewLayer));
  EXPECT_EQ(job.previewLayer->GetImage()->GetResolution(), 150.0);
  EXPECT_EQ(job.previewScale, 0.25);  // shown pixel for pixel at a quarter of the resolution
  EXPECT_TRUE(area->IsEmpty() || area->temporarySelection == 1);  // the selection is put aside
  ASSERT_NE(area->GetTransform(), nullptr);
  EXPECT_EQ(area->GetTransform()->quad[2], KxPoint(100, 80));  // the image's full size

  area->GetTransform()->Translate(KxPoint(200, 100), 1);
  const int before = doc->GetLayers().GetCount();
  ASSERT_EQ(job.Commit(), 1);
  EXPECT_EQ(job.previewLayer, nullptr);
  EXPECT_EQ(area->GetTransform(), nullptr);
  // The preview out, the result and its ruler layer in.
  ASSERT_EQ(doc->GetLayers().GetCount(), before + 1);
  PKLayer* placed = doc->GetActiveLayerArray()->GetCurrentLayer();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetTypeCode(), uint32_t(kLayerRasterV3));
  int rulers = 0;
  for (int i = 0; i < doc->GetLayers().GetCount(); ++i) rulers += doc->GetLayers().GetLayer(i)->IsAttachedRuler();
  EXPECT_EQ(rulers, 1);
  EXPECT_STREQ(placed->GetName().GetStr(), "placed");
  EXPECT_EQ(placed->GetSubtractiveMethod(), 100);  // the placement's output settings
  EXPECT_EQ(placed->GetThreshold(), 90);
  KxVOffscreen* image = placed->GetImage();
  auto at = [&](int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get8BitColor();
  };
  EXPECT_EQ(at(220, 120), 255);
  EXPECT_EQ(at(250, 175), 255);
  EXPECT_EQ(at(250, 160), 0);
  EXPECT_EQ(at(20, 20), 0);
  EXPECT_EQ(at(250, 185), 0);  // below the frame
  // The import words and the frame in millimetres are kept for the next import.
  EXPECT_EQ(app.words, (std::vector<int32_t>{269, 600, 8, 0, 100, 90, 1}));
  ASSERT_EQ(app.raster.size(), 4u);
  EXPECT_NEAR(app.raster[0].x, 200 * 25.4 / 600, 1e-9);
  EXPECT_NEAR(app.raster[2].y, 180 * 25.4 / 600, 1e-9);
  EXPECT_TRUE(app.templ.empty());

  ASSERT_EQ(doc->Undo(), 1);  // both go in one step
  EXPECT_EQ(doc->GetLayers().GetCount(), before - 1);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_EQ(doc->GetLayers().GetCount(), before + 1);

  job.End();
  EXPECT_EQ(Selected(), RectPixels(KxRect(300, 300, 320, 320)));
}

// A placement given up leaves the page with the layer that was current before
// it, chosen as the layer palette shows it.
TEST_F(PlacementTest, AnAbandonedPlacementGivesBackTheLayerThatWasCurrent) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  PKLayer* drawing = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(drawing, 1, doc->GetLayers().GetCount());
  doc->SetCurrentLayer(drawing);
  ASSERT_EQ(doc->GetCurrentLayer(), drawing);
  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 40, 30, 600.0);
  source->RectFill(KxRect(5, 5, 20, 20), 0, 0xFF000000u);  // a blank picture places nothing
  PKImageTransformer job(&filters);
  _IMPORTSETTINGS words{269, 600, 8, 0, 100, 90, 1};
  ASSERT_EQ(job.BeginImport(&words, doc.get(), source, "placed", nullptr, 0, 1, 0), 1);
  ASSERT_EQ(doc->GetCurrentLayer(), job.previewLayer);
  EXPECT_EQ(drawing->IsSelected(), 0);
  job.End();
  EXPECT_EQ(doc->GetCurrentLayer(), drawing);
  EXPECT_EQ(drawing->IsSelected(), 1);
}

TEST_F(ImageTransformerTest, LineToneSettingsGoInAndOutWithTheirLayerList) {
  std::unique_ptr<PKLayer> a = Raster(4, 4, 8, 600.0), b = Raster(4, 4, 8, 600.0), c = Raster(4, 4, 8, 600.0);
  PK2DRXInfo given;
  given.Threshold = 33;
  given.Resolution = 300.0;
  given.resultLayers.Add(a.get());
  given.resultLayers.Add(b.get());
  PKImageTransformer job(&filters);
  job.LoadParams(given);
  PK2DRXInfo out;
  out.resultLayers.Add(c.get());
  job.StoreParams(&out);
  EXPECT_EQ(out.Threshold, 33);
  EXPECT_EQ(out.Resolution, 300.0);
  ASSERT_EQ(out.resultLayers.GetSize(), 2);  // replaced, not appended to
  EXPECT_EQ(out.resultLayers[0], a.get());
  EXPECT_EQ(out.resultLayers[1], b.get());
}

// With the opaque flag the preview covers what lies under the image: its
// empty pixels become opaque white, its ink stays black.
TEST_F(PlacementTest, OpaquePreviewHidesWhatLiesUnderTheImage) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  for (int opaque : {0, 1}) {
    SCOPED_TRACE(opaque);
    KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
    source->Create(kxGetVirtualMemory(), 100, 80, 600.0);
    source->RectFill(KxRect(10, 10, 30, 30), 0, 0xFF000000u);
    PKImageTransformer job(&filters);
    ASSERT_EQ(job.BeginPlacement(doc.get(), source, "placed", nullptr, opaque, 1, 0), 1);
    area->EndTemporary(0);  // the preview layer gets its content back
    KxVOffscreen* shown = job.previewLayer->GetImage();
    auto at = [&](int x, int y) {
      KxVOffscreenAutoLock lock(shown, 0);
      shown->MoveCursor(x, y);
      return shown->Get32BitColor();
    };
    EXPECT_EQ(at(20, 20) >> 24, 255u);
    EXPECT_EQ(at(20, 20) & 0xFFFFFFu, 0u);
    EXPECT_EQ(at(50, 50) >> 24, opaque ? 255u : 0u);
    if (opaque) { EXPECT_EQ(at(50, 50) & 0xFFu, 255u); }
    job.End();
  }
}

// A frame turned into a diamond: the result holds ink inside the diamond
// and nothing in the corners of its box.
TEST_F(PlacementTest, DistortedFrameIsCutToItsQuad) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 100, 80, 600.0);
  source->RectFill(KxRect(0, 0, 100, 80), 0, 0xFF000000u);
  PKImageTransformer job(&filters);
  _IMPORTSETTINGS words{269, 600, 8, 0, 100, 127, 1};
  const KxPoint diamond[4] = {{150, 100}, {100, 150}, {150, 200}, {200, 150}};
  ASSERT_EQ(job.BeginImport(&words, doc.get(), source, "turned", diamond, 0, 1, 0), 1);
  EXPECT_EQ(area->GetTransform()->quad[1], KxPoint(100, 150));
  ASSERT_EQ(job.Commit(), 1);
  KxVOffscreen* image = doc->GetActiveLayerArray()->GetCurrentLayer()->GetImage();
  auto at = [&](int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get8BitColor();
  };
  EXPECT_EQ(at(150, 150), 255);
  EXPECT_EQ(at(120, 150), 255);
  EXPECT_EQ(at(105, 105), 0);
  EXPECT_EQ(at(195, 195), 0);
  EXPECT_EQ(at(210, 150), 0);
  job.End();
}

// A sheet scanned into a single page of the story starts at the page's
// top-left corner, whatever its frame was given; into any other page, or
// outside a scan, the frame stays where it was put.
TEST_F(PlacementTest, ScannedSheetOnARegularPageStartsAtThePageCorner) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  struct Case {
    int scanning, regularPage;
    KxPoint corner;
  };
  for (const Case& c : {Case{1, 1, {0, 0}}, Case{1, 0, {150, 100}}, Case{0, 0, {150, 100}}}) {
    SCOPED_TRACE(c.scanning * 10 + c.regularPage);
    app.scanning = c.scanning;
    app.regularPage = c.regularPage;
    KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
    source->Create(kxGetVirtualMemory(), 100, 80, 600.0);
    source->RectFill(KxRect(0, 0, 100, 80), 0, 0xFF000000u);
    PKImageTransformer job(&filters);
    _IMPORTSETTINGS words{269, 600, 8, 0, 100, 127, 1};
    const KxPoint turned[4] = {{150, 100}, {100, 150}, {150, 200}, {200, 150}};
    ASSERT_EQ(job.BeginImport(&words, doc.get(), source, "sheet", turned, 0, 1, 0), 1);
    // The whole frame moves with its first corner, keeping its shape.
    const KxPoint d(c.corner.x - 150, c.corner.y - 100);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(area->GetTransform()->quad[i], KxPoint(turned[i].x + d.x, turned[i].y + d.y)) << i;
    area->EndTemporary(0);
    job.End();
  }
}

// The frame moves toward the middle of what the view shows, but no side of
// its box passes the canvas's edge on that side.
TEST(PlacementFit, FrameMovesToTheViewCentreWithinTheCanvas) {
  struct Case {
    KxRect canvas;
    KxPoint centre, corner;
  };
  // The frame's box is (0, 0) - (101, 81), its centre (50, 40).
  for (const Case& c : {Case{{0, 0, 1000, 1000}, {500, 500}, {450, 460}},
                        Case{{0, 0, 1000, 1000}, {10, 40}, {0, 0}},  // at the left edge already
                        Case{{0, 0, 1000, 1000}, {990, 990}, {899, 919}},
                        Case{{200, 100, 1200, 1100}, {10, 20}, {200, 100}}}) {  // an opened frame's canvas
    SCOPED_TRACE(c.centre.x);
    PKTransform t;
    t.Reset(KxRect(0, 0, 100, 80));
    PKImageTransformer::FitFrameToView(t, c.centre, c.canvas);
    EXPECT_EQ(t.quad[0], c.corner);
    EXPECT_EQ(t.quad[2], KxPoint(c.corner.x + 100, c.corner.y + 80));
  }
}

// A template result keeps its source, corners and steps, at the lowest page
// resolution that shows the source without losing pixels; placed again, it
// replaces the template it was made from, as one undo step.
TEST_F(PlacementTest, TemplateResultIsKeptAtTheLowestFittingResolutionAndReplacesItsTarget) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  auto place = [&](const KxPoint* frame, PKLayer* target) {
    KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
    source->Create(kxGetVirtualMemory(), 100, 80, 600.0);
    source->RectFill(KxRect(0, 0, 100, 80), 0, 0xFF000000u);
    PKImageTransformer job(&filters);
    job.targetLayer = target;
    _ADJUSTPARAM step;
    step.brightness = 12;
    step.levelOutput[1] = 7;
    step.curve[200] = 99;
    job.SetStepParams(2, 1, step);
    _IMPORTSETTINGS words{270, 600, 8, 0, 100, 127, 1};  // not 269: a template
    EXPECT_EQ(job.BeginImport(&words, doc.get(), source, "template", frame, 0, 1, 0), 1);
    EXPECT_EQ(job.Commit(), 1);
    job.End();
    return dynamic_cast<PKTemplateLayer*>(doc->GetActiveLayerArray()->GetCurrentLayer());
  };
  // More than four times the source's size on every side: the lowest resolution.
  const KxPoint large[4] = {{0, 0}, {0, 400}, {500, 400}, {500, 0}};
  PKTemplateLayer* first = place(large, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetImage()->GetResolution(), 150.0);
  EXPECT_EQ(first->GetImage()->GetBitCount(), 16);  // an 8-bit source's preview depth
  ASSERT_NE(first->GetSource(), nullptr);
  EXPECT_EQ(first->GetSource()->GetWidth(), 100);
  KxPointD corners[4];
  first->GetCorners(corners);
  EXPECT_NEAR(corners[2].x, 500 * 25.4 / 600, 1e-9);
  int32_t mode = 0;
  PKLineToneStep kept;
  first->GetStepParams(2, mode, kept);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(kept.values[0], 12);
  EXPECT_EQ(kept.more[1], 7);
  EXPECT_EQ(kept.table[200], 99);
  ASSERT_EQ(app.templ.size(), 4u);  // the template placement is remembered apart
  EXPECT_TRUE(app.raster.empty());
  first->SetName("underdrawing");

  // The source's own size needs the base resolution.
  const KxPoint same[4] = {{0, 0}, {0, 80}, {100, 80}, {100, 0}};
  const int before = doc->GetLayers().GetCount();
  PKTemplateLayer* second = place(same, first);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetImage()->GetResolution(), 600.0);
  EXPECT_STREQ(second->GetName().GetStr(), "underdrawing");  // the target's name
  EXPECT_EQ(doc->GetLayers().GetCount(), before);            // the old template is gone
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(doc->GetLayers().GetCount(), before);
  int templates = 0;
  for (int i = 0; i < doc->GetLayers().GetCount(); ++i)
    if (PKLayer* l = doc->GetLayers().GetLayer(i); l && l->GetTypeCode() == uint32_t(kLayerTemplate)) {
      ++templates;
      EXPECT_EQ(l->GetImage()->GetResolution(), 150.0);  // the first one is back
    }
  EXPECT_EQ(templates, 1);
}

// A 2-bit result: white (value 2) becomes transparent inside the frame's
// box, or every pixel there opaque without white transparency. During the
// playback of an action the import words are not kept (an automatic scan
// keeps them).
TEST_F(PlacementTest, TwoBitResultFollowsWhiteTransparencyAndPlaybackKeepsNoWords) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  struct Case {
    int white, playing, scanning;
    uint8_t inkOut, whiteOut, emptyOut;
    bool wordsKept;
  };
  // 2-bit values: 0 transparent, 2 white, 3 black.
  for (const Case& c : {Case{1, 0, 0, 3, 0, 0, true}, Case{0, 1, 0, 3, 2, 2, false}, Case{1, 1, 1, 3, 0, 0, true}}) {
    SCOPED_TRACE(c.white * 100 + c.playing * 10 + c.scanning);
    app = FakeApp();
    app.playing = c.playing;
    app.scanning = c.scanning;
    KxVOffscreen* source = KxVOffscreen::CreateOffscreen(2);
    source->Create(kxGetVirtualMemory(), 100, 80, 600.0);
    source->RectFill(KxRect(0, 0, 50, 80), 0, 0xFF000000u);  // ink and white beside an empty half
    {
      KxVOffscreenAutoLock lock(source, 1);
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
          source->MoveCursor(x, y);
          source->Set2BitColor(x < 20 ? 3 : x < 50 ? 2 : 0);
        }
    }
    PKImageTransformer job(&filters);
    _IMPORTSETTINGS words{269, 600, 2, 0, 100, 127, c.white};
    ASSERT_EQ(job.BeginImport(&words, doc.get(), source, "two", nullptr, 0, 1, 0), 1);
    ASSERT_EQ(job.Commit(), 1);
    KxVOffscreen* image = doc->GetActiveLayerArray()->GetCurrentLayer()->GetImage();
    ASSERT_EQ(image->GetBitCount(), 2);
    auto at = [&](int x, int y) {
      KxVOffscreenAutoLock lock(image, 0);
      image->MoveCursor(x, y);
      return image->Get2BitColor();
    };
    EXPECT_EQ(at(10, 40), c.inkOut);
    EXPECT_EQ(at(40, 40), c.whiteOut);
    EXPECT_EQ(at(70, 40), c.emptyOut);
    EXPECT_EQ(!app.words.empty(), c.wordsKept);
    job.End();
  }
}

// A colour picture floats as the layer its commit makes draws it: through a
// threshold into a 2-bit layer each colour shows the committed layer's black,
// white or nothing (the preview once took the red byte for the grey, and
// showed red white and green black); a colour template keeps its colours.
// The pixel filter engine is the program's.
TEST_F(PlacementTest, AColourPicturePreviewsItsCommittedLayer) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  PKPixelFilterEngineFactory engine;
  // Colour words are 0xAABBGGRR.
  struct Case {
    uint32_t colour;
    int kind, threshold, white;
  } cases[] = {
      {0xFF0000FFu, 269, 127, 1},  // red
      {0xFF00FF00u, 269, 127, 1},  // green
      {0xFFFF0000u, 269, 127, 1},  // blue
      {0xFFFFFF00u, 269, 127, 0},  // cyan, white kept
      {0xFFFF00FFu, 269, 127, 1},  // magenta
      {0xFF00FFFFu, 269, 127, 0},  // yellow, white kept
      {0xFF2080E0u, 269, 60, 1},   // orange at another threshold
      {0xFF2080E0u, 269, 200, 1},
      {0x600000FFu, 269, 127, 1},  // a weak red
      {0xFFFF0000u, 270, 127, 1},  // blue into a template
  };
  auto pixel = [](KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->GetBitCount() == 2 ? uint32_t(image->Get2BitColor()) : image->Get32BitColor();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour << std::dec << " " << c.kind << " " << c.threshold
                                    << " " << c.white);
    KxVOffscreen* source = KxVOffscreen::CreateOffscreen(32);
    source->Create(kxGetVirtualMemory(), 80, 80, 600.0);
    source->RectFill(KxRect(0, 0, 80, 80), 0, c.colour);
    PKImageTransformer job(&engine);
    _IMPORTSETTINGS words{c.kind, 600, 2, 0, 100, c.threshold, c.white};
    ASSERT_EQ(job.BeginImport(&words, doc.get(), source, "colour", nullptr, 0, 1, 0), 1);
    ASSERT_NE(area->GetTransform(), nullptr);
    KxVOffscreen* work = area->GetTransform()->workLayer->GetImage();
    RECT shown{};
    ASSERT_TRUE(work->GetExtentRect(shown));
    job.Render(0);
    const uint32_t preview = pixel(work, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    ASSERT_EQ(job.Commit(), 1);
    KxVOffscreen* image = doc->GetActiveLayerArray()->GetCurrentLayer()->GetImage();
    const uint32_t committed = pixel(image, 40, 40);
    if (c.kind == 269) {
      ASSERT_EQ(image->GetBitCount(), 2);
      const uint32_t expected = committed == 3 ? 0xFF000000u : committed == 2 ? 0xFFFFFFFFu : 0x00FFFFFFu;
      EXPECT_EQ(preview, expected) << "the layer holds " << committed;
    } else {
      // Resampled through the frame, a channel may move by one.
      auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8)
          if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 2) return false;
        return true;
      };
      ASSERT_EQ(image->GetBitCount(), 32);
      EXPECT_PRED2(near, committed, c.colour);
      EXPECT_PRED2(near, preview, committed);
    }
    job.End();
  }
}

// While an image floats the page's view is in placement mode and draws the
// transform's frame; the commit, and the end of an abandoned placement,
// take the mode away again.
TEST_F(PlacementTest, ViewIsInPlacementModeWhileTheImageFloats) {
  struct FrameView : PKPageEditViewBase {
    void SetOverlayPainter(int painter) override {
      PKPageEditViewBase::SetOverlayPainter(painter);
      painters.push_back(painter);
    }
    std::vector<int> painters;
  } view;
  PKPageWindowBase window(doc.get(), &view);
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  view.SyncLayerArray();
  // An image with nothing in it cannot be placed: the view leaves the mode
  // and its frame painter again.
  {
    KxVOffscreen* blank = KxVOffscreen::CreateOffscreen(8);
    blank->Create(kxGetVirtualMemory(), 40, 30, 600.0);
    PKImageTransformer job(&filters);
    EXPECT_EQ(job.BeginPlacement(doc.get(), blank, "blank", nullptr, 0, 1, 0), 0);
    EXPECT_EQ(view.placement, 0);
    EXPECT_EQ(view.painters, (std::vector<int>{0, 0}));
  }
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "abandon");
    KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
    source->Create(kxGetVirtualMemory(), 40, 30, 600.0);
    source->RectFill(KxRect(5, 5, 20, 20), 0, 0xFF000000u);
    view.painters.clear();
    PKImageTransformer job(&filters);
    _IMPORTSETTINGS words{269, 600, 8, 0, 100, 90, 1};
    ASSERT_EQ(job.BeginImport(&words, doc.get(), source, "placed", nullptr, 0, 1, 0), 1);
    EXPECT_EQ(view.placement, 2);
    EXPECT_EQ(view.painters, std::vector<int>{1});
    if (commit) {
      ASSERT_EQ(job.Commit(), 1);
    } else {
      area->EndTemporary(0);
      job.End();
    }
    EXPECT_EQ(view.placement, 0);
  }
}

}  // namespace
}  // namespace seltest
