// The vanishing-point command: its settings record is made on first request
// and answered only when it is the vanishing-point record; it carries the
// points through the action file, describes the width and each point's step,
// and a step run outside a page window does nothing.
#include <gtest/gtest.h>

#include "KxArchiveMem.h"
#include "KxString.h"
#include "PKCommandContext.h"
#include "PKCommandSettingsDataEditTombowMerge.h"
#include "PKFilterStreamLineCommand.h"
#include "PKFilterVanishingPointCommand.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {
struct CommandWithRecord : PKFilterVanishingPointCommand {
  void Hold(PKCommandSettingsDataBase* record) { SetSettings(record); }
};
}  // namespace

TEST(VanishingPointCommand, SettingsRecordIsMadeOnceAndOnlyOfItsOwnClass) {
  PKFilterVanishingPointCommand command;
  EXPECT_EQ(command.GetNumber(), 704);
  EXPECT_EQ(command.GetCategory(), PKCommandBase::kCategoryFilter);
  EXPECT_EQ(command.CanEditSettings(), 0);
  PKFilterVanishingPointCommandSettingsData* record = command.GetSettingsData();
  ASSERT_NE(record, nullptr);
  EXPECT_DOUBLE_EQ(record->data.LineAngle, 10.0);
  EXPECT_DOUBLE_EQ(record->data.LineWidth, 0.1);
  EXPECT_EQ(record->data.ApplyAll, 1);
  EXPECT_EQ(record->data.PointCount, 0);
  EXPECT_EQ(command.GetSettingsData(), record) << "the record is made once";

  CommandWithRecord other;
  auto* foreign = new PKCommandSettingsDataEditTombowMerge();
  other.Hold(foreign);
  EXPECT_EQ(other.GetSettingsData(), nullptr);
  EXPECT_EQ(other.PKCommandBase::GetSettings(), foreign) << "nothing is made in place of another record";
}

TEST(VanishingPointCommand, RecordedPointsSurviveTheActionFileAndAreDescribed) {
  PKFilterVanishingPointCommand command;
  _VANISHINGPOINT_DATA& d = command.GetSettingsData()->data;
  d.LineWidth = 0.25;
  d.LineAngle = 7.5;
  d.PointCount = 2;
  d.Points[0][0] = 120;
  d.Points[1][1] = -40;
  d.PointAngles[0] = 12.5;
  d.PointAngles[1] = 3.0;

  KxArchiveMem ar(KxArchive::kSaving, 0);
  command.GetSettingsData()->Serialize(ar);
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  PKFilterVanishingPointCommandSettingsData back;
  back.Serialize(ar);
  EXPECT_DOUBLE_EQ(back.data.LineWidth, 0.25);
  EXPECT_DOUBLE_EQ(back.data.LineAngle, 7.5);
  ASSERT_EQ(back.data.PointCount, 2);
  EXPECT_EQ(back.data.Points[0][0], 120);
  EXPECT_EQ(back.data.Points[1][1], -40);
  EXPECT_DOUBLE_EQ(back.data.PointAngles[0], 12.5);

  PKFilterVanishingPointCommandSettingsData copy;
  copy.CopyFrom(back);
  EXPECT_EQ(copy.data.PointCount, 2);
  ASSERT_EQ(copy.GetLineCount(), 3);
  const char* expected[] = {"线粗细 : 0.2mm", "1 - 角度 : 12.5°", "2 - 角度 : 3.0°", ""};
  for (int line = 0; line <= 3; ++line) {
    KxString text;
    copy.Describe(text, line);
    EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), expected[line]) << line;
  }
  copy.data.PointCount = 0;
  EXPECT_EQ(copy.GetLineCount(), 0);
}

TEST(EffectLineCommands, RunOnlyInAPageWindow) {
  PKCommandContext context;
  PKFilterVanishingPointCommand points;
  EXPECT_EQ(points.Execute(&context), 0);
  EXPECT_EQ(points.Execute(nullptr), 0);
  PKFilterStreamLineCommand stream;
  EXPECT_EQ(stream.CanEditSettings(), 0);
  EXPECT_EQ(stream.Execute(&context), 0);
}
