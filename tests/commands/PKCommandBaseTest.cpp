// Command objects, settings records, the administration and the factory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "PKCommandAdministration.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandFileOpen.h"
#include "PKCommandFilterPlugIn.h"
#include "PKCommandQuickMaskModeOn.h"
#include "PKCommandSettingsDataBase.h"
#include "PKCommandSettingsDataFileOpen.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// Checks commands from their settings records up to the registry that owns them: the bytes a
// record is stored as, what copying and naming carry over, how a step is edited and run, and how
// the administration and the factory turn a number into a command. The archive tests compare raw
// bytes, so they pin the stored layout. The dialog tests need a TestHost alive in the same scope,
// since it scripts the answers and logs the calls. OpenRecord casts unchecked, so it fits only
// commands whose record is a file open record.
PKCommandSettingsDataFileOpen* OpenRecord(PKCommandBase& command) {
  return static_cast<PKCommandSettingsDataFileOpen*>(command.GetSettings());
}

// Both byte orders must give the same six bytes, because version 0x0101 reads the same either way
// round and the length is zero. This case therefore cannot tell the orders apart.
TEST(CommandSettingsRecord, BaseRecordIsVersionAndZeroLengthInEitherOrder) {
  for (uint32_t order : {0u, uint32_t(KxArchive::kLittleEndian)}) {
    KxArchiveMem ar(KxArchive::kSaving | order, 0);
    PKCommandSettingsDataBase record;
    record.Serialize(ar);
    // The base record's length is patched by the test itself, whereas the file open record in the
    // next test has its length in place after Serialize alone.
    record.PatchLength(ar);
    EXPECT_EQ(BytesOf(ar), (Bytes{0x01, 0x01, 0, 0, 0, 0})) << order;
  }
}

TEST(CommandSettingsRecord, LengthCoversEverythingAfterTheLengthWord) {
  KxArchiveMem ar(KxArchive::kSaving, 0);
  ar << uint16_t(0xABCD);  // a record never starts at 0 inside a file
  PKCommandSettingsDataFileOpen record;
  record.path = "/tmp/a.qpg";
  record.Serialize(ar);
  // Without kLittleEndian the archive stores the high byte first, so the lead word 0xABCD comes
  // out as AB CD. The version then sits at offset 2 and the length word at offset 4.
  Bytes expected{0xAB, 0xCD, 0x01, 0x01};
  Bytes body;
  Bytes text;
  PutString(text, "/tmp/a.qpg");
  PutSection(body, text);
  // The length counts only the section that wraps the path, not the version or its own four bytes.
  Put32(expected, static_cast<uint32_t>(body.size()));
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(BytesOf(ar), expected);
  EXPECT_EQ(record.GetLength(), body.size());

  // The lead word is taken off first so that the record is read from offset 2, where it was
  // written. Ending at expected.size() shows that the reader consumes the record exactly.
  auto in = Loading(BytesOf(ar));
  uint16_t lead = 0;
  *in >> lead;
  PKCommandSettingsDataFileOpen read;
  read.Serialize(*in);
  EXPECT_STREQ(static_cast<const char*>(read.path), "/tmp/a.qpg");
  EXPECT_EQ(read.GetStoredVersion(), 0x0101);
  EXPECT_EQ(in->GetPosition(), expected.size());
}

// Version 0x0100 takes two bytes and nothing more. The 12 34 behind it must stay unread for
// whoever reads next, hence position 2 and a length of 0.
TEST(CommandSettingsRecord, OldVersionHasNoLengthWord) {
  auto in = Loading(Bytes{0x01, 0x00, 0x12, 0x34});
  PKCommandSettingsDataBase record;
  record.Serialize(*in);
  EXPECT_EQ(record.GetStoredVersion(), 0x0100);
  EXPECT_EQ(record.GetLength(), 0u);
  EXPECT_EQ(in->GetPosition(), 2u);
}

TEST(CommandBase, CopyFromCopiesHeaderAndTextButParametersOnlyBetweenRecords) {
  PKCommandFileOpen withRecord;
  withRecord.CreateSettingsRecord();
  OpenRecord(withRecord)->path = "/kept";
  // With no record on the source side there are no parameters to take, so the target's own record
  // must survive with its path.
  PKCommandFilterPlugIn other;  // no record
  other.SetNumber(10007);
  other.SetText("滤镜 : X");
  other.SetDialogFlag(0);
  other.SetRecordedFlag(1);
  withRecord.CopyFrom(other);
  EXPECT_EQ(withRecord.GetNumber(), 10007);
  // The object is still a PKCommandFileOpen, although its kind, category and number now describe a
  // filter plug-in. The cast in OpenRecord stays valid because the record itself was not replaced.
  EXPECT_EQ(withRecord.GetKind(), PKCommandBase::kKindFilterPlugIn);
  EXPECT_EQ(withRecord.GetCategory(), PKCommandBase::kCategoryFilter);
  EXPECT_EQ(withRecord.GetMenuId(), 0);
  EXPECT_EQ(withRecord.GetHistoryStringId(), -1);
  EXPECT_STREQ(withRecord.GetText().GetStr(), "滤镜 : X");
  EXPECT_EQ(withRecord.GetRecordedFlag(), 0);  // never copied
  EXPECT_STREQ(static_cast<const char*>(OpenRecord(withRecord)->path), "/kept");

  PKCommandFileOpen a, b;
  a.CreateSettingsRecord();
  b.CreateSettingsRecord();
  OpenRecord(a)->path = "/from";
  // Now both sides own a record, so the assignment carries the path across as well.
  b = a;
  EXPECT_STREQ(static_cast<const char*>(OpenRecord(b)->path), "/from");
}

TEST(CommandBase, NameIsTheHistoryStringOrTheOwnText) {
  KxString name;
  PKCommandQuickMaskModeOn quickMask;
  quickMask.GetName(name);
  // The history string comes back in the ANSI code page and has to be converted before it can
  // match the UTF-8 literal. The plug-in's text below is plain ASCII and compares directly.
  EXPECT_EQ(pkAnsiToUtf8(name.GetStr()), "使用快速蒙板");
  PKCommandFilterPlugIn plugIn;
  // A filter plug-in command has history string id -1, so its name can only come from the text set
  // on it.
  plugIn.SetText("own text");
  plugIn.GetName(name);
  EXPECT_STREQ(name.GetStr(), "own text");
}

TEST(CommandBase, EditSettingsOfTheOpenStep) {
  TestHost host;
  PKCommandFileOpen bare;
  // 2 is the value of IDCANCEL, so a caller sees a step without a record just like a cancelled
  // dialog. Only the dialog count shows that nothing was asked.
  EXPECT_EQ(bare.EditSettings(), 2);  // no record: nothing to edit
  EXPECT_EQ(host.openDialogs, 0);

  PKCommandFileOpen step;
  step.CreateSettingsRecord();
  OpenRecord(step)->path = "/old.qpg";
  // The host has no answer yet, which counts as a cancel: the old path stays and the step is not
  // marked as recorded.
  EXPECT_EQ(step.EditSettings(), IDCANCEL);
  EXPECT_STREQ(static_cast<const char*>(OpenRecord(step)->path), "/old.qpg");
  EXPECT_EQ(step.GetRecordedFlag(), 0);

  host.openAnswer = "/new.qpg";
  EXPECT_EQ(step.EditSettings(), IDOK);
  EXPECT_STREQ(static_cast<const char*>(OpenRecord(step)->path), "/new.qpg");
  EXPECT_EQ(step.GetRecordedFlag(), 1);
}

TEST(CommandBase, CancelOutsidePlaybackAnswersZero) {
  TestHost host;
  PKCommandFileOpen open;
  // With neither a context nor a record the command asks for the file itself. The unset answer
  // cancels it, so it returns 0 and no path reaches the host.
  EXPECT_EQ(open.Execute(nullptr), 0);
  EXPECT_EQ(host.openDialogs, 1);
  EXPECT_TRUE(host.opened.empty());
  host.openAnswer = "/chosen.qst";
  EXPECT_EQ(open.Execute(nullptr), 1);
  EXPECT_EQ(host.opened, std::vector<std::string>{"/chosen.qst"});
}

// A registered command that logs its end.
struct LoggingCommand : PKCommandBase {
  LoggingCommand(int number, int menuId, std::vector<std::string>* log) : log(log) {
    Setup(-1, number, 0, menuId);
  }
  ~LoggingCommand() override { log->push_back("delete " + std::to_string(GetNumber())); }
  void Terminate() override { log->push_back("terminate " + std::to_string(GetNumber())); }
  // Only number 2 answers 1, so the result shows that the administration asked the command it
  // found.
  int MayRunWhileBusy() override { return GetNumber() == 2 ? 1 : 0; }
  int Execute(PKCommandContext* context) override {
    // The suffix makes it visible whether the caller's context was handed through.
    log->push_back("execute " + std::to_string(GetNumber()) + (context ? " with context" : ""));
    return 1;
  }
  // Borrowed, not owned. The destructor still writes to it, so the vector must outlive the
  // administration that deletes the commands.
  std::vector<std::string>* log;
};

TEST(CommandAdministration, LookupsTakeTheFirstMatchAndUnknownNumbersDoNothing) {
  // Declared outside the inner block so that the entries written while the administration is
  // destroyed can be read afterwards.
  std::vector<std::string> log;
  {
    PKCommandAdministration admin;
    ASSERT_EQ(admin.Register(new LoggingCommand(1, 0, &log)), 1);
    ASSERT_EQ(admin.Register(new LoggingCommand(2, 31050, &log)), 1);
    ASSERT_EQ(admin.Register(new LoggingCommand(3, 31050, &log)), 1);
    // A number already in use is accepted and lands at index 3, but FindByNumber(2) keeps
    // answering index 1.
    ASSERT_EQ(admin.Register(new LoggingCommand(2, 0, &log)), 1);
    EXPECT_EQ(admin.FindByNumber(2), admin.GetAt(1));
    EXPECT_EQ(admin.FindByMenuId(31050), admin.GetAt(1));
    // Menu id 0 is looked up like any other id: it finds the first command registered with 0.
    EXPECT_EQ(admin.FindByMenuId(0), admin.GetAt(0));
    EXPECT_EQ(admin.FindByNumber(517), nullptr);
    EXPECT_EQ(admin.MayRunWhileBusy(2), 1);
    EXPECT_EQ(admin.MayRunWhileBusy(517), 0);
    // Unknown numbers answer 0 without running anything; the log compared below has no entry for
    // them.
    EXPECT_EQ(admin.Execute(nullptr, 517), 0);
    EXPECT_EQ(admin.Execute(nullptr, 308), 0);
    PKCommandContext context;
    EXPECT_EQ(admin.Execute(&context, 3), 1);
    EXPECT_EQ(admin.Execute(nullptr, 1), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"execute 3 with context", "execute 1"}));
    log.clear();
  }
  // Each command ends before it is deleted, in registration order.
  EXPECT_EQ(log, (std::vector<std::string>{"terminate 1", "delete 1", "terminate 2", "delete 2", "terminate 3",
                                           "delete 3", "terminate 2", "delete 2"}));
}

TEST(CommandAdministration, RegisterAllFollowsTheProgramOrderForTheBuiltFamilies) {
  // The list below also has 164 entries, so a newly registered command needs both the constant and
  // the list changed.
  EXPECT_EQ(PKCommandAdministration::kRegistrationCount, 164);
  PKCommandAdministration admin;
  ASSERT_EQ(admin.RegisterAll(), 1);
  std::vector<int> numbers;
  for (int i = 0; i < admin.GetCount(); ++i) numbers.push_back(admin.GetAt(i)->GetNumber());
  // The order matters because lookups take the first match: of two commands sharing a menu id, the
  // one registered earlier answers. The 0 between 518 and 506 is an entry of its own, not a gap.
  EXPECT_EQ(numbers, (std::vector<int>{900,  901,  902,  903,  904,  905,  906,  925,  907,  908,  913,  915,
                                       909,  920,  921,  910,  911,
                                       916,  922,  912,  914,  917,  924,  918,  919,  923,  1000, 1001, 1002, 1003,
                                       1004, 1005, 1006, 1007, 1008, 1009, 1010, 101,  102,  103,  104,  105,  106,  113,  112,  107,  108,  109,  110,  111,  201,  202,  203,  204,  205,  206,  207,
                                       208,  209,  210,  211,  819,  820,  821,  822,  306,  307,  301,  302,  303,
                                       304,  305,  501,  502,  503,  516,  504,  505,  518,  0,  506,  508,
                                       509,  510,  511,  512,  513,  514,  515,  815,  816,  519,  520,  521,  536,  537,
                                       538, 539, 522, 523, 524, 525, 526, 527, 528, 529, 530, 531, 532, 533, 534,
                                       535, 540, 541, 542, 543, 544, 626, 627, 628, 613, 614, 615, 607, 606, 608, 616, 617, 618, 619, 620, 621, 622,
                                       623, 624, 625, 705, 20102, 703, 716, 704, 728, 706, 707, 729, 708, 709, 710, 711, 712, 713, 714, 715,
                                       717, 718, 719, 720, 721, 724, 722, 723, 725, 726, 727}));
  ASSERT_NE(admin.FindByMenuId(30000), nullptr);
  EXPECT_EQ(admin.FindByMenuId(30000)->GetNumber(), 902);
  EXPECT_EQ(admin.FindByMenuId(877)->GetNumber(), 821);
  ASSERT_NE(admin.FindByMenuId(31052), nullptr);
  EXPECT_EQ(admin.FindByMenuId(31052)->GetNumber(), 304);
  // Registered commands carry no settings record; in the tests above a step gets one through
  // CreateSettingsRecord.
  for (int i = 0; i < admin.GetCount(); ++i) EXPECT_FALSE(admin.GetAt(i)->HasSettings());
}

TEST(CommandFactory, NumbersWithoutAClassGiveAFilterPlugInCommand) {
  // The factory never answers null for these numbers, but the number asked for is lost: 517 yields
  // a command numbered 705. Even 0, which RegisterAll does register, ends up here.
  for (int number : {705, 10005, 0, 517, 99999}) {
    // The caller owns the new command, so it goes straight into a unique_ptr.
    std::unique_ptr<PKCommandBase> command(CreateCommand(number));
    EXPECT_NE(dynamic_cast<PKCommandFilterPlugIn*>(command.get()), nullptr) << number;
    EXPECT_EQ(command->GetNumber(), 705) << number;
    EXPECT_EQ(command->GetKind(), PKCommandBase::kKindFilterPlugIn);
    EXPECT_EQ(command->GetCategory(), PKCommandBase::kCategoryFilter);
    EXPECT_EQ(command->GetMenuId(), 0);
    EXPECT_EQ(command->GetHistoryStringId(), -1);
  }
  std::unique_ptr<PKCommandBase> quickMask(CreateCommand(819));
  EXPECT_NE(dynamic_cast<PKCommandQuickMaskModeOn*>(quickMask.get()), nullptr);
  EXPECT_EQ(quickMask->GetMenuId(), 875);
  EXPECT_EQ(quickMask->GetCategory(), PKCommandBase::kCategorySelection);
  std::unique_ptr<PKCommandBase> open(CreateCommand(902));
  EXPECT_NE(dynamic_cast<PKCommandFileOpen*>(open.get()), nullptr);
  EXPECT_EQ(open->GetDialogFlag(), 1);  // its confirmation shows by default
  EXPECT_FALSE(open->HasSettings());
}

}  // namespace
