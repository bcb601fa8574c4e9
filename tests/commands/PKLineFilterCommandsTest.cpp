// The line edit (710) and line width (711) commands: their records (bytes
// and the lines under a step), the dialog each run opens and with what, the
// last run's values, recorded steps replayed on layers of the other kind, and
// the engine's step on the page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "KxArchiveMem.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerDump.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSetManager.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFilterLine.h"
#include "PKCommandSettingsDataFilterLine.h"
#include "PKVector.h"
#include "RecordTestSupport.h"
#include "RecordingPalette.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

template <class Record>
std::vector<uint8_t> Saved(Record& record) {
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  return BytesOf(saving);
}

template <class Record>
void ReadInto(Record& record, const std::vector<uint8_t>& bytes) {
  auto loading = Loading(bytes);
  record.Serialize(*loading);
}

}  // namespace

TEST(LineFilterRecords, StepLinesFollowTheKindAndTheChoices) {
  PKCommandSettingsDataFilterModifyLine edit;
  edit.joining = 0;
  EXPECT_EQ(Lines(edit), (std::vector<std::string>{"线平滑的强度 : 4 ", "把选区内作为对象"}));
  edit.joining = 1, edit.wholeLines = 1, edit.vectorJoinStrength = 9;
  EXPECT_EQ(Lines(edit), (std::vector<std::string>{"线平滑的强度 : 4 ", "连接线的强度 : 9", "把线全体作为对象"}));
  edit.vector = 0, edit.smoothing = 0, edit.referenceColor = 2, edit.drawColor = 1, edit.rasterJoinWidth = 0.25;
  EXPECT_EQ(Lines(edit), (std::vector<std::string>{"连接线的宽度 : 0.2 mm", "参照色 : 透明", "描画色 : 白"}));
  edit.drawColor = 7;  // not a colour: no name
  EXPECT_EQ(Lines(edit).back(), "描画色 : ");
  edit.joining = 0;
  EXPECT_EQ(edit.NeedsDialog(), 1);

  PKCommandSettingsDataFilterLineVolume width;
  EXPECT_EQ(Lines(width), (std::vector<std::string>{"线变粗修正方法 : 指定宽度使变粗", "变粗幅度 : 0.10 mm",
                                                    "把选区内作为对象"}));
  width.vector = 0, width.method = 4;
  EXPECT_EQ(Lines(width), (std::vector<std::string>{"线变粗修正方法 : 要一定的粗细", "线宽 : 0.5 mm"}));
  EXPECT_EQ(width.NeedsDialog(), 0);
}

TEST(LineFilterRecords, FieldsTravelInOrderAfterTheHeader) {
  PKCommandSettingsDataFilterLineVolume width;
  width.vector = 0, width.method = 1, width.thinWidth = 0.5, width.wholeLines = 1;
  const std::vector<uint8_t> bytes = Saved(width);
  // Header (version, length), then the section: vector, method, five doubles, whole lines.
  ASSERT_GE(bytes.size(), size_t(6 + 4 + 4 + 5 * 8 + 4));
  const std::vector<uint8_t> tail(bytes.end() - 4, bytes.end());
  EXPECT_EQ(tail, (std::vector<uint8_t>{0, 0, 0, 1}));
  PKCommandSettingsDataFilterLineVolume read;
  ReadInto(read, bytes);
  EXPECT_EQ(read.vector, 0);
  EXPECT_EQ(read.method, 1);
  EXPECT_DOUBLE_EQ(read.thinWidth, 0.5);
  EXPECT_DOUBLE_EQ(read.fixedWidth, 0.5);
  EXPECT_EQ(read.wholeLines, 1);

  PKCommandSettingsDataFilterModifyLine edit;
  edit.vector = 0, edit.rasterJoinWidth = 1.5, edit.drawColor = 2;
  PKCommandSettingsDataFilterModifyLine back;
  ReadInto(back, Saved(edit));
  EXPECT_EQ(back.vector, 0);
  EXPECT_DOUBLE_EQ(back.rasterJoinWidth, 1.5);
  EXPECT_EQ(back.drawColor, 2);
  EXPECT_EQ(back.referenceColor, 0);
}

namespace {

// Records every opening of the two dialogs; OK moves the scripted edit into
// the values.
class LineDialogs : public PKCommandDialogHost {
public:
  struct Opening {
    int vector, white;
    int32_t method, smoothing, joining, drawColor;
    double thickenWidth;
  };
  int RunModifyLineDialog(int vector, int white, PKCommandSettingsDataFilterModifyLine& s) override {
    opened.push_back({vector, white, -1, s.smoothing, s.joining, s.drawColor, 0.0});
    if (answer != IDOK) return answer;
    editLine(s);
    return IDOK;
  }
  int RunLineVolumeDialog(int vector, PKCommandSettingsDataFilterLineVolume& s) override {
    opened.push_back({vector, -1, s.method, -1, -1, -1, s.thickenWidth});
    if (answer != IDOK) return answer;
    editWidth(s);
    return IDOK;
  }
  std::vector<Opening> opened;
  std::function<void(PKCommandSettingsDataFilterModifyLine&)> editLine = [](auto&) {};
  std::function<void(PKCommandSettingsDataFilterLineVolume&)> editWidth = [](auto&) {};
  int answer = IDOK;
};

class LineCommandTest : public CommandRunTest<LineDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    PKCommandFilterModifyLine::LastUsed().CopyFrom(PKCommandSettingsDataFilterModifyLine());
    PKCommandFilterLineVolume::LastUsed().CopyFrom(PKCommandSettingsDataFilterLineVolume());
  }
  // A 2-bit layer with a short black line, made current.
  PKLayer* AddLines(CommandPage& on, uint32_t type = kLayerRasterV3) {
    PKLayer* layer = on.doc->AddLayer(0, 0, 2, 600.0, "lines", type, 1);
    on.doc->InsertLayer(layer, -1, 1);
    on.view.SyncLayerArray();
    on.doc->SetCurrentLayer(layer);
    if (type != kLayerVector) {
      KxVOffscreenAutoLock lock(layer->GetImage(), 1);
      for (int x = 100; x < 200; ++x) {
        layer->GetImage()->MoveCursor(x, 100);
        layer->GetImage()->Set2BitColor(3);
      }
    }
    on.doc->BackupLayer(layer);
    return layer;
  }
  PKServicesScope vectorEngine{pkServicesChanged(pkWireVectorEngine)};
};

}  // namespace

// From the menu the dialog always opens with the last run's values; cancel
// changes nothing, OK runs the engine as one step and becomes the last run.
TEST_F(LineCommandTest, MenuRunsOpenTheDialogWithTheLastRunAndCancelKeepsIt) {
  PKLayer* layer = AddLines(page);
  const long before = CountSet(layer);
  dialogs.answer = IDCANCEL;
  EXPECT_EQ(Run(kNumFilterLineValume), 0);
  ASSERT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(dialogs.opened[0].vector, 0);
  EXPECT_EQ(CountSet(layer), before);
  EXPECT_EQ(Steps(), 0);

  dialogs.answer = IDOK;
  dialogs.editWidth = [](PKCommandSettingsDataFilterLineVolume& s) { s.thickenWidth = 0.2; };
  EXPECT_EQ(Run(kNumFilterLineValume), 1);
  EXPECT_EQ(Steps(), 1);
  EXPECT_GT(CountSet(layer), before * 5);  // 0.2 mm: about 5 pixels on each side
  EXPECT_DOUBLE_EQ(PKCommandFilterLineVolume::LastUsed().thickenWidth, 0.2);
  dialogs.editWidth = [](auto&) {};
  Run(kNumFilterLineValume);
  EXPECT_DOUBLE_EQ(dialogs.opened.back().thickenWidth, 0.2);

  // Line edit on a raster layer without white: the raster form, white not allowed.
  dialogs.answer = IDCANCEL;
  EXPECT_EQ(Run(kNumFilterModifyLine), 0);
  EXPECT_EQ(dialogs.opened.back().vector, 0);
  EXPECT_EQ(dialogs.opened.back().white, 1);  // a 2-bit layer draws white
}

// Steps recorded on a vector layer replay on a raster layer: line edit opens
// the raster dialog with the last run's values; line width with method 0 runs
// without a dialog, method 2 asks; each replay becomes the last run.
TEST_F(LineCommandTest, StepsReplayedOnTheOtherKindOfLayerAskOnlyWhenTheyDoNotFit) {
  RecordingPalette recording{host, "lineactions", "lines"};
  AddLines(page, kLayerVector);
  recording.Record(1);
  dialogs.editLine = [](PKCommandSettingsDataFilterModifyLine& s) { s.smoothing = 0, s.vectorJoinStrength = 11; };
  Run(kNumFilterModifyLine);
  dialogs.editWidth = [](PKCommandSettingsDataFilterLineVolume& s) { s.method = 2; };
  Run(kNumFilterLineValume);
  dialogs.editWidth = [](PKCommandSettingsDataFilterLineVolume& s) { s.method = 0, s.thickenWidth = 0.15; };
  Run(kNumFilterLineValume);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 3);
  auto* edit = dynamic_cast<PKCommandSettingsDataFilterModifyLine*>(action->GetItem(0)->command->GetSettings());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->vector, 1);
  EXPECT_EQ(edit->vectorJoinStrength, 11);

  PKLayer* raster = AddLines(page);
  const long before = CountSet(raster);
  PKCommandFilterModifyLine::LastUsed().drawColor = 2;
  PKCommandFilterModifyLine::LastUsed().joining = 0;
  dialogs.opened.clear();
  dialogs.answer = IDOK;
  dialogs.editLine = [](auto&) {};
  dialogs.editWidth = [](auto&) {};
  // Smoothing a one-pixel line changes nothing: the step answers 0 and the
  // player asks whether to go on.
  alerts.answers.push_back(IDYES);
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  EXPECT_EQ(LastAlert(), "现在「图像补正:线编辑」不能实行。继续执行吗？");
  ASSERT_EQ(dialogs.opened.size(), 2u);  // line edit and the ratio step; thickening ran alone
  EXPECT_EQ(dialogs.opened[0].vector, 0);
  EXPECT_EQ(dialogs.opened[0].drawColor, 2);  // the last run's, not the vector step's
  EXPECT_EQ(dialogs.opened[0].joining, 0);
  EXPECT_EQ(dialogs.opened[1].vector, 0);
  EXPECT_EQ(dialogs.opened[1].method, 0);  // the ratio does not fit: the last run's method
  EXPECT_GT(CountSet(raster), before);
  EXPECT_DOUBLE_EQ(PKCommandFilterLineVolume::LastUsed().thickenWidth, 0.15);
  EXPECT_EQ(PKCommandFilterLineVolume::LastUsed().vector, 0);
}

// A step with its dialog flag opens with its own values; its cancel stops
// the play; editing its settings keeps the record's kind.
TEST_F(LineCommandTest, AStepWithItsDialogFlagOpensWithTheRecordAndEditingKeepsItsKind) {
  RecordingPalette recording{host, "lineflag", "lines"};
  AddLines(page);
  recording.Record(1);
  dialogs.editWidth = [](PKCommandSettingsDataFilterLineVolume& s) { s.method = 1, s.thickenWidth = 0.3; };
  Run(kNumFilterLineValume);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 1);
  PKCommandBase* step = action->GetItem(0)->command;
  step->SetDialogFlag(1);
  PKCommandFilterLineVolume::LastUsed().method = 0;
  dialogs.answer = IDCANCEL;
  const int steps = Steps();
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  EXPECT_EQ(dialogs.opened.back().method, 1);
  EXPECT_DOUBLE_EQ(dialogs.opened.back().thickenWidth, 0.3);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(PKCommandFilterLineVolume::LastUsed().method, 0);  // a cancel is no run

  dialogs.answer = IDOK;
  dialogs.editWidth = [](PKCommandSettingsDataFilterLineVolume& s) { s.thinWidth = 0.4; };
  EXPECT_EQ(step->EditSettings(), IDOK);
  EXPECT_EQ(dialogs.opened.back().vector, 0);
  auto* record = dynamic_cast<PKCommandSettingsDataFilterLineVolume*>(step->GetSettings());
  EXPECT_DOUBLE_EQ(record->thinWidth, 0.4);
  EXPECT_EQ(record->vector, 0);
}

// Filter > line width on a vector layer: a level line with one width sample
// a piece, thickened, shows on the layer just as the whole layer drawn again
// shows it (no stale or missing pixels along the line, none at the origin).
TEST_F(LineCommandTest, AWiderVectorLineIsDrawnAgainAllAlongItself) {
  PKLayer* layer = AddLines(page, kLayerVector);
  auto* vector = dynamic_cast<PKVector*>(layer->GetVectorData());
  ASSERT_NE(vector, nullptr);
  _VSTROKEHEADER header{};
  header.drawFlags = 1;
  header.color = 0xFF000000u;
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = 16.0f;
  const _VVPRESSURE pressures[2] = {{1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
  const _VCURVE pieces[2] = {{2000, 3000, 3000, 3000, 4000, 3000, 2000, 0, 1, 0},
                             {4000, 3000, 5000, 3000, 6000, 3000, 2000, 1, 1, 0}};
  vector->DataBase().AddStroke(pieces, 2, pressures, 2, header);
  KxVOffscreen* image = layer->GetImage();
  auto drawAll = [&] { vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), image->GetRect(), nullptr, 1, true)); };
  drawAll();
  const long thin = CountSet(layer);
  ASSERT_GT(thin, 0);
  page.doc->BackupLayer(layer);
  dialogs.editWidth = [](PKCommandSettingsDataFilterLineVolume& s) { s.method = 0, s.thickenWidth = 0.3; };
  ASSERT_EQ(Run(kNumFilterLineValume), 1);
  const std::string shown = Pixels(layer);
  EXPECT_GT(CountSet(layer), thin * 2);
  drawAll();
  EXPECT_EQ(shown, Pixels(layer)) << "the layer shows another line than its strokes";
}
