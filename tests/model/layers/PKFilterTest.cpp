// The effect-line base: the image kept at Begin and put back before each
// redraw (also at half and quarter preview quality, or emptied with the
// clear-layer flag), the coordinate conversions into the target layer, and
// the undo step opened and committed through the wired recorder.
#include <memory>
#include <string>
#include <vector>

#include "FakeFilter.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKPageInfo.h"
#include "PKRasterEditRecorder.h"
#include "PKServices.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// Draws a mark into its target on every render, after the base's restore.
class MarkingFilter : public FakeFilter {
public:
  MarkingFilter() : FakeFilter(kConcentrateLine) {}
  void Render(int preview, int flag) override {
    PKFilter::Render(preview, flag);
    GetTargetLayer()->GetImage()->RectFill(KxRect(0, 0, 3, 3), 0, 0xFF000000u);
  }
};

class FilterBaseTest : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  std::unique_ptr<PKBitmapLayer> Make(int w, int h, double resolution = 600) {
    auto* l = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page));
    l->CreateImage(w, h, 8, resolution, "lines");
    return std::unique_ptr<PKBitmapLayer>(l);
  }
  static void Set(PKLayer* l, int x, int y, uint8_t v) {
    KxVOffscreenAutoLock lock(l->GetImage(), 1);
    l->GetImage()->MoveCursor(x, y);
    l->GetImage()->Set8BitColor(v);
  }
  static int Get(PKLayer* l, int x, int y) {
    KxVOffscreenAutoLock lock(l->GetImage(), 0);
    l->GetImage()->MoveCursor(x, y);
    return l->GetImage()->Get8BitColor();
  }
  PKPageInfo page{600, 512, 512};  // positions at 1200 dpi
};

TEST_F(FilterBaseTest, EachRedrawStartsFromTheImageOfBegin) {
  auto layer = Make(64, 64);
  Set(layer.get(), 40, 40, 90);
  MarkingFilter lines;
  lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, 64, 64), 600);
  Set(layer.get(), 40, 40, 7);  // changed after Begin: the redraw puts 90 back
  lines.Render(1, 0);
  lines.Render(1, 0);
  EXPECT_EQ(Get(layer.get(), 40, 40), 90);
  EXPECT_EQ(Get(layer.get(), 1, 1), 255);

  // With the clear-layer flag the image is emptied, also at full quality.
  lines.SetClearLayer(1);
  lines.Render(1, 0);
  EXPECT_EQ(Get(layer.get(), 40, 40), 0);
  EXPECT_EQ(Get(layer.get(), 1, 1), 255);
  lines.End();
  EXPECT_EQ(lines.GetBackup(), nullptr);

  // An empty image keeps an empty copy: a redraw starts from nothing.
  auto empty = Make(64, 64);
  lines.SetClearLayer(0);
  lines.Begin(empty.get(), nullptr, nullptr, KxRect(0, 0, 64, 64), 600);
  Set(empty.get(), 20, 20, 50);
  lines.Render(1, 0);
  EXPECT_EQ(Get(empty.get(), 20, 20), 0);
  EXPECT_EQ(Get(empty.get(), 1, 1), 255);
  lines.End();
}

TEST_F(FilterBaseTest, ReducedPreviewsLowerTheResolutionAndStartFromAReducedCopy) {
  auto layer = Make(64, 64);
  for (int y = 20; y < 24; ++y)
    for (int x = 20; x < 24; ++x) Set(layer.get(), x, y, 200);
  MarkingFilter lines;
  lines.SetPreviewQuality(1);  // no target yet: nothing happens
  EXPECT_EQ(lines.GetPreviewQuality(), 0);
  lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, 64, 64), 600);

  struct Case {
    int quality;
    double resolution;
    int inside, after;  // the square's first column and the one after it
  } cases[] = {{1, 300, 10, 12}, {2, 150, 5, 6}, {7, 150, 5, 6} /* ignored */, {0, 600, 20, 24}};
  for (const Case& c : cases) {
    lines.SetPreviewQuality(c.quality);
    EXPECT_EQ(layer->GetResolution(), c.resolution) << c.quality;
    lines.Render(1, 0);
    EXPECT_EQ(Get(layer.get(), c.inside, c.inside), 200) << c.quality;
    EXPECT_EQ(Get(layer.get(), c.after, c.inside), 0) << c.quality;
    EXPECT_EQ(Get(layer.get(), 20, 20), c.inside == 20 ? 200 : 0) << c.quality;
  }
  lines.SetPreviewQuality(2);
  lines.End();
  EXPECT_EQ(layer->GetResolution(), 600);
}

TEST_F(FilterBaseTest, PointsOfTheCoordinateResolutionBecomeTargetPixels) {
  auto layer = Make(64, 64, 1200);
  layer->SetPosition(300, 60);  // page pixels at the base resolution 1200
  FakeFilter lines(1);
  lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, 600, 600), 600);
  // x' = x * 1200 / 600 - 1200 * (300 / 1200), y' likewise with 60.
  EXPECT_EQ(lines.ToLayerPixels(400, 100), KxPoint(500, 140));
  EXPECT_EQ(lines.ToLayerRect(150, 30, 400, 100), KxRect(0, 0, 500, 140));
  layer->SetPosition(0, 0);
  lines.Begin(layer.get(), nullptr, nullptr, KxRect(), 700);
  // 1 * 1200 / 700 = 1.71 and -1 * 1200 / 700 = -1.71 truncate towards 0.
  EXPECT_EQ(lines.ToLayerPixels(1, -1), KxPoint(1, -1));

  for (auto [resolution, low] : {std::pair{720.0, true}, {721.0, false}, {300.0, true}}) {
    layer->SetResolution(resolution);
    EXPECT_EQ(lines.IsLowResolution(), low) << resolution;
  }
  lines.End();
}

// A recorder that logs what it was asked.
struct StepLog {
  std::vector<std::string> calls;
  std::string name;
  int wholeLayer = -1;
};
StepLog* s_log = nullptr;

class LoggingStep : public PKRasterEditRecorder {
public:
  void BackupLayer(PKLayer*) override {}
  void BeginEdit(PKLayer* layer) override { s_log->calls.push_back("begin " + std::to_string(Get(layer))); }
  void FinishEdit(PKLayer* layer, const KxRect& changed) override {
    s_log->calls.push_back("finish " + std::to_string(Get(layer)) + " " + std::to_string(changed.Width()));
  }
  static int Get(PKLayer* l) {
    KxVOffscreenAutoLock lock(l->GetImage(), 0);
    l->GetImage()->MoveCursor(1, 1);
    return l->GetImage()->Get8BitColor();
  }
};

TEST_F(FilterBaseTest, TheFinalDrawIsOneUndoStepOfTheWiredRecorder) {
  StepLog log;
  s_log = &log;
  auto layer = Make(64, 64);
  MarkingFilter lines;
  {
    PKServicesScope none(pkServicesChanged([](PKServices& s) { s.makeFilterStep = nullptr; }));
    lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, 64, 64), 600);
    lines.BeginUndo(reinterpret_cast<PKPageDocument*>(&log));  // never read without a recorder
    lines.Render(0, 0);
    lines.CommitUndo();  // nothing recorded, the drawing stays
    EXPECT_EQ(Get(layer.get(), 1, 1), 255);
    lines.End();
  }
  Set(layer.get(), 1, 1, 0);
  PKServicesScope wired(pkServicesChanged([](PKServices& s) {
    s.makeFilterStep = [](PKPageDocument*, const char* name, int whole) -> PKRasterEditRecorder* {
      s_log->name = name;
      s_log->wholeLayer = whole;
      return new LoggingStep;
    };
  }));
  lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, 64, 64), 600);
  lines.BeginUndo(reinterpret_cast<PKPageDocument*>(&log));
  lines.Render(0, 0);
  lines.CommitUndo();
  lines.CommitUndo();  // a second commit has no step left
  lines.End();
  EXPECT_EQ(log.name, "fake");
  EXPECT_EQ(log.wholeLayer, 1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"begin 0", "finish 255 64"}));

  // A step begun and not committed is dropped by the next Begin.
  log.calls.clear();
  lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, 64, 64), 600);
  lines.BeginUndo(reinterpret_cast<PKPageDocument*>(&log));
  lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, 64, 64), 600);
  lines.CommitUndo();
  lines.End();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"begin 255"}));
  s_log = nullptr;
}

// Lines that change no pixel of the target (nothing drawn, or the same mark
// drawn again over itself) record no step and answer 0; lines that change one
// pixel record their step and answer 1.
TEST_F(FilterBaseTest, LinesThatChangeNoPixelRecordNoStep) {
  StepLog log;
  s_log = &log;
  PKServicesScope wired(pkServicesChanged([](PKServices& s) {
    s.makeFilterStep = [](PKPageDocument*, const char*, int) -> PKRasterEditRecorder* { return new LoggingStep; };
  }));
  auto layer = Make(300, 300);
  struct Case {
    const char* what;
    bool marks;        // the filter draws its mark
    uint8_t before;    // pixel (1, 1) before the draw
    int answer;
  } cases[] = {{"nothing drawn", false, 0, 0}, {"the mark over itself", true, 255, 0}, {"a new mark", true, 0, 1}};
  for (const Case& c : cases) {
    log.calls.clear();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) Set(layer.get(), x, y, c.before);
    MarkingFilter marking;
    FakeFilter blank(1);
    PKFilter& lines = c.marks ? static_cast<PKFilter&>(marking) : blank;
    lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, 300, 300), 600);
    lines.BeginUndo(reinterpret_cast<PKPageDocument*>(&log));
    lines.Render(0, 0);
    EXPECT_EQ(lines.DrewIntoTarget(), c.answer == 1) << c.what;
    EXPECT_EQ(lines.CommitUndo(), c.answer) << c.what;
    lines.End();
    EXPECT_EQ(log.calls.size(), c.answer ? 2u : 1u) << c.what;  // "begin", and "finish" only for a change
  }
  s_log = nullptr;
}

// Images differ by their pixels: a block one lacks reads as zero bytes in it,
// whichever of the two holds it; other depths or sizes always differ.
TEST_F(FilterBaseTest, ImagesDifferByTheirPixelsNotByTheirBlocks) {
  auto a = Make(300, 300), b = Make(300, 300);
  EXPECT_FALSE(pkImagesDiffer(*a->GetImage(), *b->GetImage())) << "two empty images";
  Set(a.get(), 280, 280, 0);  // a block of zero bytes that b lacks
  EXPECT_FALSE(pkImagesDiffer(*a->GetImage(), *b->GetImage()));
  EXPECT_FALSE(pkImagesDiffer(*b->GetImage(), *a->GetImage()));
  Set(b.get(), 10, 10, 1);
  EXPECT_TRUE(pkImagesDiffer(*a->GetImage(), *b->GetImage())) << "a pixel in a block only b holds";
  Set(a.get(), 10, 10, 1);
  EXPECT_FALSE(pkImagesDiffer(*a->GetImage(), *b->GetImage()));
  Set(a.get(), 299, 299, 9);
  EXPECT_TRUE(pkImagesDiffer(*a->GetImage(), *b->GetImage())) << "the last pixel";
  auto wider = Make(301, 300);
  EXPECT_TRUE(pkImagesDiffer(*wider->GetImage(), *b->GetImage()));
}

}  // namespace
