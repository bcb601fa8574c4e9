// The stream-line command's settings record: made on first request, answered
// only when it is the stream-line record, and carrying the filter's block.
#include <gtest/gtest.h>

#include "KxArchiveMem.h"
#include "PKCommandSettingsDataEditTombowMerge.h"
#include "KxString.h"
#include "PKFilterStreamLineCommand.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {
struct CommandWithRecord : PKFilterStreamLineCommand {
  void Hold(PKCommandSettingsDataBase* record) { SetSettings(record); }
};
}  // namespace

TEST(StreamLineCommand, SettingsRecordIsMadeOnceAndOnlyOfItsOwnClass) {
  PKFilterStreamLineCommand command;
  EXPECT_EQ(command.GetNumber(), 716);
  EXPECT_EQ(command.GetCategory(), PKCommandBase::kCategoryFilter);
  ASSERT_EQ(command.GetSettings(), nullptr);
  PKFilterStreamLineCommandSettingsData* record = command.GetSettingsData();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->data.LineCount, 8);
  EXPECT_EQ(command.GetSettingsData(), record) << "the record is made once";

  CommandWithRecord other;
  auto* foreign = new PKCommandSettingsDataEditTombowMerge();
  other.Hold(foreign);
  EXPECT_EQ(other.GetSettingsData(), nullptr);
  EXPECT_EQ(other.GetSettings(), foreign) << "nothing is made in place of another record";
}

TEST(StreamLineCommand, RecordedBlockSurvivesTheActionFileAndCopies) {
  PKFilterStreamLineCommand command;
  PKFilterStreamLine filter;
  filter.settings.LineCount = 12;
  filter.settings.Color = 3;
  filter.settings.LagTable[7] = 1.25;
  // What the stream-line page does while recording: the filter's whole block.
  command.GetSettingsData()->data = filter.settings;

  KxArchiveMem ar(KxArchive::kSaving, 0);
  command.GetSettingsData()->Serialize(ar);
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  PKFilterStreamLineCommandSettingsData back;
  back.Serialize(ar);
  EXPECT_EQ(back.data.LineCount, 12);
  EXPECT_EQ(back.data.Color, 3);
  EXPECT_DOUBLE_EQ(back.data.LagTable[7], 1.25);

  PKFilterStreamLineCommandSettingsData copy;
  copy.CopyFrom(back);
  EXPECT_EQ(copy.data.LineCount, 12);
}

TEST(StreamLineCommand, RecordDescribesItsTenLinesWithVariationsSwitchedOn) {
  PKFilterStreamLineCommandSettingsData record;
  _STREAMLINE_DATA& d = record.data;
  d.LineCount = 12;
  d.LineLength = 30.0;
  d.LengthCheck = 1;
  d.DisturbLength = 0.5;
  d.LineWidth = 0.25;
  d.DisturbLineWidth = 9.0;  // switched off: not shown
  d.Angle = 45.0;
  d.Curve = 2.5;
  d.CurveCheck = 1;
  d.DisturbCurve = 1.0;
  d.CenterLength = 2.0;
  d.LineLag = 1.5;
  d.InLineCheck = 1;
  d.OutLineCheck = 0;
  d.Color = 3;
  EXPECT_EQ(record.GetLineCount(), 10);
  const char* expected[] = {"数量 : 12",        "长度 : 30.0mm - 搅乱 : 0.5", "宽度 : 0.2mm",
                            "角度 : 45.0°",     "曲率 : 2.5 - 搅乱 : 1.0",    "间隔 : 2.0mm",
                            "偏差 : 1.5mm",     "入锋 : 出",                  "出锋 : 做",
                            "色 : 黑背景/透明", ""};
  for (int line = 0; line <= 10; ++line) {
    KxString text;
    record.Describe(text, line);
    EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), expected[line]) << line;
  }
  d.Color = 7;
  KxString text;
  record.Describe(text, 9);
  EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), "色 : ");
}
