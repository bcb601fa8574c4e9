// The stream-line command's settings record: made on first request, answered
// only when it is the stream-line record, and carrying the filter's block.
#include <gtest/gtest.h>

#include "KxArchiveMem.h"
#include "PKCommandSettingsDataEditTombowMerge.h"
#include "PKFilterStreamLineCommand.h"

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
