// The image export commands: the export record through a file (and an older
// one without the layered options), its lines, and the pixel and real-size
// exports of a page: the block they prepare for the dialog, the zoom limit,
// the step they record and its replay with the recorded values, cancels,
// failures shown, and editing a step without a window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActionStepsFixture.h"
#include "PkOutputDefaultsGuard.h"
#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandAdministration.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandFileExportPixel.h"
#include "PKCommandSettingsDataFileExport.h"
#include "PKOutputSettings.h"
#include "PKOutputTarget.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PkScratchFolder.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

using Record = PKCommandSettingsDataFileExport;

std::string Line(Record& record, int line) {
  KxString text;
  record.Describe(text, line);
  return pkAnsiToUtf8(text.GetStr());
}

TEST(ExportRecord, KeepsTheDialogValuesAndOlderRecordsLeaveTheLayeredOptionsOff) {
  Record record;
  PKOutputSettings& v = record.values;
  v.Spread = 1;
  v.Side = 2;
  v.DstResolution = 350.0;
  v.Zoom = 62.5;
  v.Details.OutputNombre = 1;
  v.Details.ColorNombre = 1;
  v.Details.OutputArea = 3;
  v.Details.Color = 2;
  v.Details.MonoTraceType = 2;
  v.Details.ToneWhiteValue = -7.5;
  v.Details.ToneLineType = 4;
  v.Details.PSLayerMerge = 1;
  v.Details.PSUseLayerSet = 1;
  v.Details.PSLayerClass = 2;
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  Record back;
  auto loading = Loading(BytesOf(saving));
  back.Serialize(*loading);
  const PKOutputSettings& b = back.values;
  EXPECT_EQ(b.Spread, 1);
  EXPECT_EQ(b.Side, 2);
  EXPECT_DOUBLE_EQ(b.DstResolution, 350.0);
  EXPECT_DOUBLE_EQ(b.Zoom, 62.5);
  EXPECT_EQ(b.Details.OutputNombre, 1);
  EXPECT_EQ(b.Details.ColorNombre, 1);
  EXPECT_EQ(b.Details.OutputArea, 3);
  EXPECT_EQ(b.Details.Color, 2);
  EXPECT_EQ(b.Details.MonoTraceType, 2);
  EXPECT_DOUBLE_EQ(b.Details.ToneWhiteValue, -7.5);
  EXPECT_EQ(b.Details.ToneLineType, 4);
  EXPECT_EQ(b.Details.PSLayerMerge, 1);
  EXPECT_EQ(b.Details.PSUseLayerSet, 1);
  EXPECT_EQ(b.Details.PSLayerClass, 2);

  // An older record: its section ends after the tone line type (three words
  // shorter), the length word patched to match.
  Bytes bytes = BytesOf(saving);
  bytes.resize(bytes.size() - 12);
  const uint32_t rest = static_cast<uint32_t>(bytes.size() - 6);
  for (int i = 0; i < 4; ++i) bytes[2 + i] = uint8_t(rest >> (24 - 8 * i));
  // The section's own length word follows the record header.
  uint32_t section = 0;
  for (int i = 0; i < 4; ++i) section = (section << 8) | bytes[6 + i];
  section -= 12;
  for (int i = 0; i < 4; ++i) bytes[6 + i] = uint8_t(section >> (24 - 8 * i));
  Record older;
  older.values.Details.PSLayerMerge = older.values.Details.PSUseLayerSet = older.values.Details.PSLayerClass = 1;
  auto oldLoading = Loading(bytes);
  older.Serialize(*oldLoading);
  EXPECT_EQ(older.values.Details.ToneLineType, 4);
  EXPECT_EQ(older.values.Details.PSLayerMerge, 0);
  EXPECT_EQ(older.values.Details.PSUseLayerSet, 0);
  EXPECT_EQ(older.values.Details.PSLayerClass, 0);

  ASSERT_EQ(record.GetLineCount(), 3);
  EXPECT_EQ(record.NeedsDialog(), 0);
  EXPECT_EQ(Line(record, 0), "分辨率 : 350 dpi");
  EXPECT_EQ(Line(record, 1), "跟原图像的象素比 : 62.5 %");
  EXPECT_EQ(Line(record, 2), "...");
}

// The export dialog and the export as the commands see them.
struct ExportDialogs : PKCommandDialogHost {
  int RunImageExportDialog(PKDocument* document, PKOutputSettings& block, PKOutputTarget&) override {
    shown.push_back(block);
    if (cancel) return 2;
    if (zoomAnswer > 0) block.Zoom = zoomAnswer;
    if (resolutionAnswer > 0) block.DstResolution = resolutionAnswer;
    return 1;
  }
  int ExportImages(PKDocument*, PKOutputSettings& block, const PKOutputTarget&) override {
    written.push_back(block);
    if (failure) kxThrowError(failure);
    return 1;
  }
  std::vector<PKOutputSettings> shown, written;
  int cancel = 0;
  double zoomAnswer = 0, resolutionAnswer = 0;
  int failure = 0;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.commandDialogs = this; })};
};

class ExportCommandTest : public ActionStepsTest<> {
protected:
  void SetUp() override {
    ActionStepsTest::SetUp();
  }
  void TearDown() override {
    ActionStepsTest::TearDown();
  }
  int Run(int number) {
    PKCommandContext context;
    context.document = page.doc.get();
    return admin.Execute(&context, number);
  }
  PKAction* Steps() const { return set->GetAction(0); }

  ExportDialogs dialogs;
  CommandPage page;
  pktest::PkOutputDefaultsGuard defaults;  // the export defaults come back after the test
};

TEST_F(ExportCommandTest, PageBlockGoesThroughTheDialogAndIsRecordedWithTheZoomLimit) {
  page.Select(KxRect(10, 20, 110, 70));
  dialogs.zoomAnswer = 450.0;
  dialogs.resolutionAnswer = 300.0;
  palette->SetRecording(1);
  ASSERT_EQ(Run(PKCommandFileExportPixel::kNumber), 1);
  ASSERT_EQ(Run(PKCommandFileExportRealSize::kNumber), 1);
  palette->SetRecording(0);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  const PKOutputSettings& asked = dialogs.shown[0];
  EXPECT_EQ(asked.Kind, 1);
  EXPECT_EQ(asked.SizeUnit, 0);
  EXPECT_EQ(dialogs.shown[1].SizeUnit, 1);  // the real-size export
  EXPECT_EQ(asked.Spread, 0);
  EXPECT_EQ(asked.Side, 0);
  EXPECT_DOUBLE_EQ(asked.SrcResolution, 600.0);
  EXPECT_EQ(asked.Details.HasSelection, 1);
  EXPECT_NEAR(asked.SelectionWidth.GetAsPixel(600.0), 100, 1);
  EXPECT_NEAR(asked.SelectionHeight.GetAsPixel(600.0), 50, 1);
  EXPECT_NEAR(asked.WholeWidth.GetAsPixel(600.0), 1200, 1);
  ASSERT_EQ(dialogs.written.size(), 2u);
  EXPECT_DOUBLE_EQ(dialogs.written[0].Zoom, 400.0);
  // The page's values become the program's export defaults.
  PKOutputSettings defaults;
  PKPageDocument::LoadDefaultOutputSettings(defaults);
  EXPECT_DOUBLE_EQ(defaults.DstResolution, 300.0);
  EXPECT_DOUBLE_EQ(defaults.Zoom, 400.0);

  ASSERT_EQ(Steps()->GetCount(), 2);
  PKCommandBase* pixel = Steps()->GetItem(0)->command;
  PKCommandBase* real = Steps()->GetItem(1)->command;
  EXPECT_EQ(pixel->GetNumber(), PKCommandFileExportPixel::kNumber);
  EXPECT_EQ(real->GetNumber(), PKCommandFileExportRealSize::kNumber);
  auto* record = dynamic_cast<Record*>(real->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_DOUBLE_EQ(record->values.Zoom, 400.0);
  EXPECT_DOUBLE_EQ(record->values.DstResolution, 300.0);
  EXPECT_EQ(pixel->HasDialog(), 0);
}

TEST_F(ExportCommandTest, RecordedRealSizeStepReplaysWithItsValuesAndShowsTheDialog) {
  std::unique_ptr<PKCommandBase> step(CreateCommand(PKCommandFileExportRealSize::kNumber));
  step->CreateSettingsRecord();
  auto* record = static_cast<Record*>(step->GetSettings());
  record->values.DstResolution = 350.0;
  record->values.Zoom = 25.0;
  record->values.Details.OutputArea = 2;
  record->values.Details.HasSelection = 1;  // never taken from the record
  page.Show();
  auto* action = new PKAction();
  action->name = "play";
  auto* item = new PKActionItem();
  item->SetCommand(step.release());
  action->AddItem(item);
  set->AddAction(action);
  palette->Select(set->GetCount() - 1, -1);
  palette->PlayActions();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].SizeUnit, 1);
  EXPECT_DOUBLE_EQ(dialogs.shown[0].DstResolution, 350.0);
  EXPECT_DOUBLE_EQ(dialogs.shown[0].Zoom, 25.0);
  EXPECT_EQ(dialogs.shown[0].Details.OutputArea, 2);
  EXPECT_EQ(dialogs.shown[0].Details.HasSelection, 0);  // the page has none
  ASSERT_EQ(dialogs.written.size(), 1u);
}

// The source sizes the export dialog shows are the pixels the export writes. A page of
// 60 x 80 mm with crop marks has a finished size of 44 x 62 mm and a bleed of 5 mm: at
// 600 dpi 1039.37 and 118.11 pixels, rounded each to 1039 and 118, so the image with the
// bleed is 1039 + 2 x 118 = 1275 pixels wide, where the 54 mm summed first would be 1276.
TEST_F(ExportCommandTest, BleedSizeCountsFinishAndBleedInWholePixelsAsTheExportDoes) {
  PKPageInfo& info = *page.doc->GetPageInfo();
  info.SetPageSize(KxLength(60.0, KxLength::kUnitMillimeter), KxLength(80.0, KxLength::kUnitMillimeter));
  info.SetFinishDimensions(1);
  info.UpdateFrameLengths();
  ASSERT_EQ(info.GetEffectiveFinishWidth().GetAsPixel(600.0), 1039);
  ASSERT_EQ(info.GetEffectiveBleed().GetAsPixel(600.0), 118);
  for (int number : {PKCommandFileExportPixel::kNumber, PKCommandFileExportRealSize::kNumber}) {
    SCOPED_TRACE(number);
    dialogs.shown.clear();
    ASSERT_EQ(Run(number), 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const PKOutputSettings& asked = dialogs.shown[0];
    EXPECT_EQ(asked.BleedWidth.GetAsPixel(600.0), 1275);
    EXPECT_EQ(asked.BleedHeight.GetAsPixel(600.0), info.GetEffectiveFinishHeight().GetAsPixel(600.0) + 2 * 118);
    EXPECT_EQ(asked.FinishWidth.GetAsPixel(600.0), 1039);
    // At real size the same pixels in centimetres.
    EXPECT_NEAR(asked.BleedWidth.GetAs(KxLength::kUnitCentimeter), 1275 * 2.54 / 600.0, 1e-9);
  }
}

// A spread's whole area is one page, as every other area is: the dialog doubles
// it for both pages. Half of an odd spread keeps its half pixel, so that both
// pages together are the spread again.
TEST_F(ExportCommandTest, ASpreadsWholeAreaIsOnePageOfIt) {
  PKPageInfo& info = *page.doc->GetPageInfo();
  info = PKPageInfo(600.0, 2549, 1601);
  info.SetSpread(0, 0);
  ASSERT_TRUE(info.IsSpread());
  ASSERT_EQ(Run(PKCommandFileExportPixel::kNumber), 1);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const PKOutputSettings& asked = dialogs.shown[0];
  EXPECT_EQ(asked.Spread, 1);
  EXPECT_DOUBLE_EQ(asked.WholeWidth.GetAs(KxLength::kUnitInch) * 600.0, 1274.5);
  EXPECT_EQ(asked.WholeHeight.GetAsPixel(600.0), 1601);
}

TEST_F(ExportCommandTest, CancelWritesNothingAndFailuresAreShownHere) {
  dialogs.cancel = 1;
  palette->SetRecording(1);
  EXPECT_EQ(Run(PKCommandFileExportPixel::kNumber), 0);
  EXPECT_TRUE(dialogs.written.empty());
  dialogs.cancel = 0;
  dialogs.failure = KXERR_FILE_FORMAT;
  EXPECT_EQ(Run(PKCommandFileExportPixel::kNumber), 0);
  EXPECT_EQ(alerts.shown.size(), 1u);
  // The user abort goes on, so that a playback stops; nothing is shown.
  dialogs.failure = KXERR_USER_ABORT;
  EXPECT_THROW(Run(PKCommandFileExportPixel::kNumber), KxException);
  EXPECT_EQ(alerts.shown.size(), 1u);
  palette->SetRecording(0);
  EXPECT_EQ(Steps()->GetCount(), 0);
}

TEST_F(ExportCommandTest, EditingTheStepNeedsAWindowAndStoresTheDialogsValues) {
  std::unique_ptr<PKCommandBase> step(CreateCommand(PKCommandFileExportPixel::kNumber));
  step->CreateSettingsRecord();
  EXPECT_EQ(step->EditSettings(), 2);  // no document window
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].text, pkUtf8ToAnsi("窗口没打开不能设置。"));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(step->GetRecordedFlag(), 0);

  page.Show();
  dialogs.zoomAnswer = 80.0;
  EXPECT_EQ(step->EditSettings(), 2);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_DOUBLE_EQ(static_cast<Record*>(step->GetSettings())->values.Zoom, 80.0);
  EXPECT_EQ(step->GetRecordedFlag(), 1);
  EXPECT_TRUE(dialogs.written.empty());
}

}  // namespace
