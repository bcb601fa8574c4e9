// Placement jobs begun for layers and pictures: a line-and-tone group
// converted again from the picture it keeps, a template placed anew from
// its source, and a decoded picture imported as a layer or converted, with
// the user, a played-back action step or the automatic scan driving it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KxAlert.h"
#include "PKAppHost.h"
#include "PKGroupLayer.h"
#include "PKImageImportHost.h"
#include "PKImageTransformer.h"
#include "PKLayerArray.h"
#include "PKPageServices.h"
#include "PKServices.h"
#include "PKTemplateLayer.h"
#include "PKTransform.h"
#include "FakePixelFilters.h"
#include "SelectionFixture.h"
#include "win32/user.h"

namespace seltest {
namespace {

constexpr double kMmPerPixel = 25.4 / 600.0;  // at the page's 600 dpi

KxVOffscreen* Picture(int depth, int width, int height, const KxRect& ink) {
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  image->Create(kxGetVirtualMemory(), width, height, 600.0);
  if (!ink.IsRectEmpty()) image->RectFill(ink, 0, 0xFF000000u);
  return image;
}

void SetCornersFromPixels(double (*corners)[2], const KxRect& r) {
  const double px[4][2] = {{double(r.left), double(r.top)},
                           {double(r.left), double(r.bottom)},
                           {double(r.right), double(r.bottom)},
                           {double(r.right), double(r.top)}};
  for (int i = 0; i < 4; ++i) {
    corners[i][0] = px[i][0] * kMmPerPixel;
    corners[i][1] = px[i][1] * kMmPerPixel;
  }
}

PKLineToneStep Step(int brightness, uint8_t curveAt9) {
  PKLineToneStep step;
  step.values[0] = brightness;
  step.values[3] = 77;
  step.reals[1] = 0.5;
  step.more[2] = 200;
  step.table[9] = curveAt9;
  return step;
}

// The program's services with a pixel filter engine for the placements'
// adjustment steps.
struct FilterServices : PKPageServices {
  PKPixelFilterFactory* GetPixelFilterFactory() override { return &filters; }
  FakeFilters filters;
};

class LayerPlacementTest : public SelectionTest {
protected:
  void SetUp() override {
    SelectionTest::SetUp();
    m_filterWiring = std::make_unique<PKServicesScope>(
        pkServicesChanged([this](PKServices& s) { s.pageServices = &m_filterServices; }));
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    doc->GetLayers().InsertLayer(paper, 1, 0);
  }
  void TearDown() override {
    doc->SetTransformer(nullptr);
    m_filterWiring.reset();
    SelectionTest::TearDown();
  }
  FilterServices m_filterServices;
  std::unique_ptr<PKServicesScope> m_filterWiring;
  PKTransform* Frame() const { return area->GetTransform(); }
};

// ---- A line-and-tone group converted again ----

class ReconversionTest : public LayerPlacementTest {
protected:
  // A group keeping a 120 x 90 picture placed at (40, 30) - (160, 120) pixels,
  // with two of its eight steps set.
  PKGroupLayer* AddConvertedGroup() {
    auto* group = static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, doc->GetPageInfo()));
    group->SetName("scan 1");
    doc->InsertLayer(group, -1, 0);
    PK2DRXInfo& info = group->Get2DInfo();
    info.sourceImage = Picture(8, 120, 90, KxRect(10, 10, 50, 50));
    info.Threshold = 42;
    SetCornersFromPixels(info.corners, KxRect(40, 30, 160, 120));
    group->SetInfoFlags(PKGroupLayer::kInfo2D);
    group->SetLineToneEntry(0, 6, Step(-12, 3));
    group->SetLineToneEntry(5, 2, Step(30, 250));
    return group;
  }
};

TEST_F(ReconversionTest, JobShowsTheKeptPictureWhereItWasPlacedWithTheGroupsSteps) {
  PKGroupLayer* group = AddConvertedGroup();
  const int counted = doc->CountAllLayers();
  ASSERT_EQ(doc->ReapplyConversion(group, 1), 1);
  PKImageTransformer* job = doc->GetTransformer();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->kind, 2);
  EXPECT_EQ(job->mode, 2);
  EXPECT_EQ(job->targetLayer, group);
  EXPECT_EQ(group->IsVisible(), 0);  // hidden while the conversion is placed
  EXPECT_STREQ(job->name.GetStr(), "scan 1");
  EXPECT_EQ(job->transformMode, 1);
  ASSERT_NE(job->sourceImage, nullptr);
  EXPECT_NE(job->sourceImage, group->Get2DInfo().sourceImage);  // a copy: the group keeps its own
  EXPECT_EQ(job->sourceImage->GetWidth(), 120);
  EXPECT_EQ(job->lineTone.Threshold, 42);
  EXPECT_EQ(job->lineTone.sourceImage, nullptr);
  EXPECT_EQ(job->lineTone.layerOrderBase, 9999 - counted);  // for the conversion's new layers

  ASSERT_NE(Frame(), nullptr);
  const KxPoint expected[4] = {{40, 30}, {40, 120}, {160, 120}, {160, 30}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Frame()->quad[i], expected[i]) << i;

  int mode = -1;
  _ADJUSTPARAM step;
  job->GetStepParams(5, &mode, &step);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(step.brightness, 30);
  EXPECT_EQ(step.threshold, 77);
  EXPECT_EQ(step.levelInput[1], 0.5);
  EXPECT_EQ(step.levelOutput[2], 200);
  EXPECT_EQ(step.curve[9], 250);
  EXPECT_EQ(step.curve[10], 10);
  job->GetStepParams(1, &mode, &step);
  EXPECT_EQ(mode, 0);

  doc->SetTransformer(nullptr);
  EXPECT_EQ(group->IsVisible(), 1);
  EXPECT_NE(group->Get2DInfo().sourceImage, nullptr);  // ending the job leaves the group's picture
}

// Mode 2 takes the picture only from a group whose 2D record is valid, and
// leaves the frame to the user (transform mode 0); without a picture the
// page keeps no job.
TEST_F(ReconversionTest, ModeTwoNeedsTheTwoDFlag) {
  PKGroupLayer* group = AddConvertedGroup();
  const int layers = doc->GetLayers().GetCount();
  ASSERT_EQ(doc->ReapplyConversion(group, 2), 1);
  EXPECT_EQ(doc->GetTransformer()->transformMode, 0);
  doc->SetTransformer(nullptr);

  group->SetInfoFlags(0);
  EXPECT_EQ(doc->ReapplyConversion(group, 2), 0);
  EXPECT_EQ(doc->GetTransformer(), nullptr);
  EXPECT_EQ(group->IsVisible(), 1);
  EXPECT_EQ(doc->GetLayers().GetCount(), layers);  // no preview left behind
}

// ---- The layers hand their jobs to the application's active page ----

struct RecordingApp : PKAppHost {
  int ReapplyConversion(PKGroupLayer* group, int mode) override {
    reapplied = group;
    reapplyMode = mode;
    return 1;
  }
  int BeginTemplateTransform(PKTemplateLayer* layer) override {
    placed = layer;
    return 1;
  }
  PKGroupLayer* reapplied = nullptr;
  int reapplyMode = 0;
  PKTemplateLayer* placed = nullptr;
};

class TemplateSourceTest : public LayerPlacementTest {
protected:
  void SetUp() override {
    LayerPlacementTest::SetUp();
    m_wiring = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.app = &app; }));
  }
  void TearDown() override {
    m_wiring.reset();
    LayerPlacementTest::TearDown();
  }
  std::unique_ptr<PKTemplateLayer> Template(int depth, const KxRect& ink) {
    std::unique_ptr<PKTemplateLayer> layer(
        static_cast<PKTemplateLayer*>(CreateLayer(kLayerTemplate, -1, doc->GetPageInfo())));
    layer->CreateImage(kWidth, kHeight, depth, 600.0, "");
    if (!ink.IsRectEmpty()) layer->GetImage()->RectFill(ink, 0, 0xFF000000u);
    return layer;
  }
  static void ExpectCorners(const PKTemplateLayer& layer, const KxRect& pixels) {
    KxPointD c[4];
    layer.GetCorners(c);
    const KxPointD expected[4] = {{pixels.left * kMmPerPixel, pixels.top * kMmPerPixel},
                                  {pixels.left * kMmPerPixel, pixels.bottom * kMmPerPixel},
                                  {pixels.right * kMmPerPixel, pixels.bottom * kMmPerPixel},
                                  {pixels.right * kMmPerPixel, pixels.top * kMmPerPixel}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(c[i].x, expected[i].x, 1e-9) << i;
      EXPECT_NEAR(c[i].y, expected[i].y, 1e-9) << i;
    }
  }
  RecordingApp app;

private:
  std::unique_ptr<PKServicesScope> m_wiring;
};

TEST_F(TemplateSourceTest, GroupAsksTheApplicationToConvertAgain) {
  std::unique_ptr<PKLayer> group(CreateLayer(kLayerGroup, -1, doc->GetPageInfo()));
  EXPECT_EQ(static_cast<PKGroupLayer*>(group.get())->ReapplyConversion(2), 1);
  EXPECT_EQ(app.reapplied, group.get());
  EXPECT_EQ(app.reapplyMode, 2);
}

// A template never placed gets a 32-bit source of its image's used area,
// with corners where the layer shows it (its position is in pixels of the
// page's high resolution, 1200 here).
TEST_F(TemplateSourceTest, FirstPlacementMakesTheSourceWhereTheLayerShowsIt) {
  std::unique_ptr<PKTemplateLayer> layer = Template(8, KxRect(10, 20, 50, 80));
  layer->SetPosition(200, 100);
  ASSERT_EQ(layer->BeginTransform(), 1);
  EXPECT_EQ(app.placed, layer.get());
  KxVOffscreen* source = layer->GetSource();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetBitCount(), 32);
  EXPECT_EQ(source->GetWidth(), 40);
  EXPECT_EQ(source->GetHeight(), 60);
  {
    KxVOffscreenAutoLock lock(source, 0);
    source->MoveCursor(5, 5);
    EXPECT_EQ(source->Get32BitColor() >> 24, 255u);  // the ink came along
  }
  ExpectCorners(*layer, KxRect(110, 70, 150, 130));
}

TEST_F(TemplateSourceTest, EmptyImageGivesAFixedSourceAndNoImageNothing) {
  std::unique_ptr<PKTemplateLayer> layer = Template(8, KxRect());
  ASSERT_EQ(layer->BeginTransform(), 1);
  ASSERT_NE(layer->GetSource(), nullptr);
  EXPECT_EQ(layer->GetSource()->GetWidth(), 256);
  ExpectCorners(*layer, KxRect(0, 0, 256, 256));

  std::unique_ptr<PKLayer> bare(CreateLayer(kLayerTemplate, -1, doc->GetPageInfo()));
  app.placed = nullptr;
  EXPECT_EQ(static_cast<PKTemplateLayer*>(bare.get())->BeginTransform(), 0);
  EXPECT_EQ(app.placed, nullptr);
}

// Corners that were placed stay; corners never set go on the source's used area.
TEST_F(TemplateSourceTest, UnsetCornersGoOnTheSourceAndSetOnesStay) {
  std::unique_ptr<PKTemplateLayer> layer = Template(8, KxRect());
  layer->SetSource(Picture(8, 100, 100, KxRect(5, 6, 25, 46)));
  ASSERT_EQ(layer->BeginTransform(), 1);
  ExpectCorners(*layer, KxRect(5, 6, 25, 46));

  const KxPointD placed[4] = {{1, 1}, {1, 9}, {9, 9}, {9, 1}};
  layer->SetCorners(placed, 3);
  ASSERT_EQ(layer->BeginTransform(), 1);
  KxPointD c[4];
  layer->GetCorners(c);
  EXPECT_EQ(c[2].x, 9.0);
  EXPECT_EQ(layer->GetTransformOption(), 3);
}

// ---- The page's job for a template ----

TEST_F(LayerPlacementTest, TemplateJobPlacesTheSourceOnItsCornersWithItsSteps) {
  auto* layer = static_cast<PKTemplateLayer*>(CreateLayer(kLayerTemplate, -1, doc->GetPageInfo()));
  layer->CreateImage(kWidth, kHeight, 8, 300.0, "");
  layer->SetName("sketch");
  doc->InsertLayer(layer, -1, 0);
  layer->SetSource(Picture(32, 80, 60, KxRect(0, 0, 80, 60)));
  const KxPointD corners[4] = {{50 * kMmPerPixel, 40 * kMmPerPixel},
                               {30 * kMmPerPixel, 140 * kMmPerPixel},
                               {170 * kMmPerPixel, 160 * kMmPerPixel},
                               {190 * kMmPerPixel, 60 * kMmPerPixel}};
  layer->SetCorners(corners, 0);
  layer->SetStepParams(7, 4, Step(5, 1));

  ASSERT_EQ(doc->BeginTemplateTransform(layer), 1);
  PKImageTransformer* job = doc->GetTransformer();
  EXPECT_EQ(job->resultType, kLayerTemplate);
  EXPECT_EQ(job->resultResolution, 300.0);
  EXPECT_EQ(job->resultDepth, layer->GetBitDepth());
  EXPECT_EQ(job->mode, 2);
  EXPECT_EQ(job->kind, 0);  // committed by the raster commit, as a template
  EXPECT_EQ(job->targetLayer, layer);
  EXPECT_EQ(layer->IsVisible(), 0);
  EXPECT_STREQ(job->name.GetStr(), "sketch");
  EXPECT_NE(job->sourceImage, layer->GetSource());
  const KxPoint expected[4] = {{50, 40}, {30, 140}, {170, 160}, {190, 60}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Frame()->quad[i], expected[i]) << i;
  int mode = 0;
  _ADJUSTPARAM step;
  job->GetStepParams(7, &mode, &step);
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(step.brightness, 5);
  EXPECT_EQ(step.curve[9], 1);

  doc->SetTransformer(nullptr);
  EXPECT_EQ(layer->IsVisible(), 1);
}

// ---- Importing a picture ----

int g_alerts = 0;
int CountAlert(HWND, LPCSTR, LPCSTR, UINT) {
  ++g_alerts;
  return IDOK;
}

// Scripted answers of the program around an import.
struct ScriptedImport : PKImageImportHost {
  int IsAutoScanRunning() override { return autoScan; }
  int IsAutoScanInteractive() override { return autoScanInteractive; }
  int IsPlayingActions() override { return playing; }
  int IsScannerImport() override { return scannerImport; }
  void GetPlaybackStep(int& shows, int& wants) override {
    shows = stepShowsDialog;
    wants = commandWantsDialog;
  }
  void GetRecordedImportSettings(_IMPORTSETTINGS& out) override { out = recorded; }
  void GetRecorded2DRXSettings(PK2DRXInfo& out) override {
    out.Resolution = recordedResolution;
    out.LayersType = recordedType;
    out.ToneCount = recordedTones;
  }
  void GetRecordedTransformStep(int index, int& mode, _ADJUSTPARAM& record) override {
    PKImageImportHost::GetRecordedTransformStep(index, mode, record);
    if (index == 2) {
      mode = 6;
      record.levelOutput[1] = 99;
    }
  }
  void GetAutoScanTransformStep(int index, int& mode, _ADJUSTPARAM& record) override {
    PKImageImportHost::GetAutoScanTransformStep(index, mode, record);
    if (index == 4) mode = 3;
  }
  void SetPendingImport() override { ++pending; }
  int CommitPlacement() override { return ++commits, 1; }

  uint32_t recordedType = 4;
  int32_t recordedTones = 3;
  int autoScan = 0, autoScanInteractive = 0, playing = 0, scannerImport = 0;
  int stepShowsDialog = 0, commandWantsDialog = 0;
  _IMPORTSETTINGS recorded{269, 600, 8, 0, 101, 60, 0};
  double recordedResolution = 600.0;
  int pending = 0, commits = 0;
};

struct ImportServices : FilterServices {
  PKImageImportHost& GetImageImportHost() override { return import; }
  ScriptedImport import;
};

class ImportTest : public LayerPlacementTest {
protected:
  void SetUp() override {
    LayerPlacementTest::SetUp();
    m_wiring = std::make_unique<PKServicesScope>(
        pkServicesChanged([this](PKServices& s) { s.pageServices = &services; }));
    g_alerts = 0;
    m_sink = KxAlert::SetAlertSink(&CountAlert);
  }
  void TearDown() override {
    KxAlert::SetAlertSink(m_sink);
    doc->SetTransformer(nullptr);
    m_wiring.reset();
    LayerPlacementTest::TearDown();
  }
  int StepMode(int slot) const {
    int mode = -1;
    _ADJUSTPARAM record;
    doc->GetTransformer()->GetStepParams(slot, &mode, &record);
    return mode;
  }
  ImportServices services;
  ScriptedImport& host = services.import;

private:
  std::unique_ptr<PKServicesScope> m_wiring;
  KxAlertSink m_sink = nullptr;
};

// The user places the picture with the import defaults; nothing waits on it.
TEST_F(ImportTest, UserImportStartsFromTheDefaults) {
  ASSERT_EQ(doc->ImportImageAsLayer(0, Picture(8, 100, 80, KxRect(5, 5, 20, 20)), "scan"), 1);
  PKImageTransformer* job = doc->GetTransformer();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->kind, 0);
  EXPECT_EQ(job->resultType, kLayerRasterV3);
  EXPECT_EQ(job->resultDepth, 2);
  EXPECT_EQ(job->resultResolution, 600.0);
  EXPECT_EQ(job->binarisation, PKImageTransformer::kThresholdTable);
  EXPECT_STREQ(job->name.GetStr(), "scan");
  EXPECT_NE(job->previewLayer, nullptr);
  EXPECT_EQ(StepMode(2), 0);
  EXPECT_EQ(host.pending, 0);
  EXPECT_EQ(host.commits, 0);
}

// A played-back step without its dialog places the picture with what it
// recorded and commits at once; a recorded resolution the layer kind does
// not offer at this page makes it interactive from the user's defaults.
TEST_F(ImportTest, PlaybackCommitsTheRecordedImportUnlessItsResolutionIsNotOffered) {
  host.playing = 1;
  ASSERT_EQ(doc->ImportImageAsLayer(3, Picture(8, 100, 80, KxRect(5, 5, 20, 20)), "psd"), 1);
  EXPECT_EQ(doc->GetTransformer()->kind, 3);
  EXPECT_EQ(doc->GetTransformer()->resultDepth, 8);  // recorded
  EXPECT_EQ(doc->GetTransformer()->threshold, 60);
  EXPECT_EQ(StepMode(2), 6);  // the recorded steps
  EXPECT_EQ(host.commits, 1);
  EXPECT_EQ(host.pending, 0);

  host.recorded.resolution = 123;
  ASSERT_EQ(doc->ImportImageAsLayer(0, Picture(8, 100, 80, KxRect(5, 5, 20, 20)), "psd"), 1);
  EXPECT_EQ(doc->GetTransformer()->resultDepth, 2);  // the defaults
  EXPECT_EQ(host.commits, 1);
  EXPECT_EQ(host.pending, 1);
}

// The automatic scan: with its interactive flag clear nothing asks the user
// and nothing is left pending; with it set the placement waits on the user.
TEST_F(ImportTest, AutoScanCommitsOrWaitsByItsInteractiveFlag) {
  host.autoScan = 1;
  ASSERT_EQ(doc->ImportImageAsLayer(0, Picture(8, 100, 80, KxRect(5, 5, 20, 20)), nullptr), 1);
  EXPECT_EQ(host.commits, 1);
  EXPECT_EQ(host.pending, 0);
  EXPECT_EQ(StepMode(4), 3);  // the scan's steps
  EXPECT_EQ(doc->GetTransformer()->resultDepth, 2);  // the defaults, not the recorded words

  host.autoScanInteractive = 1;
  ASSERT_EQ(doc->ImportImageAsLayer(0, Picture(8, 100, 80, KxRect(5, 5, 20, 20)), nullptr), 1);
  EXPECT_EQ(host.commits, 1);
  EXPECT_EQ(host.pending, 1);
}

// Modes 1 and 2 both convert the grey of the picture; an empty picture is
// refused with an alert after the page's earlier job was ended.
TEST_F(ImportTest, LineToneImportConvertsTheGreyPictureAndRefusesAnEmptyOne) {
  const int layers = doc->GetLayers().GetCount();
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(doc->ImportImageAsLayer(mode, Picture(32, 100, 80, KxRect(5, 5, 20, 20)), "lines"), 1);
    PKImageTransformer* job = doc->GetTransformer();
    EXPECT_EQ(job->kind, 1);
    EXPECT_EQ(job->mode, 2);
    ASSERT_NE(job->sourceImage, nullptr);
    EXPECT_EQ(job->sourceImage->GetBitCount(), 8);
    EXPECT_EQ(job->sourceImage->GetWidth(), 100);
    EXPECT_EQ(job->lineTone.sourceImage, nullptr);
  }
  EXPECT_EQ(doc->ImportImageAsLayer(1, Picture(32, 100, 80, KxRect()), "lines"), 0);
  EXPECT_EQ(g_alerts, 1);
  EXPECT_EQ(doc->GetTransformer(), nullptr);
  EXPECT_EQ(doc->GetLayers().GetCount(), layers);  // no preview left behind
}

// A picture without a resolution cannot be placed: the page is left without
// a job or a preview, by the user and by the automatic scan (nothing is
// committed), and a later import starts afresh.
TEST_F(ImportTest, APlacementThatCannotStartLeavesThePageWithoutAJob) {
  const int layers = doc->GetLayers().GetCount();
  for (int scan : {0, 1}) {
    SCOPED_TRACE(scan);
    host.autoScan = scan;
    KxVOffscreen* unplaceable = Picture(8, 100, 80, KxRect(5, 5, 20, 20));
    unplaceable->SetResolution(0.0);
    EXPECT_EQ(doc->ImportImageAsLayer(0, unplaceable, "scan"), 0);
    EXPECT_EQ(doc->GetTransformer(), nullptr);
    EXPECT_EQ(doc->GetLayers().GetCount(), layers);
    EXPECT_EQ(host.commits, 0);
  }
  host.autoScan = 0;
  ASSERT_EQ(doc->ImportImageAsLayer(0, Picture(8, 100, 80, KxRect(5, 5, 20, 20)), "scan"), 1);
  EXPECT_NE(doc->GetTransformer(), nullptr);
}

// Playback of a line-and-tone step: recorded resolution not offered makes
// it interactive (and pending); an offered one begins it without the user.
TEST_F(ImportTest, LineTonePlaybackChecksTheRecordedResolution) {
  host.playing = 1;
  host.recordedResolution = 77.0;
  ASSERT_EQ(doc->ImportImageAsLayer(1, Picture(8, 100, 80, KxRect(5, 5, 20, 20)), "lines"), 1);
  EXPECT_EQ(doc->GetTransformer()->lineTone.Resolution, 0.0);  // the defaults
  EXPECT_EQ(host.pending, 1);

  host.recordedResolution = 600.0;
  ASSERT_EQ(doc->ImportImageAsLayer(1, Picture(8, 100, 80, KxRect(5, 5, 20, 20)), "lines"), 1);
  EXPECT_EQ(doc->GetTransformer()->lineTone.Resolution, 600.0);
  EXPECT_EQ(host.pending, 1);
}

// Played without its dialog, a line-and-tone step converts at once: the free
// transform commits it; a kind with tones whose table is empty says so and
// commits nothing.
TEST_F(ImportTest, LineTonePlaybackWithoutItsDialogCommitsAtOnce) {
  host.playing = 1;
  host.recordedResolution = 600.0;
  struct Case {
    uint32_t type;
    int32_t tones;
    int result, commits, alerts;
  };
  for (const Case& c : {Case{4, 3, 1, 1, 0}, Case{4, 1, 0, 0, 1}, Case{2, 1, 1, 1, 0}, Case{9, 3, 0, 0, 0}}) {
    SCOPED_TRACE(c.type * 10 + c.tones);
    host.commits = 0;
    g_alerts = 0;
    host.recordedType = c.type;
    host.recordedTones = c.tones;
    EXPECT_EQ(doc->ImportImageAsLayer(1, Picture(8, 100, 80, KxRect(5, 5, 20, 20)), "lines"), c.result);
    EXPECT_EQ(host.commits, c.commits);
    EXPECT_EQ(g_alerts, c.alerts);
  }
}

TEST_F(LayerPlacementTest, ResetGivesThePageAFreshJob) {
  ASSERT_EQ(doc->ImportImageAsLayer(0, Picture(8, 100, 80, KxRect(5, 5, 20, 20)), "scan"), 1);
  const int withPreview = doc->GetLayers().GetCount();
  doc->ResetImageTransformer();
  ASSERT_NE(doc->GetTransformer(), nullptr);
  EXPECT_EQ(doc->GetTransformer()->sourceImage, nullptr);
  EXPECT_EQ(doc->GetLayers().GetCount(), withPreview - 1);  // the old job's preview is gone
}

}  // namespace
}  // namespace seltest
