// The tone filter commands on a grey layer: their records (bytes, step
// lines, damaged counts), the operations with undo (one step named after the
// filter, undo back to the exact pixels, a preview not applied twice), the
// dialog decision and the values remembered between runs, and recorded steps
// replayed without their dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerDump.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSetManager.h"
#include "PKCommandFilterTone.h"
#include "PKCommandSettingsData2DRX.h"
#include "PKCommandSettingsDataFilterTone.h"
#include "PKDoItem.h"
#include "PKCurrentLayerFilters.h"
#include "PKUndoManager.h"
#include "RecordTestSupport.h"
#include "RecordingPalette.h"
#include "kxErrorCodes.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// ---- Records -----------------------------------------------------------------

TEST(ToneFilterRecords, FieldsRoundTripAndDescribeTheirStep) {
  PKCommandSettingsDataFilterContrast contrast;
  contrast.brightness = 10;
  contrast.contrast = -20;
  auto c = RoundTrip(contrast);
  EXPECT_EQ(c->brightness, 10);
  EXPECT_EQ(c->contrast, -20);
  EXPECT_EQ(Lines(*c), (std::vector<std::string>{"亮度 : 10", "对比度 : -20"}));

  PKCommandSettingsDataFilterLevel level;
  level.inputBlack = 10.7;
  level.inputWhite = 200.2;
  level.outputLow = 5;
  level.outputHigh = 250;
  level.sliderState = 130;
  level.outputSlider[1] = 7;
  auto l = RoundTrip(level);
  EXPECT_EQ(l->sliderState, 130);
  EXPECT_EQ(l->outputSlider[1], 7);
  EXPECT_EQ(Lines(*l), (std::vector<std::string>{"输入 : 10, 200", "输出 : 250, 5"}));

  // Kind, threshold and white transparent -> lines.
  struct Case {
    int kind, threshold, white;
    std::vector<std::string> lines;
  } cases[] = {
      {0, 99, 0, {"种类 : 阈值", "阈值 : 99"}},
      {0, 99, 1, {"种类 : 阈值", "阈值 : 99", "白色透明"}},
      {1, 99, 0, {"种类 : 虚拟阶调"}},
      {2, 99, 1, {"种类 : 误差扩散", "白色透明"}},
  };
  for (const Case& k : cases) {
    PKCommandSettingsDataFilterThreshold threshold;
    threshold.kind = k.kind;
    threshold.threshold = k.threshold;
    threshold.whiteTransparent = k.white;
    auto t = RoundTrip(threshold);
    EXPECT_EQ(t->threshold, 99);
    EXPECT_EQ(Lines(*t), k.lines) << k.kind;
  }

  PKCommandSettingsDataFilterPosterize posterize;
  posterize.levelCount = 7;
  EXPECT_EQ(Lines(*RoundTrip(posterize)), (std::vector<std::string>{"阶调化数 : 7"}));
}

TEST(ToneFilterRecords, CurveWritesOnlyItsPointsAndRefusesACountBeyondItsRoom) {
  PKCommandSettingsDataFilterToneCurve curve;
  EXPECT_EQ(curve.table[37], 37);  // identity at first
  curve.pointCount = 2;
  curve.points[0] = {0, 10};
  curve.points[1] = {255, 200};
  curve.points[5] = {9, 9};  // beyond the count: not written
  curve.table[0] = 10;
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  curve.Serialize(saving);
  Bytes bytes = BytesOf(saving);
  auto read = std::make_unique<PKCommandSettingsDataFilterToneCurve>();
  read->Serialize(*Loading(bytes));
  EXPECT_EQ(read->pointCount, 2);
  EXPECT_EQ(read->points[1].y, 200);
  EXPECT_EQ(read->points[5].x, 0);
  EXPECT_EQ(read->table[0], 10);
  EXPECT_EQ(read->table[255], 255);
  EXPECT_EQ(Lines(*read), (std::vector<std::string>{"..."}));

  // The count sits after the 2-byte version, the 4-byte length and the
  // section's length word; 40 points cannot be held.
  ASSERT_GT(bytes.size(), 14u);
  Bytes damaged = bytes;
  damaged[10] = 0, damaged[11] = 0, damaged[12] = 0, damaged[13] = 40;
  PKCommandSettingsDataFilterToneCurve refused;
  try {
    refused.Serialize(*Loading(damaged));
    ADD_FAILURE() << "a count of 40 was read";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), KXERR_FILE_FORMAT);
  }
}

TEST(ToneFilterRecords, ConversionRecordStoresElevenListEntriesAndReadsOlderRecords) {
  PKCommandSettingsData2DRX record;
  record.info.DensityCount = 15;
  for (int i = 0; i < 15; ++i) record.info.Density[i] = 100 + i;
  record.info.ToneCount = 0;
  record.info.FakeCount = -3;
  record.info.ResolutionIndex = 4;
  record.info.LinkGradation = 1;
  record.info.Resolution = 600.0;
  record.info.LayersType = 4;
  auto read = std::make_unique<PKCommandSettingsData2DRX>();
  read->info.Density[12] = 77;  // beyond the stored entries: kept
  {
    KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
    record.Serialize(saving);
    read->Serialize(*Loading(BytesOf(saving)));
  }
  EXPECT_EQ(read->info.DensityCount, 15);
  EXPECT_EQ(read->info.Density[10], 110);
  EXPECT_EQ(read->info.Density[11], 0);
  EXPECT_EQ(read->info.Density[12], 77);
  EXPECT_EQ(read->info.ResolutionIndex, 4);
  EXPECT_EQ(read->info.LinkGradation, 1);
  EXPECT_EQ(Lines(*read), (std::vector<std::string>{"分辨率 : 600 dpi", "输出属性 : 正稿用途", "阴影 : 多层网纸"}));

  // Layers type -> line count.
  for (auto [type, count] : {std::pair{0u, 2}, {1u, 3}, {2u, 2}, {3u, 3}, {4u, 3}, {5u, 0}}) {
    read->info.LayersType = type;
    EXPECT_EQ(read->GetLineCount(), count) << type;
  }

  // An older record ends after the fake values: the last two fields keep their defaults.
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  Bytes bytes = BytesOf(saving);
  bytes.resize(bytes.size() - 8);
  const auto patch = [&](size_t at, uint32_t by) {
    uint32_t v = (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
                 bytes[at + 3];
    v -= by;
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (24 - 8 * i));
  };
  patch(2, 8);  // the record's length word
  // The conversion section's length word: the last section starts after
  // everything the import record wrote.
  PKCommandSettingsDataImport base;
  KxArchiveMem baseSaving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  base.Serialize(baseSaving);
  patch(BytesOf(baseSaving).size(), 8);
  PKCommandSettingsData2DRX older;
  older.info.ResolutionIndex = -1;
  older.info.LinkGradation = 5;
  older.Serialize(*Loading(bytes));
  EXPECT_EQ(older.info.DensityCount, 15);
  EXPECT_EQ(older.info.ResolutionIndex, -1);
  EXPECT_EQ(older.info.LinkGradation, 5);
}

// ---- A page with a grey layer ---------------------------------------------------

// Records the dialog's openings; on OK it behaves as the program's dialog
// does without preview: the scripted values are applied as one undo step.
class ToneDialogs : public PKCommandDialogHost {
public:
  int RunToneFilterDialog(PKToneFilterDialogValues& values, int settingsOnly) override {
    opened.push_back(values);
    settingsOnlyRuns.push_back(settingsOnly);
    if (answer != IDOK) return answer;
    edit(values);
    if (!settingsOnly && page) {
      switch (values.kind) {
        case PKToneFilterDialogValues::kContrast:
          ApplyToneTableWithUndo(page, values.block, 0, kToneNameContrast);
          break;
        case PKToneFilterDialogValues::kThreshold:
          ApplyThresholdWithUndo(page, values.thresholdType, values.threshold, 0);
          break;
        case PKToneFilterDialogValues::kPosterize:
          ApplyPosterizeWithUndo(page, values.levelCount, 0);
          break;
        default:
          break;
      }
    }
    return IDOK;
  }
  std::vector<PKToneFilterDialogValues> opened;
  std::vector<int> settingsOnlyRuns;
  std::function<void(PKToneFilterDialogValues&)> edit = [](PKToneFilterDialogValues&) {};
  PKPageDocument* page = nullptr;
  int answer = IDOK;
};

class ToneFilterTest : public CommandRunTest<ToneDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    PKToneFilterLastRun::threshold.thresholdType = 0;
    PKToneFilterLastRun::threshold.threshold = 127;
    PKToneFilterLastRun::threshold.whiteTransparent = 0;
    PKToneFilterLastRun::posterize.levelCount = 2;
    grey = AddGreyLayer(page);
    dialogs.page = page.doc.get();
  }
  // A grey layer whose first row holds the densities 0..255 from the left
  // and whose second row holds 200 everywhere.
  static PKLayer* AddGreyLayer(CommandPage& on) {
    PKLayer* layer = on.doc->AddLayer(0, 0, 8, 600.0, "grey", kLayerRasterV3, 1);
    on.doc->InsertLayer(layer, -1, 1);
    on.view.SyncLayerArray();
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    for (int x = 0; x < 256; ++x) {
      image->MoveCursor(x, 0);
      image->Set8BitColor(uint8_t(x));
      image->MoveCursor(x, 1);
      image->Set8BitColor(200);
    }
    on.doc->BackupLayer(layer);
    return layer;
  }
  std::vector<int> Row(PKLayer* layer, int y) {
    std::vector<int> out;
    for (int x = 0; x < 256; ++x) out.push_back(PixelValue(layer, x, y));
    return out;
  }
  std::string LastStepName() {
    PKUndoManager* undo = page.doc->GetUndoManager();
    PKDoItem* item = undo->GetUndoItem(undo->GetUndoCount() - 1);
    return item ? Utf8(item->GetName()) : "";
  }
  PKLayer* grey = nullptr;
};

TEST_F(ToneFilterTest, PosterizeIsOneNamedStepAndUndoGivesTheExactPixelsBack) {
  const auto before = Row(grey, 0);
  ASSERT_EQ(ApplyPosterizeWithUndo(page.doc.get(), 4, 0), 1);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStepName(), "滤镜[阶调化]");
  // Four levels: 0..64 -> 0, 65..128 -> 85, 129..192 -> 170, 193..255 -> 255.
  for (auto [x, v] : {std::pair{0, 0}, {64, 0}, {65, 85}, {128, 85}, {129, 170}, {192, 170}, {193, 255}, {255, 255}})
    EXPECT_EQ(PixelValue(grey, x, 0), v) << x;
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Row(grey, 0), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(PixelValue(grey, 100, 0), 85);
}

TEST_F(ToneFilterTest, TheSelectionNarrowsTheFilter) {
  page.Select(KxRect(0, 0, 100, 1600));
  ASSERT_EQ(ApplyPosterizeWithUndo(page.doc.get(), 4, 0), 1);
  EXPECT_EQ(PixelValue(grey, 80, 0), 85);    // inside: posterized
  EXPECT_EQ(PixelValue(grey, 150, 0), 150);  // outside: as it was
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(PixelValue(grey, 80, 0), 80);
}

TEST_F(ToneFilterTest, PreviewsStartFromTheBackupAndAnAppliedPreviewIsNotAppliedTwice) {
  _ADJUSTPARAM block;
  PKPixelFilter::MakeIdentityTable(block.curve);
  block.brightness = 50;  // density d -> d - 50, never below 0
  ApplyToneTableToCurrentLayer(page.doc.get(), block);
  ApplyToneTableToCurrentLayer(page.doc.get(), block);  // a second preview starts from the backup again
  EXPECT_EQ(PixelValue(grey, 200, 0), 150);
  EXPECT_EQ(PixelValue(grey, 30, 0), 0);
  ASSERT_EQ(ApplyToneTableWithUndo(page.doc.get(), block, 1, kToneNameContrast), 1);
  EXPECT_EQ(PixelValue(grey, 200, 0), 150);
  EXPECT_EQ(LastStepName(), "滤镜[亮度/对比度]");
  // The backup follows the applied step, so the next filter starts from it.
  ApplyPosterizeToCurrentLayer(page.doc.get(), 2);
  EXPECT_EQ(PixelValue(grey, 179, 0), 255);  // 179 - 50 = 129: above the middle
  EXPECT_EQ(PixelValue(grey, 178, 0), 0);
  RestoreCurrentLayerFromBackup(page.doc.get());
  EXPECT_EQ(PixelValue(grey, 200, 0), 150);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(PixelValue(grey, 200, 0), 200);
}

TEST_F(ToneFilterTest, ThresholdAboveTheTableAndLevelCountsOutsideTheirRangeAreClamped) {
  // Threshold 300 counts as 255: every density becomes no ink.
  ASSERT_EQ(ApplyThresholdWithUndo(page.doc.get(), 0, 300, 0), 1);
  EXPECT_EQ(Row(grey, 0), std::vector<int>(256, 0));
  EXPECT_EQ(LastStepName(), "滤镜[2值化]");
  ASSERT_EQ(page.doc->Undo(), 1);
  // Threshold 127: 0..127 no ink, 128..255 full ink.
  ApplyThresholdToCurrentLayer(page.doc.get(), 0, 127);
  EXPECT_EQ(PixelValue(grey, 127, 0), 0);
  EXPECT_EQ(PixelValue(grey, 128, 0), 255);
  // Posterize 1 -> 2 levels; 30 -> 20 levels.
  ApplyPosterizeToCurrentLayer(page.doc.get(), 1);
  EXPECT_EQ(PixelValue(grey, 128, 0), 0);
  EXPECT_EQ(PixelValue(grey, 129, 0), 255);
  ApplyPosterizeToCurrentLayer(page.doc.get(), 30);
  std::set<int> levels;
  for (int v : Row(grey, 0)) levels.insert(v);
  EXPECT_EQ(levels.size(), 20u);
  // An unknown kind changes nothing; without a page nothing happens.
  RestoreCurrentLayerFromBackup(page.doc.get());
  ApplyThresholdToCurrentLayer(page.doc.get(), 3, 10);
  EXPECT_EQ(PixelValue(grey, 100, 0), 100);
  EXPECT_EQ(ApplyPosterizeWithUndo(nullptr, 4, 0), 0);
}

TEST_F(ToneFilterTest, MenuRunsOpenTheDialogAndRememberOnlyWhatWasConfirmed) {
  dialogs.edit = [](PKToneFilterDialogValues& v) {
    v.threshold = 90;
    v.thresholdType = 0;
  };
  ASSERT_EQ(Run(kNumFilterThreshold), 1);
  ASSERT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(dialogs.opened[0].threshold, 127);
  EXPECT_EQ(dialogs.settingsOnlyRuns[0], 0);
  EXPECT_EQ(PKToneFilterLastRun::threshold.threshold, 90);
  EXPECT_EQ(PixelValue(grey, 91, 0), 255);
  EXPECT_EQ(Steps(), 1);

  // The second run opens with the first one's values; a cancel keeps them.
  dialogs.answer = IDCANCEL;
  dialogs.edit = [](PKToneFilterDialogValues& v) { v.threshold = 10; };
  EXPECT_EQ(Run(kNumFilterThreshold), 0);
  EXPECT_EQ(dialogs.opened[1].threshold, 90);
  EXPECT_EQ(PKToneFilterLastRun::threshold.threshold, 90);
  EXPECT_EQ(Steps(), 1);

  // Brightness and contrast always open at 0 with an identity curve.
  EXPECT_EQ(Run(kNumFilterContrast), 0);
  EXPECT_EQ(dialogs.opened.back().block.brightness, 0);
  EXPECT_EQ(dialogs.opened.back().block.curve[77], 77);
  EXPECT_EQ(dialogs.opened.back().kind, PKToneFilterDialogValues::kContrast);
}

class ToneFilterActionTest : public ToneFilterTest {
protected:
  RecordingPalette recording{host, "toneactions", "tones"};
};

TEST_F(ToneFilterActionTest, RecordedStepsReplayWithoutTheirDialogsToTheSamePixels) {
  recording.Record(1);
  dialogs.edit = [](PKToneFilterDialogValues& v) {
    v.block.brightness = -30;  // darker
    v.block.contrast = 20;
  };
  ASSERT_EQ(Run(kNumFilterContrast), 1);
  dialogs.edit = [](PKToneFilterDialogValues& v) { v.levelCount = 3; };
  ASSERT_EQ(Run(kNumFilterPosterize), 1);
  dialogs.edit = [](PKToneFilterDialogValues& v) { v.threshold = 90; };
  ASSERT_EQ(Run(kNumFilterThreshold), 1);
  recording.Record(0);
  const auto recorded = Row(grey, 0);
  EXPECT_NE(recorded, Row(grey, 1));
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 3);
  auto* posterize = dynamic_cast<PKCommandSettingsDataFilterPosterize*>(action->GetItem(1)->command->GetSettings());
  ASSERT_NE(posterize, nullptr);
  EXPECT_EQ(posterize->levelCount, 3);
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());

  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  page.window.reset();
  {
    CommandPage fresh;
    fresh.Show();
    PKLayer* other = AddGreyLayer(fresh);
    const size_t asked = dialogs.opened.size();
    PKToneFilterLastRun::posterize.levelCount = 8;
    PKToneFilterLastRun::threshold.threshold = 200;  // the step's 90 must win
    player->Select(0, -1);
    player->PlayActions();
    EXPECT_EQ(dialogs.opened.size(), asked);  // no dialog
    EXPECT_EQ(Row(other, 0), recorded);
    EXPECT_EQ(fresh.doc->GetUndoManager()->GetUndoCount(), 3);
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i)
      if (PKDoItem* item = fresh.doc->GetUndoManager()->GetUndoItem(i)) names.insert(Utf8(item->GetName()));
    EXPECT_EQ(names, (std::set<std::string>{"滤镜[亮度/对比度]", "滤镜[阶调化]", "滤镜[2值化]"}));
    // The replay leaves the remembered values alone.
    EXPECT_EQ(PKToneFilterLastRun::posterize.levelCount, 8);
  }
  recording.Restore();
}

TEST_F(ToneFilterActionTest, StepWithItsDialogFlagOpensWithTheRecordAndItsCancelStopsThePlay) {
  recording.Record(1);
  dialogs.edit = [](PKToneFilterDialogValues& v) { v.levelCount = 5; };
  ASSERT_EQ(Run(kNumFilterPosterize), 1);
  ASSERT_EQ(Run(kNumFilterPosterize), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 2);
  action->GetItem(0)->command->SetDialogFlag(1);
  const int steps = Steps();
  dialogs.answer = IDCANCEL;
  PKToneFilterLastRun::posterize.levelCount = 9;
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  EXPECT_EQ(dialogs.opened.back().levelCount, 5);  // the record's, not the remembered 9
  EXPECT_EQ(Steps(), steps);  // the second step never ran

  // Editing a step's settings runs a settings-only dialog seeded from the record.
  dialogs.answer = IDOK;
  dialogs.edit = [](PKToneFilterDialogValues& v) { v.levelCount = 6; };
  EXPECT_EQ(action->GetItem(1)->command->EditSettings(), IDOK);
  EXPECT_EQ(dialogs.settingsOnlyRuns.back(), 1);
  EXPECT_EQ(dialogs.opened.back().levelCount, 5);
  EXPECT_EQ(dynamic_cast<PKCommandSettingsDataFilterPosterize*>(action->GetItem(1)->command->GetSettings())->levelCount,
            6);
  EXPECT_EQ(Steps(), steps);
}

}  // namespace
