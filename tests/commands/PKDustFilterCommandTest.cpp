// The dust filter command: its record (bytes and step lines), the size in
// pixels, the operation with undo on 1- and 8-bit layers (one named step,
// undo back to the exact pixels, a preview not applied twice), the values
// remembered between runs, and recorded steps replayed without the dialog,
// or with it (from the remembered values) when their colours do not suit the layer.
#include <gtest/gtest.h>

#include <cmath>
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
#include "PKCommandFilterDust.h"
#include "PKCommandSettingsDataFilterDust.h"
#include "PKDoItem.h"
#include "PKCurrentLayerFilters.h"
#include "PKServices.h"
#include "PKUndoManager.h"
#include "PKVector.h"
#include "RecordingPalette.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

constexpr uint8_t kBlack = 3, kWhite = 2, kClear = 0;

std::string Utf8(const KxString& s) { return pkAnsiToUtf8(s.GetStr()); }

TEST(DustFilterRecord, FieldsRoundTripAndDescribeTheStep) {
  PKCommandSettingsDataFilterDust record;
  EXPECT_EQ(record.size, 0.0);
  EXPECT_EQ(record.dustColour, kBlack);
  EXPECT_EQ(record.drawColour, kClear);
  record.size = 0.35;
  record.dustColour = kWhite;
  record.drawColour = kBlack;
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  PKCommandSettingsDataFilterDust read;
  read.Serialize(*Loading(BytesOf(saving)));
  EXPECT_EQ(read.size, 0.35);
  EXPECT_EQ(read.dustColour, kWhite);
  EXPECT_EQ(read.drawColour, kBlack);
  std::vector<std::string> lines;
  for (int i = 0; i < read.GetLineCount(); ++i) {
    KxString line;
    read.Describe(line, i);
    lines.push_back(Utf8(line));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"尺寸 : 0.3 mm", "杂点颜色 : 白", "描画色 : 黑"}));
  read.drawColour = kClear;
  KxString line;
  read.Describe(line, 2);
  EXPECT_EQ(Utf8(line), "描画色 : 透明");
}

TEST(DustFilterRecord, SizeInPixelsRoundsHalvesAwayFromZero) {
  EXPECT_EQ(DustSizeInPixels(0.1, 600), 2);  // 2.36
  EXPECT_EQ(DustSizeInPixels(0.2, 600), 5);  // 4.72
  EXPECT_EQ(DustSizeInPixels(0.127, 600), 3);  // 3.0000...
  EXPECT_EQ(DustSizeInPixels(0.0, 600), 0);
}

// ---- A page with a drawing layer ----------------------------------------------

// On OK the scripted values are applied as one undo step, as the program's
// dialog does without preview.
class DustDialogs : public PKCommandDialogHost {
public:
  int RunDustFilterDialog(PKDustFilterDialogValues& values, int settingsOnly) override {
    opened.push_back(values);
    settingsOnlyRuns.push_back(settingsOnly);
    if (answer != IDOK) return answer;
    values.size = result.size;
    values.dustColour = result.dustColour;
    values.drawColour = result.drawColour;
    values.preview = result.preview;
    if (!settingsOnly && page) ApplyDustFilterWithUndo(page, values.size, values.dustColour, values.drawColour, 0);
    return IDOK;
  }
  std::vector<PKDustFilterDialogValues> opened;
  std::vector<int> settingsOnlyRuns;
  PKDustFilterDialogValues result;
  PKPageDocument* page = nullptr;
  int answer = IDOK;
};

class DustFilterTest : public CommandRunTest<DustDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    PKCommandFilterDust::s_lastSize = 0.0;
    PKCommandFilterDust::s_lastDustColour = kBlack;
    PKCommandFilterDust::s_lastDrawColour = kClear;
    PKCommandFilterDust::s_lastPreview = 0;
    dialogs.page = page.doc.get();
    dialogs.result.size = 0.2;  // 5 pixels at 600 dpi
  }
  // A layer of the depth with ink of value ink: a 1 x 1 and a 2 x 2 speck
  // (dust at 0.2 mm) and a bar of 6 pixels (no dust).
  PKLayer* AddSpeckLayer(CommandPage& on, int depth, int ink) {
    PKLayer* layer = on.doc->AddLayer(0, 0, depth, 600.0, "specks", kLayerRasterV3, 1);
    on.doc->InsertLayer(layer, -1, 1);
    on.view.SyncLayerArray();
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    auto put = [&](int x, int y) {
      image->MoveCursor(x, y);
      if (depth == 1) image->Set1BitColor(uint8_t(ink));
      else image->Set8BitColor(uint8_t(ink));
    };
    put(10, 10);
    for (int y : {20, 21})
      for (int x : {20, 21}) put(x, y);
    for (int x = 30; x < 36; ++x) put(x, 40);
    on.doc->BackupLayer(layer);
    return layer;
  }
  std::vector<int> Probe(PKLayer* layer) {
    return {PixelValue(layer, 10, 10), PixelValue(layer, 21, 21), PixelValue(layer, 32, 40)};
  }
  std::string LastStepName() {
    PKUndoManager* undo = page.doc->GetUndoManager();
    PKDoItem* item = undo->GetUndoItem(undo->GetUndoCount() - 1);
    return item ? Utf8(item->GetName()) : "";
  }
};

TEST_F(DustFilterTest, OneNamedStepOnOneAndEightBitLayersAndUndoGivesThePixelsBack) {
  for (int depth : {1, 8}) {
    SCOPED_TRACE(depth);
    const int ink = depth == 1 ? 1 : 200;
    PKLayer* layer = AddSpeckLayer(page, depth, ink);
    const int steps = Steps();
    ASSERT_EQ(ApplyDustFilterWithUndo(page.doc.get(), 0.2, kBlack, kClear, 0), 1);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastStepName(), "滤镜[去除杂点]");
    EXPECT_EQ(Probe(layer), (std::vector<int>{0, 0, ink}));
    ASSERT_EQ(page.doc->Undo(), 1);
    EXPECT_EQ(Probe(layer), (std::vector<int>{ink, ink, ink}));
    ASSERT_EQ(page.doc->Redo(), 1);
    EXPECT_EQ(Probe(layer), (std::vector<int>{0, 0, ink}));
  }
}

TEST_F(DustFilterTest, PreviewsStartFromTheBackupAndAnAppliedPreviewIsNotAppliedTwice) {
  PKLayer* layer = AddSpeckLayer(page, 1, 1);
  RunDustFilterOnCurrentLayer(page.doc.get(), 0.1, kBlack, kClear);  // 2 pixels: nothing is dust
  EXPECT_EQ(Probe(layer), (std::vector<int>{1, 1, 1}));
  RunDustFilterOnCurrentLayer(page.doc.get(), 0.12, kBlack, kClear);  // 3 pixels: the 2 x 2 speck stays
  EXPECT_EQ(Probe(layer), (std::vector<int>{0, 1, 1}));
  RunDustFilterOnCurrentLayer(page.doc.get(), 0.2, kBlack, kClear);
  EXPECT_EQ(Probe(layer), (std::vector<int>{0, 0, 1}));
  RunDustFilterOnCurrentLayer(page.doc.get(), 0.1, kBlack, kClear);  // from the backup again
  EXPECT_EQ(Probe(layer), (std::vector<int>{1, 1, 1}));
  RunDustFilterOnCurrentLayer(page.doc.get(), 0.2, kBlack, kClear);
  ASSERT_EQ(ApplyDustFilterWithUndo(page.doc.get(), 0.2, kBlack, kClear, 1), 1);
  EXPECT_EQ(Probe(layer), (std::vector<int>{0, 0, 1}));
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Probe(layer), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(ApplyDustFilterWithUndo(nullptr, 0.2, kBlack, kClear, 0), 0);
}

TEST_F(DustFilterTest, MenuRunsOpenTheDialogAndRememberOnlyWhatWasConfirmed) {
  PKLayer* layer = AddSpeckLayer(page, 1, 1);
  ASSERT_EQ(Run(kNumFilterDust), 1);
  ASSERT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(dialogs.opened[0].size, 0.0);
  EXPECT_EQ(dialogs.opened[0].drawColour, kClear);
  EXPECT_EQ(dialogs.settingsOnlyRuns[0], 0);
  EXPECT_EQ(PKCommandFilterDust::s_lastSize, 0.2);
  EXPECT_EQ(Probe(layer), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(Steps(), 1);

  // The second run opens with the first one's values; a cancel keeps them.
  dialogs.answer = IDCANCEL;
  dialogs.result.size = 1.5;
  EXPECT_EQ(Run(kNumFilterDust), 0);
  EXPECT_EQ(dialogs.opened[1].size, 0.2);
  EXPECT_EQ(PKCommandFilterDust::s_lastSize, 0.2);
  EXPECT_EQ(Steps(), 1);
}

// A short stroke (about 10 vector units) and a long one on a vector layer.
PKLayer* AddStrokeLayer(CommandPage& on) {
  PKLayer* layer = on.doc->AddLayer(0, 0, 2, 600.0, "strokes", kLayerVector, 1);
  on.doc->InsertLayer(layer, -1, 1);
  on.view.SyncLayerArray();
  on.doc->SetCurrentLayer(layer);
  auto* vector = dynamic_cast<PKVector*>(layer->GetVectorData());
  _VSTROKEHEADER header{};
  header.drawFlags = 1;
  header.color = 0xFF000000u;
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = 16.0f;
  for (const int end : {6010, 9000}) {
    const float length = float(end - 6000);
    const _VVPRESSURE pressures[2] = {{1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, length}};
    const _VCURVE piece[1] = {{6000, 6000, (6000 + end) / 2, 6000, end, 6000, length, 0, 2, 0}};
    vector->DataBase().AddStroke(piece, 1, pressures, 2, header);
  }
  KxVOffscreen* image = layer->GetImage();
  vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), image->GetRect(), nullptr, 1, false));
  return layer;
}

int StrokeCount(PKLayer* layer) {
  PKVectorPacket& store = dynamic_cast<PKVector*>(layer->GetVectorData())->DataBase().Store();
  int n = 0;
  for (int s = store.GetFirstStroke(); s != 0; s = store.NextStroke(s)) ++n;
  return n;
}

// On a vector layer the short strokes go, as one vector step, whatever the colours.
TEST_F(DustFilterTest, OnAVectorLayerShortStrokesGoAsOneStep) {
  PKServicesScope vectorEngine{pkServicesChanged(pkWireVectorEngine)};
  PKLayer* layer = AddStrokeLayer(page);
  ASSERT_EQ(StrokeCount(layer), 2);
  ASSERT_EQ(ApplyDustFilterWithUndo(page.doc.get(), 0.1, kBlack, kClear, 0), 1);
  EXPECT_EQ(StrokeCount(layer), 1);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStepName(), "图像补正:去除杂点");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(StrokeCount(layer), 2);
}

class DustFilterActionTest : public DustFilterTest {
protected:
  RecordingPalette recording{host, "dustactions", "dust"};
};

TEST_F(DustFilterActionTest, RecordedStepsReplayWithoutTheDialogUnlessTheirColoursDoNotSuit) {
  PKLayer* layer = AddSpeckLayer(page, 1, 1);
  recording.Record(1);
  ASSERT_EQ(Run(kNumFilterDust), 1);  // 0.2 mm, black specks made transparent
  dialogs.result.dustColour = kWhite;  // a step that a 1-bit layer cannot replay
  dialogs.result.drawColour = kBlack;
  ASSERT_EQ(Run(kNumFilterDust), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 2);
  auto* first = dynamic_cast<PKCommandSettingsDataFilterDust*>(action->GetItem(0)->command->GetSettings());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size, 0.2);
  EXPECT_EQ(Probe(layer), (std::vector<int>{0, 0, 1}));
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());

  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  page.window.reset();
  {
    CommandPage fresh;
    fresh.Show();
    PKLayer* other = AddSpeckLayer(fresh, 1, 1);
    dialogs.page = fresh.doc.get();
    PKCommandFilterDust::s_lastSize = 0.1;
    PKCommandFilterDust::s_lastDustColour = kBlack;
    PKCommandFilterDust::s_lastDrawColour = kClear;
    const size_t asked = dialogs.opened.size();
    dialogs.answer = IDCANCEL;  // the forced dialog of the second step is cancelled
    player->Select(0, -1);
    player->PlayActions();
    EXPECT_EQ(Probe(other), (std::vector<int>{0, 0, 1}));  // the first step, without a dialog
    EXPECT_EQ(fresh.doc->GetUndoManager()->GetUndoCount(), 1);
    ASSERT_EQ(dialogs.opened.size(), asked + 1);  // the second step's dialog
    EXPECT_EQ(dialogs.opened.back().size, 0.1);   // from the remembered values
    EXPECT_EQ(dialogs.opened.back().dustColour, kBlack);
    // The replay leaves the remembered values alone.
    EXPECT_EQ(PKCommandFilterDust::s_lastSize, 0.1);
  }
  recording.Restore();
}

TEST_F(DustFilterActionTest, EditingAStepRunsASettingsOnlyDialogSeededFromTheRecord) {
  AddSpeckLayer(page, 1, 1);
  recording.Record(1);
  ASSERT_EQ(Run(kNumFilterDust), 1);
  recording.Record(0);
  PKCommandBase* step = recording.Action()->GetItem(0)->command;
  dialogs.result.size = 0.7;
  const int steps = Steps();
  EXPECT_EQ(step->EditSettings(), IDOK);
  EXPECT_EQ(dialogs.settingsOnlyRuns.back(), 1);
  EXPECT_EQ(dialogs.opened.back().size, 0.2);
  EXPECT_EQ(dynamic_cast<PKCommandSettingsDataFilterDust*>(step->GetSettings())->size, 0.7);
  EXPECT_EQ(Steps(), steps);
}

}  // namespace
