// The mosaic and SHD commands: their records, the cell size in pixels, the dialog
// decision and what is remembered, and the SHD conversion of 2-bit and grey layers
// into a new layer above the current one as one undo step.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "KxArchiveMem.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerDump.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "RecordTestSupport.h"
#include "RecordingPalette.h"
#include "PKCommandFilterMosaic.h"
#include "PKCommandFilterSHD.h"
#include "PKCommandSettingsDataFilterMosaic.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataFilterSHD.h"
#include "PKDoItem.h"
#include "PKUndoManager.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// Exercises two filter commands from their settings records up to recorded playback, with scripted
// dialogs in place of real ones. The fake dialog host notes the values each dialog opened with,
// answers from its own fields, and notes the mosaic's cell size without filtering, so the mosaic
// tests judge sizes in pixels while the SHD tests judge converted layers. The commands keep their
// last-used values in statics that outlive a page, so the fixture resets them before each test.
// Playback tests build on the same fixture and add a palette that records the commands as they
// run.
TEST(MosaicSHDRecords, FieldsRoundTripAndDescribeTheirStep) {
  PKCommandSettingsDataFilterMosaic mosaic;
  EXPECT_DOUBLE_EQ(mosaic.blockSize, 5.0);
  mosaic.blockSize = 2.35;
  auto m = RoundTrip(mosaic);
  EXPECT_DOUBLE_EQ(m->blockSize, 2.35);
  // Only the text is rounded to one decimal; the record itself still holds 2.35 after the round
  // trip.
  EXPECT_EQ(Lines(*m), (std::vector<std::string>{"块大小 : 2.4 mm"}));

  PKCommandSettingsDataFilterSHD shd;
  EXPECT_EQ(shd.outputResolution, 600);
  EXPECT_EQ(shd.threshold, 127);
  shd.baseResolution = 600;
  shd.outputResolution = 1200;
  shd.threshold = 99;
  auto s = RoundTrip(shd);
  EXPECT_EQ(s->outputResolution, 1200);
  EXPECT_EQ(Lines(*s), (std::vector<std::string>{"基本分辨率 600 dpi", "分辨率 : 1200 dpi", "种类 : 阈值", "阈值 : 99"}));
  s->kind = 2;
  // The threshold value belongs to the threshold kind alone, so error diffusion describes itself
  // in three lines instead of four.
  EXPECT_EQ(Lines(*s), (std::vector<std::string>{"基本分辨率 600 dpi", "分辨率 : 1200 dpi", "种类 : 误差扩散"}));
  s->kind = 9;  // an unknown kind reads as threshold
  EXPECT_EQ(Lines(*s)[2], "种类 : 阈值");
}

// Millimetres become pixels as mm / 25.4 * dpi, brought to a whole number: 5 mm at 600 dpi is
// 118.1, so 118. At 72 dpi 0.1 mm is only 0.28 of a pixel and gives 0, which the command has to
// treat as nothing to do.
TEST(MosaicSHDRecords, CellSizeInWholePixelsAtTheBaseResolution) {
  EXPECT_EQ(PKCommandFilterMosaic::CellPixels(5.0, 600.0), 118);
  EXPECT_EQ(PKCommandFilterMosaic::CellPixels(0.1, 600.0), 2);
  EXPECT_EQ(PKCommandFilterMosaic::CellPixels(0.1, 72.0), 0);
}

// The dialogs answer from a script; the mosaic is recorded, not run.
class FilterDialogs : public PKCommandDialogHost {
public:
  int RunMosaicFilterDialog(double& mm) override {
    // The incoming value is noted before it is overwritten, so a test can tell what the dialog
    // opened with from what it answered. On any answer but IDOK the caller's value stays as it
    // was.
    mosaicOpened.push_back(mm);
    if (answer != IDOK) return answer;
    mm = mosaicResult;
    return IDOK;
  }
  int ApplyMosaicFilter(PKPageDocument* page, int pixels) override {
    applied.push_back(pixels);
    return page ? 1 : 0;
  }
  // Copies three fields back one by one and leaves baseResolution as the command passed it, so a
  // base resolution in shdResult has no effect.
  int RunSHDFilterDialog(PKSHDFilterDialogValues& values) override {
    shdOpened.push_back(values);
    if (answer != IDOK) return answer;
    values.resolution = shdResult.resolution;
    values.type = shdResult.type;
    values.threshold = shdResult.threshold;
    return IDOK;
  }
  std::vector<double> mosaicOpened;
  double mosaicResult = 5.0;
  std::vector<int> applied;
  std::vector<PKSHDFilterDialogValues> shdOpened;
  PKSHDFilterDialogValues shdResult;
  // Shared by both dialogs: setting it to IDCANCEL cancels whichever one opens next, until it is
  // set back.
  int answer = IDOK;
};

class MosaicSHDTest : public CommandRunTest<FilterDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    // These statics last for the whole process. Without the reset a test would open its dialogs
    // with values confirmed by an earlier one, and the result would depend on test order.
    PKCommandFilterMosaic::s_lastBlockSize = 5.0;
    PKCommandFilterSHD::s_lastResolution = 600;
    PKCommandFilterSHD::s_lastKind = 0;
    PKCommandFilterSHD::s_lastThreshold = 127;
  }
  // Makes a 600 dpi layer and puts it into the document. The view's layer array is synced after
  // the insertion so that the view knows the layer before a command runs.
  PKLayer* AddLayer(int depth, uint32_t type) {
    PKLayer* layer = page.doc->AddLayer(0, 0, depth, 600.0, "source", type, 1);
    page.doc->InsertLayer(layer, -1, 1);
    page.view.SyncLayerArray();
    return layer;
  }
  // Writes straight into the image under a lock held for the whole loop. The right and bottom
  // edges are excluded: the rectangle (10, 10, 60, 40) fills 50 x 30 = 1500 pixels.
  static void Fill2Bit(PKLayer* layer, const KxRect& rect, uint8_t code) {
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) {
        image->MoveCursor(x, y);
        image->Set2BitColor(code);
      }
  }
  std::string LastStepName() {
    PKUndoManager* undo = page.doc->GetUndoManager();
    // Items are indexed from 0, so the item at count - 1 is read. If none comes back the name is
    // empty and the comparison fails without dereferencing null.
    PKDoItem* item = undo->GetUndoItem(undo->GetUndoCount() - 1);
    return item ? Utf8(item->GetName()) : "";
  }
};

TEST_F(MosaicSHDTest, MosaicRunsWithTheConfirmedSizeAndRemembersIt) {
  dialogs.mosaicResult = 2.0;
  ASSERT_EQ(Run(kNumFilterMosaic), 1);
  ASSERT_EQ(dialogs.mosaicOpened.size(), 1u);
  EXPECT_DOUBLE_EQ(dialogs.mosaicOpened[0], 5.0);
  // 2 mm at 600 dpi is 47.2 pixels, so the filter gets 47.
  EXPECT_EQ(dialogs.applied, (std::vector<int>{47}));
  EXPECT_DOUBLE_EQ(PKCommandFilterMosaic::s_lastBlockSize, 2.0);
  // The next run opens with it; a cancel runs nothing and keeps it.
  dialogs.answer = IDCANCEL;
  EXPECT_EQ(Run(kNumFilterMosaic), 0);
  EXPECT_DOUBLE_EQ(dialogs.mosaicOpened[1], 2.0);
  EXPECT_EQ(dialogs.applied.size(), 1u);
  // A size that gives no whole pixel changes nothing.
  dialogs.answer = IDOK;
  // 0.01 mm at 600 dpi is 0.24 of a pixel, which comes to 0; the command must stop before it calls
  // the filter, although the dialog was confirmed.
  dialogs.mosaicResult = 0.01;
  EXPECT_EQ(Run(kNumFilterMosaic), 0);
  EXPECT_EQ(dialogs.applied.size(), 1u);
}

// Runs the whole command at an output resolution equal to the layer's own, so that each pixel can
// be compared at the same coordinates in source and result.
TEST_F(MosaicSHDTest, SHDOfATwoBitLayerKeepsBlackAndWhiteApartAndIsOneStep) {
  PKLayer* source = AddLayer(2, kLayerRasterV3);
  Fill2Bit(source, KxRect(10, 10, 60, 40), KxVOffscreen::cbBlack2Bit);
  Fill2Bit(source, KxRect(100, 10, 130, 40), KxVOffscreen::cbWhite2Bit);
  page.doc->BackupLayer(source);
  const int before = page.doc->GetActiveLayerArray()->GetCount();
  dialogs.shdResult = PKSHDFilterDialogValues{600, 600, 0, 127};
  ASSERT_EQ(Run(kNumFilterSHD), 1);
  ASSERT_EQ(dialogs.shdOpened.size(), 1u);
  EXPECT_EQ(dialogs.shdOpened[0].baseResolution, 600);
  PKLayerArray* array = page.doc->GetActiveLayerArray();
  ASSERT_GT(array->GetCount(), before);
  PKLayer* made = array->GetCurrentLayer();
  // The command leaves its new layer current, which is how the test gets hold of it.
  ASSERT_NE(made, source);
  EXPECT_EQ(made->GetTypeCode(), kLayerRasterV3);
  EXPECT_EQ(made->GetImage()->GetBitCount(), 2);
  EXPECT_EQ(made->GetImage()->GetWidth(), source->GetImage()->GetWidth());
  // Same resolution, solid areas: the inks come back where they were.
  for (auto [x, y, code] : {std::tuple{30, 20, KxVOffscreen::cbBlack2Bit}, {110, 20, KxVOffscreen::cbWhite2Bit},
                            {80, 20, KxVOffscreen::cbTransmit2Bit}, {10, 10, KxVOffscreen::cbBlack2Bit}})
    EXPECT_EQ(PixelValue(made, x, y), code) << x << "," << y;
  // The sampled points could miss a stray pixel elsewhere; equal totals over the whole layer rule
  // that out.
  EXPECT_EQ(CountSet(made), CountSet(source));
  // The source is untouched; one step named after the filter takes the layer away.
  EXPECT_EQ(PixelValue(source, 30, 20), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStepName(), "滤镜[SHD]");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(page.doc->GetActiveLayerArray()->GetCount(), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(page.doc->GetActiveLayerArray()->GetCount(), array->GetCount());
}

// Calls the conversion directly, without dialog or undo. The returned layer belongs to the caller,
// so each one is held in a unique_ptr.
TEST_F(MosaicSHDTest, SHDConvertsAtTheOutputResolutionOrLeavesAnEmptyLayerOfThatSize) {
  // An empty 2-bit layer: an empty layer of its size at the output resolution.
  PKLayer* empty = AddLayer(2, kLayerRasterV3);
  // 300 dpi out of a 600 dpi layer halves both sides.
  std::unique_ptr<PKLayer> half(PKCommandFilterSHD::ConvertLayer(page.doc.get(), empty, 300, 0, 127, nullptr));
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->GetImage()->GetWidth(), empty->GetImage()->GetWidth() / 2);
  EXPECT_EQ(half->GetImage()->GetHeight(), empty->GetImage()->GetHeight() / 2);
  EXPECT_EQ(CountSet(half.get()), 0);
  // Only white ink: white pixels.
  Fill2Bit(empty, KxRect(0, 0, 40, 40), KxVOffscreen::cbWhite2Bit);
  // The layer named empty now carries a white square. With no black at all in the source, the
  // square must still come out as white ink and the rest as transparent.
  std::unique_ptr<PKLayer> white(PKCommandFilterSHD::ConvertLayer(page.doc.get(), empty, 600, 1, 127, nullptr));
  EXPECT_EQ(PixelValue(white.get(), 20, 20), KxVOffscreen::cbWhite2Bit);
  EXPECT_EQ(PixelValue(white.get(), 60, 60), KxVOffscreen::cbTransmit2Bit);
  // A grey layer at twice the resolution: a dark square stays a square of ink.
  PKLayer* grey = AddLayer(8, kLayerRasterV3);
  {
    KxVOffscreen* image = grey->GetImage();
    // The lock lives only in this inner block, so it is released before the conversion reads the
    // image.
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 100; y < 200; ++y)
      for (int x = 100; x < 200; ++x) {
        image->MoveCursor(x, y);
        // Higher values mean more ink here: 220 is above the threshold of 127, and as a density it
        // is 220 / 255 = 0.86, inside the 0.80 to 0.92 allowed for dither and diffusion.
        image->Set8BitColor(220);
      }
  }
  // Threshold: all of the square's inside; dither and diffusion: its density.
  for (auto [kind, low, high] : {std::tuple{0, 1.0, 1.0}, {1, 0.80, 0.92}, {2, 0.80, 0.92}}) {
    std::unique_ptr<PKLayer> twice(PKCommandFilterSHD::ConvertLayer(page.doc.get(), grey, 1200, kind, 127, nullptr));
    EXPECT_EQ(twice->GetImage()->GetWidth(), grey->GetImage()->GetWidth() * 2) << kind;
    int inked = 0, outside = 0;
    // Doubling moves the square from 100..199 to 200..399. The sample of 160 x 160 = 25600 pixels
    // stays 20 pixels inside its edges, where an edge effect cannot disturb the count.
    for (int y = 220; y < 380; ++y)
      for (int x = 220; x < 380; ++x) inked += PixelValue(twice.get(), x, y) == KxVOffscreen::cbBlack2Bit;
    // Stops 20 pixels short of the square; ink of either colour here would mean that dither or
    // diffusion had spilled into blank paper.
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 180; ++x) outside += PixelValue(twice.get(), x, y) != KxVOffscreen::cbTransmit2Bit;
    EXPECT_GE(inked, int(low * 160 * 160)) << kind;
    EXPECT_LE(inked, int(high * 160 * 160)) << kind;
    EXPECT_EQ(outside, 0) << kind;
  }
}

class MosaicSHDActionTest : public MosaicSHDTest {
protected:
  // Takes host from the base fixture, which is constructed before this member and destroyed after
  // it.
  RecordingPalette recording{host, "shdactions", "shd"};
};

TEST_F(MosaicSHDActionTest, RecordedStepsReplayWithoutDialogsUnlessTheResolutionIsNotOffered) {
  PKLayer* source = AddLayer(2, kLayerRasterV3);
  Fill2Bit(source, KxRect(10, 10, 60, 40), KxVOffscreen::cbBlack2Bit);
  recording.Record(1);
  dialogs.shdResult = PKSHDFilterDialogValues{600, 300, 1, 127};
  ASSERT_EQ(Run(kNumFilterSHD), 1);
  // The SHD run left its own 300 dpi layer current, so the source is made current again before the
  // mosaic is recorded.
  page.doc->SetCurrentLayer(source);
  page.view.SyncLayerArray();
  dialogs.mosaicResult = 3.0;
  ASSERT_EQ(Run(kNumFilterMosaic), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 2);
  auto* shd = dynamic_cast<PKCommandSettingsDataFilterSHD*>(action->GetItem(0)->command->GetSettings());
  auto* mosaic = dynamic_cast<PKCommandSettingsDataFilterMosaic*>(action->GetItem(1)->command->GetSettings());
  // Both casts give null for a record of another type, so they are asserted before any field is
  // read.
  ASSERT_NE(shd, nullptr);
  ASSERT_NE(mosaic, nullptr);
  EXPECT_EQ(shd->outputResolution, 300);
  EXPECT_EQ(shd->kind, 1);
  EXPECT_EQ(shd->baseResolution, 600);
  EXPECT_DOUBLE_EQ(mosaic->blockSize, 3.0);

  // Played back: no dialog, the recorded values.
  const size_t shdAsked = dialogs.shdOpened.size(), mosaicAsked = dialogs.mosaicOpened.size();
  page.doc->SetCurrentLayer(source);
  page.view.SyncLayerArray();
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  EXPECT_EQ(dialogs.shdOpened.size(), shdAsked);
  EXPECT_EQ(dialogs.mosaicOpened.size(), mosaicAsked);
  // 3 mm is 70.9 pixels, so the size is rounded to the nearest, not cut off. The replayed SHD step
  // has just made a 300 dpi layer current, where 3 mm would be only 35 pixels: the cell size
  // follows the page's base resolution.
  EXPECT_EQ(dialogs.applied.back(), 71);  // 3 mm at 600 dpi
  EXPECT_EQ(page.doc->GetCurrentLayer()->GetImage()->GetResolution(), 300.0);

  // A resolution this page does not offer: the dialog opens with the last-used values.
  shd->outputResolution = 777;
  // 150 differs from the recorded 777 and from the 300 confirmed earlier, so finding it in the
  // dialog proves that the last-used value was taken.
  PKCommandFilterSHD::s_lastResolution = 150;
  page.doc->SetCurrentLayer(source);
  page.view.SyncLayerArray();
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  ASSERT_EQ(dialogs.shdOpened.size(), shdAsked + 1);
  EXPECT_EQ(dialogs.shdOpened.back().resolution, 150);
}

}  // namespace
