// The screen-tone plug-in step: its record (the tone file path and the
// plug-in's settings block), how a menu run is recorded, how a recorded step
// replays with or without the plug-in's dialog, and its settings edit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "KxHandle.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKCommandAdministration.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandFilterVuzodAraz.h"
#include "PKCommandSettingsDataFilterVuzodAraz.h"
#include "PKLPIModule.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "RecordingPalette.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// One number plays three parts here: the command number given to Execute and CreateCommand, the
// key into host.plugIns, and the kind word the module must report. A run with a module of another
// kind word answers 0.
constexpr int32_t kScreenTone = 20102;
// Comes from the plug-in's entry in the host, not from the factory. A step fresh from
// CreateCommand has menu id 0, while a step recorded from a menu run carries this one.
constexpr int32_t kMenuId = 27004;

// Only the kind word counts in these tests. Runs and edits go through the overrides of PlugInHost,
// so the module's own settings and layer methods can answer 0.
class FakeModule : public PKLPIModule {
public:
  explicit FakeModule(int32_t kind) : m_kind(kind) {}
  int32_t GetKindWord() const override { return m_kind; }
  uint32_t GetFlags() const override { return 0; }
  int ReadSettings(KxArchive&, KxHandle&) override { return 0; }
  int RunOnLayer(PKBitmapLayer*, int) override { return 0; }

private:
  int32_t m_kind;
};

// A settings block as the plug-in makes it: two bytes of its own, then the
// tone file path and its terminator, then more of its own.
KxHandle Block(const std::string& path, const std::string& tail = "xyz") {
  // The terminator is added as a one-character string, because a "\0" literal would be taken as
  // empty and add nothing. With path "/ab" and the default tail the block is 2 + 3 + 1 + 3 = 9
  // bytes.
  std::string bytes = "\x01\x02" + path + std::string(1, '\0') + tail;
  KxHandle block;
  block.Alloc(static_cast<uint32_t>(bytes.size()));
  block.Copy(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return block;
}

// Takes the length from GetSize, so zero bytes inside the block stay part of a comparison. An
// unallocated block gives "" without being locked, and the bytes are copied out before the unlock.
std::string BytesOf(const KxHandle& block) {
  if (block.IsEmpty()) return "";
  const char* p = static_cast<const char*>(block.Lock());
  std::string out(p, block.GetSize());
  block.Unlock();
  return out;
}

// The plug-in side: what each call was given, and the block a run or an edit
// hands back.
class PlugInHost : public TestHost {
public:
  // The bytes are copied on entry, so they show what the command passed in even after the handle
  // has been overwritten with the answer.
  struct Call {
    int withDialog;
    std::string given;
  };
  int ReplayFilterPlugIn(PKLPIModule*, PKCommandContext& context, KxHandle* settings, int withDialog) override {
    // Logged before ran is looked at, so a run that is refused still counts in runs.
    runs.push_back({withDialog, BytesOf(*settings)});
    runLayer = context.currentLayer;
    if (!ran) return 0;
    // Only a run with the dialog hands back a new block. A silent replay leaves the caller's block
    // as it was.
    if (withDialog) *settings = Block(answerPath);
    return 1;
  }
  int EditFilterPlugInSettings(PKLPIModule*, PKPageDocument*, PKLayer* layer, KxHandle* settings) override {
    // An edit has no silent form, so it is logged as with the dialog. On a cancel the settings are
    // left untouched.
    edits.push_back({1, BytesOf(*settings)});
    editLayer = layer;
    if (!ran) return 0;
    *settings = Block(answerPath);
    return 1;
  }
  std::vector<Call> runs, edits;
  PKLayer* runLayer = nullptr;
  PKLayer* editLayer = nullptr;
  // Answer of both overrides: 1 for a run or edit that went through, 0 for one that was cancelled
  // or did not run.
  int ran = 1;
  std::string answerPath = "/tones/dots 60.tone";
};

std::unique_ptr<PKCommandSettingsDataFilterVuzodAraz> RoundTrip(PKCommandSettingsDataFilterVuzodAraz& record) {
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  auto read = std::make_unique<PKCommandSettingsDataFilterVuzodAraz>();
  // The qualifier is needed: the BytesOf of this file takes a KxHandle and hides the one in
  // cmdtest that takes an archive.
  auto loading = Loading(cmdtest::BytesOf(saving));
  read->Serialize(*loading);
  return read;
}

TEST(ScreenToneRecord, PathAndBlockRoundTripAndTellWhetherTheDialogIsNeeded) {
  PKCommandSettingsDataFilterVuzodAraz record;
  EXPECT_TRUE(record.NeedsDialog());
  KxString line;
  record.Describe(line, 0);
  // Without a path the record's line is a row of dots instead of an empty text.
  EXPECT_STREQ(line.GetStr(), "...");

  auto empty = RoundTrip(record);
  EXPECT_TRUE(empty->block.IsEmpty());  // size 0 leaves it unallocated
  EXPECT_TRUE(empty->path.IsEmpty());

  record.path = "/tones/lines.tone";
  EXPECT_TRUE(record.NeedsDialog());  // a path without a block
  // The record is complete only now that it has both a path and a block, so a step holding it can
  // run without the dialog.
  record.block = Block("/tones/lines.tone");
  EXPECT_FALSE(record.NeedsDialog());
  auto read = RoundTrip(record);
  EXPECT_FALSE(read->NeedsDialog());
  EXPECT_EQ(BytesOf(read->block), BytesOf(record.block));
  read->Describe(line, 0);
  EXPECT_STREQ(line.GetStr(), "/tones/lines.tone");

  PKCommandSettingsDataFilterVuzodAraz copy;
  copy.CopyFrom(*read);
  EXPECT_EQ(BytesOf(copy.block), BytesOf(record.block));
  EXPECT_STREQ(static_cast<const char*>(copy.path), "/tones/lines.tone");
}

TEST(ScreenToneRecord, ABlockSizeBeyondTheRecordIsADamagedFile) {
  PKCommandSettingsDataFilterVuzodAraz record;
  record.path = "/p";
  record.block = Block("/p");
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  const Bytes good = cmdtest::BytesOf(saving);
  // The size word sits right before the block's bytes at the record's end.
  const size_t sizeAt = good.size() - record.block.GetSize() - 4;
  // Two huge sizes, one of them negative if read as a signed number, and the nearest wrong one.
  // The block for "/p" has 2 + 2 + 1 + 3 = 8 bytes, so the last size is 9, one byte more than the
  // archive still holds.
  for (uint32_t size : {0xFFFFFFFFu, 0x7FFFFFFFu, record.block.GetSize() + 1}) {
    Bytes bad = good;
    // Writes the size high byte first (shifts of 24, 16, 8 and 0), in the big-endian order the
    // record was saved with. Each round patches a new copy of the good bytes, so the size is the
    // only damage.
    for (int i = 0; i < 4; ++i) bad[sizeAt + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
    PKCommandSettingsDataFilterVuzodAraz read;
    auto loading = Loading(bad);
    EXPECT_EQ(pktest::CodeOf([&] { read.Serialize(*loading); }), KXERR_FILE_FORMAT) << size;
  }
}

TEST(ScreenToneRecord, ThePathIsTheTextFromTheBlocksThirdByte) {
  EXPECT_STREQ(PKCommandSettingsDataFilterVuzodAraz::PathInBlock(Block("/a/b.tone")).GetStr(), "/a/b.tone");
  EXPECT_STREQ(PKCommandSettingsDataFilterVuzodAraz::PathInBlock(KxHandle()).GetStr(), "");
  KxHandle shortBlock;
  // The block ends exactly where the path would begin, so there is no text to read and the answer
  // is empty.
  shortBlock.Alloc(2);
  shortBlock.Copy("\x01\x02", 2);
  EXPECT_STREQ(PKCommandSettingsDataFilterVuzodAraz::PathInBlock(shortBlock).GetStr(), "");
  KxHandle unterminated;  // no terminator: the text ends with the block
  unterminated.Alloc(5);
  unterminated.Copy("\x01\x02/ab", 5);
  EXPECT_STREQ(PKCommandSettingsDataFilterVuzodAraz::PathInBlock(unterminated).GetStr(), "/ab");
}

TEST(ScreenToneRecord, TheFactoryMakesTheScreenToneStepFromItsNumber) {
  std::unique_ptr<PKCommandBase> command(CreateCommand(kScreenTone));
  ASSERT_NE(dynamic_cast<PKCommandFilterVuzodAraz*>(command.get()), nullptr);
  EXPECT_EQ(command->GetNumber(), kScreenTone);
  EXPECT_EQ(command->GetKind(), PKCommandBase::kKindFilterPlugIn);
  EXPECT_EQ(command->GetCategory(), PKCommandBase::kCategoryFilter);
  // The number alone gives the step neither a menu id nor a history string. The menu id is filled
  // in when a run of the registered plug-in is recorded.
  EXPECT_EQ(command->GetMenuId(), 0);
  EXPECT_EQ(command->GetHistoryStringId(), -1);
  command->CreateSettingsRecord();
  EXPECT_NE(dynamic_cast<PKCommandSettingsDataFilterVuzodAraz*>(command->GetSettings()), nullptr);
}

class ScreenToneCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    page.Show();
    ASSERT_EQ(admin.RegisterAll(), 1);
    // The name ends up in the recorded step's text and the id in its menu id. The module is a
    // member of the fixture, so the pointer holds for the whole test.
    host.plugIns[kScreenTone] = {"Tones", kMenuId, &module};
  }
  // Runs the command as the menu does: the context gets the top page window from the host and the
  // module that was picked. A null module or one of another kind answers 0 before the host is
  // asked to run anything.
  int Run(PKLPIModule* with) {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    context.plugInModule = with;
    return admin.Execute(&context, kScreenTone);
  }

  PlugInHost host;
  AlertLog alerts;
  CommandPage page;
  PKCommandAdministration admin;
  FakeModule module{kScreenTone};
  // Declared after host because it is built with it, and so it is also destroyed first.
  RecordingPalette recording{host, "tonesteps", "tones"};
};

TEST_F(ScreenToneCommandTest, AMenuRunShowsTheDialogAndRecordsTheBlockAndPathItGaveBack) {
  FakeModule other(10007);
  EXPECT_EQ(Run(&other), 0);  // another module's kind word
  EXPECT_EQ(Run(nullptr), 0);
  EXPECT_TRUE(host.runs.empty());

  // Recording is switched on only around this run, so the two refused runs above cannot add steps
  // and the action holds exactly one.
  recording.Record(1);
  ASSERT_EQ(Run(&module), 1);
  recording.Record(0);
  ASSERT_EQ(host.runs.size(), 1u);
  EXPECT_EQ(host.runs[0].withDialog, 1);
  EXPECT_EQ(host.runs[0].given, "");  // a menu run starts from an empty block
  EXPECT_EQ(host.runLayer, page.doc->GetCurrentLayer());

  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 1);
  PKCommandBase* step = action->GetItem(0)->command;
  ASSERT_NE(dynamic_cast<PKCommandFilterVuzodAraz*>(step), nullptr);
  EXPECT_EQ(step->GetNumber(), kScreenTone);
  EXPECT_EQ(step->GetMenuId(), kMenuId);
  // The step's text is in the ANSI code page and is converted before it is compared with the UTF-8
  // literal.
  EXPECT_EQ(pkAnsiToUtf8(step->GetText().GetStr()), "滤镜 : Tones");
  auto* record = dynamic_cast<PKCommandSettingsDataFilterVuzodAraz*>(step->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(static_cast<const char*>(record->path), "/tones/dots 60.tone");
  // The record keeps the block the dialog handed back, not the empty one the run started from.
  EXPECT_EQ(BytesOf(record->block), BytesOf(Block("/tones/dots 60.tone")));
}

TEST_F(ScreenToneCommandTest, ARecordedStepReplaysSilentlyWithItsBlockAndWithTheDialogWhenIncomplete) {
  recording.Record(1);
  ASSERT_EQ(Run(&module), 1);
  recording.Record(0);
  // The flag is cleared before the save, so the step read back from the file already plays without
  // its dialog.
  recording.Action()->GetItem(0)->SetShowDialog(0);
  const std::string recorded = BytesOf(Block("/tones/dots 60.tone"));
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());

  {
    // Read back from the action file: the same step, played without the dialog.
    std::unique_ptr<PKActionPalette> player = recording.ReadBack();
    player->Select(0, -1);
    player->PlayActions();
    // The run that made the recording is runs[0], so the first replay is runs[1].
    ASSERT_EQ(host.runs.size(), 2u);
    EXPECT_EQ(host.runs[1].withDialog, 0);
    EXPECT_EQ(host.runs[1].given, recorded);
    recording.Restore();
  }

  PKCommandBase* step = recording.Action()->GetItem(0)->command;
  recording.Action()->GetItem(0)->SetShowDialog(1);  // the dialog opens on the recorded block
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  ASSERT_EQ(host.runs.size(), 3u);
  EXPECT_EQ(host.runs[2].withDialog, 1);
  EXPECT_EQ(host.runs[2].given, recorded);

  recording.Action()->GetItem(0)->SetShowDialog(0);  // an empty path: the dialog on an empty block
  auto* record = dynamic_cast<PKCommandSettingsDataFilterVuzodAraz*>(step->GetSettings());
  ASSERT_NE(record, nullptr);
  // Only the path is emptied; the old block stays in the record. The record then counts as
  // incomplete, so the dialog opens although the step's flag is 0, and the old block is not passed
  // on.
  record->path = "";
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  ASSERT_EQ(host.runs.size(), 4u);
  EXPECT_EQ(host.runs[3].withDialog, 1);
  EXPECT_EQ(host.runs[3].given, "");
}

TEST_F(ScreenToneCommandTest, AStepThatDoesNotRunEndsThePlayback) {
  recording.Record(1);
  ASSERT_EQ(Run(&module), 1);
  ASSERT_EQ(Run(&module), 1);
  recording.Record(0);
  ASSERT_EQ(recording.Action()->GetCount(), 2);
  // The two recorded runs are already logged. The first replayed step makes a third entry and
  // answers 0; had playback gone on, there would be four.
  host.ran = 0;
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  EXPECT_EQ(host.runs.size(), 3u);  // the second step never ran
  // Playback stops silently, with no alert for the user.
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(ScreenToneCommandTest, EditSettingsNeedsThePlugInAPageWindowAndARasterLayer) {
  PKCommandFilterVuzodAraz step;
  step.CreateSettingsRecord();
  host.plugIns.clear();
  // EditSettings answers 2 whenever the settings stay as they were, be it a refusal or a cancel,
  // and 1 when an edit was taken over. A plug-in that is not there is refused without an alert,
  // unlike the two refusals that follow.
  EXPECT_EQ(step.EditSettings(), 2);
  EXPECT_TRUE(alerts.shown.empty());
  host.plugIns[kScreenTone] = {"Tones", kMenuId, &module};

  // Only the window goes; the document stays, and Show opens a window on it again below.
  page.window.reset();
  EXPECT_EQ(step.EditSettings(), 2);
  EXPECT_EQ(alerts.shown.size(), 1u);  // no page window
  page.Show();

  PKLayer* paper = page.doc->GetCurrentLayer();
  PKLayer* guide = CreateLayer(kLayerGuide, -1, page.doc->GetPageInfo());  // outside the raster family
  page.doc->InsertLayer(guide, -1, 1);
  page.view.SyncLayerArray();
  ASSERT_EQ(page.view.GetCurrentLayer(), guide);
  EXPECT_EQ(step.EditSettings(), 2);
  EXPECT_EQ(alerts.shown.size(), 2u);  // no layer of the raster family
  EXPECT_TRUE(host.edits.empty());
  // The current layer is set in the document, and the view has to be synced before it follows.
  page.doc->SetCurrentLayer(paper);
  page.view.SyncLayerArray();

  host.ran = 0;  // the plug-in's dialog cancelled
  EXPECT_EQ(step.EditSettings(), 2);
  // A cancelled edit must not mark the step as recorded; the flag is set only by the accepted edit
  // below.
  EXPECT_EQ(step.GetRecordedFlag(), 0);
  host.ran = 1;
  EXPECT_EQ(step.EditSettings(), 1);
  EXPECT_EQ(host.editLayer, page.doc->GetCurrentLayer());
  EXPECT_EQ(step.GetRecordedFlag(), 1);
  auto* record = dynamic_cast<PKCommandSettingsDataFilterVuzodAraz*>(step.GetSettings());
  EXPECT_STREQ(static_cast<const char*>(record->path), "/tones/dots 60.tone");
  // A complete record is what the next edit starts from.
  host.answerPath = "/tones/other.tone";
  EXPECT_EQ(step.EditSettings(), 1);
  EXPECT_EQ(host.edits.back().given, BytesOf(Block("/tones/dots 60.tone")));
  // Read through the pointer taken before the second edit: the edit changes the step's record in
  // place and does not replace it.
  EXPECT_STREQ(static_cast<const char*>(record->path), "/tones/other.tone");
}

}  // namespace
