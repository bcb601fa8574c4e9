// The concentration-line command (703): its settings record starts from the
// factory settings, survives an action file, and describes its nine lines
// for the action palette.
#include <gtest/gtest.h>

#include "KxArchiveMem.h"
#include "KxString.h"
#include "PKCommandFactory.h"
#include "PKFilterConcentrateLineCommand.h"
#include "win32/codepage.h"

using namespace PKTOOL;

TEST(ConcentrateLineCommand, TheFactoryMakesItWithTheFactorySettingsAndItsRecordSurvivesAFile) {
  std::unique_ptr<PKCommandBase> made(CreateRegisteredCommand(kNumFilterConcentrateLine));
  auto* command = dynamic_cast<PKFilterConcentrateLineCommand*>(made.get());
  ASSERT_NE(command, nullptr) << "703 is not registered as the concentration-line command";
  EXPECT_EQ(command->GetCategory(), PKCommandBase::kCategoryFilter);
  EXPECT_EQ(command->CanEditSettings(), 0);
  _CONCENTRATELINE_DATA& used = ConcentrateLineLastUsed();
  const _CONCENTRATELINE_DATA kept = used;
  used.LineLength = 99.0;
  PKFilterConcentrateLineCommandSettingsData* record = command->GetSettingsData();
  ASSERT_NE(record, nullptr);
  EXPECT_DOUBLE_EQ(record->data.LineLength, 20.0) << "a new record holds the factory settings";
  EXPECT_EQ(record->NeedsDialog(), 0);
  used = kept;

  record->data.LineWidth = 1.5;
  record->data.LagCheck = 0;
  record->data.LagTable[9] = 7.25;
  KxArchiveMem ar(KxArchive::kSaving, 0);
  record->Serialize(ar);
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  PKFilterConcentrateLineCommandSettingsData back;
  back.Serialize(ar);
  EXPECT_DOUBLE_EQ(back.data.LineWidth, 1.5);
  EXPECT_DOUBLE_EQ(back.data.LagTable[9], 7.25);
  PKFilterConcentrateLineCommandSettingsData copy;
  copy.CopyFrom(back);
  EXPECT_DOUBLE_EQ(copy.data.LineWidth, 1.5);
}

TEST(ConcentrateLineCommand, RecordDescribesItsNineLines) {
  PKFilterConcentrateLineCommandSettingsData record;
  _CONCENTRATELINE_DATA& d = record.data;
  d.LineLength = 30.0;
  d.LengthCheck = 1;
  d.DisturbLength = 0.5;
  d.LineWidth = 0.25;
  d.WidthCheck = 0;
  d.DisturbLineWidth = 9.0;  // switched off: not shown
  d.Angle = 2.5;
  d.AngleCheck = 0;
  d.Curve = -12.0;
  d.CurveCheck = 1;
  d.DisturbCurve = 1.0;
  d.CenterLength = 3.0;
  d.CenterLengthCheck = 0;
  d.LagCheck = 1;
  d.LineLag = 10.0;
  d.InLineCheck = 1;
  d.OutLineCheck = 0;
  d.Color = 4;
  EXPECT_EQ(record.GetLineCount(), 9);
  const char* expected[] = {"长 : 30.0mm - 搅乱 : 0.5", "宽 : 0.2mm", "间隔 : 2.5°",
                            "曲率 : -12.0 - 搅乱 : 1.0", "偏差 : 3.0mm", "距离 : 10.0mm",
                            "入锋 : 出",                "出锋 : 做",  "色 : 白背景/透明", ""};
  for (int line = 0; line <= 9; ++line) {
    KxString text;
    record.Describe(text, line);
    EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), expected[line]) << line;
  }
  d.LagCheck = 0;
  KxString text;
  record.Describe(text, 5);
  EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), "距离 : 自定义");
  record.Describe(text, -1);
  EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), "");
}
