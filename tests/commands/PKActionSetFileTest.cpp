// Action set files: the format field by field, reading what this program
// does not know, and damaged files that must fail cleanly and change nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "CommandTestSupport.h"
#include "KxException.h"
#include "PkScratchFolder.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKCommandBase.h"
#include "PKCommandFileOpen.h"
#include "PKCommandFilterPlugIn.h"
#include "PKCommandSettingsDataFileOpen.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// Builds the start of a set file: four signature bytes, the version, then one section with name
// and key and another with the action count. The count is signed so that a test can write -1,
// which is stored as 0xFFFFFFFF.
Bytes Header(uint16_t version, const std::string& name, uint16_t key, int32_t actions) {
  Bytes b{'P', 'K', 'A', 'C'};
  Put16(b, version);
  Bytes set;
  PutString(set, name);
  Put16(set, key);
  PutSection(b, set);
  Bytes count;
  Put32(count, static_cast<uint32_t>(actions));
  PutSection(b, count);
  return b;
}

// Writes only the action's own fields. The caller must follow it with as many PutStep calls as
// steps states, unless the mismatch is what is being tested.
void PutAction(Bytes& b, const std::string& name, int32_t expanded, int32_t steps) {
  Bytes body;
  PutString(body, name);
  Put32(body, static_cast<uint32_t>(expanded));
  Put32(body, static_cast<uint32_t>(steps));
  PutSection(b, body);
}

// What must follow depends on the number: 902 needs its record, an unknown number below 10001
// needs a version and a length with that many bytes, and plug-in numbers and -1 (no command) are
// followed directly by the next step.
void PutStep(Bytes& b, int32_t enabled, int32_t showDialog, int32_t expanded, int32_t number,
             const std::string& label) {
  Bytes body;
  Put32(body, static_cast<uint32_t>(enabled));
  Put32(body, static_cast<uint32_t>(showDialog));
  Put32(body, static_cast<uint32_t>(expanded));
  Put32(body, static_cast<uint32_t>(number));
  PutString(body, label);
  PutSection(b, body);
}

// The record of an open step holding the path.
void PutOpenRecord(Bytes& b, const std::string& path) {
  // The body is built first because its length is written ahead of it. That length covers the
  // whole nested section, not just the characters of the path, and it is what lets a reader skip
  // the record.
  Put16(b, 0x0101);
  Bytes text, body;
  PutString(text, path);
  PutSection(body, text);
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
}

class ActionSetFileTest : public ::testing::Test {
protected:
  // The stream is closed when the function returns, so the bytes are on file before the caller
  // opens the path. With the default name, each call overwrites the file of the one before.
  std::string Write(const Bytes& bytes, const std::string& name = "set.qaf") {
    std::ofstream out(folder.File(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return folder.File(name);
  }
  Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The settings record has to be created before the path can be set through GetSettings. The
  // caller receives ownership of the command and hands it to an item.
  static PKCommandFileOpen* OpenStep(const std::string& path, int32_t showDialog) {
    auto* command = new PKCommandFileOpen();
    command->CreateSettingsRecord();
    static_cast<PKCommandSettingsDataFileOpen*>(command->GetSettings())->path = path.c_str();
    command->SetDialogFlag(showDialog);
    return command;
  }
  // A set whose content a failed load must leave as it is.
  static void FillKnown(PKActionSet& set) {
    set.name = "known";
    auto action = std::make_unique<PKAction>();
    action->name = "kept";
    auto item = std::make_unique<PKActionItem>();
    item->SetCommand(OpenStep("/kept.qpg", 0));
    action->AddItem(item.release());
    set.AddAction(action.release());
  }
  // A failed ASSERT leaves only this helper, not the test that called it, but the test is still
  // reported as failed.
  static void ExpectKnown(const PKActionSet& set) {
    EXPECT_STREQ(set.name.GetStr(), "known");
    ASSERT_EQ(set.GetCount(), 1);
    ASSERT_EQ(set.GetAction(0)->GetCount(), 1);
    auto* record = static_cast<PKCommandSettingsDataFileOpen*>(set.GetAction(0)->GetItem(0)->command->GetSettings());
    EXPECT_STREQ(static_cast<const char*>(record->path), "/kept.qpg");
  }

  pktest::ScratchFolder folder{"actionset"};
  TestHost host;
};

TEST_F(ActionSetFileTest, WritesTheFormatFieldByField) {
  PKActionSet set;
  set.name = "S";
  set.accelKey = '1';
  auto action = std::make_unique<PKAction>();
  action->name = "A";
  action->selected = 1;  // never stored
  auto open = std::make_unique<PKActionItem>();
  open->SetCommand(OpenStep("/p.qpg", 0));
  open->expanded = 1;
  open->selected = 1;
  action->AddItem(open.release());
  // An item without a command is valid and is written as number -1 with the label "None" and no
  // record after it.
  auto none = std::make_unique<PKActionItem>();
  none->enabled = 0;
  none->SetShowDialog(1);
  action->AddItem(none.release());
  set.AddAction(action.release());
  // A default action shows the stored defaults: an empty name, expanded 1 and no steps.
  set.AddAction(new PKAction());
  const std::string path = folder.File("out.qaf");
  ASSERT_TRUE(set.Save(KxFilePath(path.c_str())));

  Bytes expected = Header(0x0101, "S", '1', 2);
  PutAction(expected, "A", 1, 2);
  // The fields are enabled 1, dialog 0, expanded 1 and number 902. The label is the command's own
  // text, which is stored in the ANSI code page, hence the conversion.
  PutStep(expected, 1, 0, 1, 902, pkUtf8ToAnsi("打开"));
  PutOpenRecord(expected, "/p.qpg");
  PutStep(expected, 0, 1, 0, -1, "None");
  PutAction(expected, "", 1, 0);
  EXPECT_EQ(Read(path), expected);
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"out.qaf"});  // no temporary left

  PKActionSet back;
  back.LoadOrThrow(KxFilePath(path.c_str()));
  EXPECT_STREQ(back.name.GetStr(), "S");
  EXPECT_EQ(back.accelKey, '1');
  ASSERT_EQ(back.GetCount(), 2);
  PKAction* a = back.GetAction(0);
  EXPECT_EQ(a->selected, 0);
  ASSERT_EQ(a->GetCount(), 2);
  PKActionItem* first = a->GetItem(0);
  ASSERT_NE(first->command, nullptr);
  EXPECT_EQ(first->command->GetNumber(), 902);
  EXPECT_EQ(first->command->GetDialogFlag(), 0);  // the step's flag, not the constructor's 1
  EXPECT_EQ(first->expanded, 1);
  EXPECT_EQ(first->selected, 0);
  EXPECT_EQ(first->GetRowCount(), 2);
  EXPECT_STREQ(static_cast<const char*>(
                   static_cast<PKCommandSettingsDataFileOpen*>(first->command->GetSettings())->path),
               "/p.qpg");
  EXPECT_EQ(a->GetItem(1)->command, nullptr);
  EXPECT_EQ(a->GetItem(1)->enabled, 0);
  EXPECT_EQ(a->GetItem(1)->showDialog, 1);
  EXPECT_EQ(back.GetAction(1)->GetCount(), 0);
  EXPECT_FALSE(back.IsModified());
  // The set looks down into its commands: one recorded flag on a single step is enough to make the
  // whole set count as modified.
  back.GetAction(0)->GetItem(0)->command->SetRecordedFlag(1);
  EXPECT_TRUE(back.IsModified());
}

TEST_F(ActionSetFileTest, ZeroActionsAndZeroStepsLoad) {
  PKActionSet set;
  FillKnown(set);
  // Loading replaces the content rather than adding to it, so the known action is gone and the
  // count is 0.
  set.LoadOrThrow(KxFilePath(Write(Header(0x0101, "empty", 0, 0)).c_str()));
  EXPECT_STREQ(set.name.GetStr(), "empty");
  EXPECT_EQ(set.GetCount(), 0);

  Bytes one = Header(0x0101, "one", 0, 1);
  PutAction(one, "nothing", 0, 0);
  set.LoadOrThrow(KxFilePath(Write(one).c_str()));
  ASSERT_EQ(set.GetCount(), 1);
  EXPECT_EQ(set.GetAction(0)->GetCount(), 0);
  EXPECT_EQ(set.GetAction(0)->expanded, 0);
}

TEST_F(ActionSetFileTest, UnknownCommandsAreSkippedByTheirStatedLength) {
  // The skip is proved by what comes next: if the reader did not pass over exactly the 5 bytes
  // after command 333, step 902 would be read from the wrong place and its path would not come out
  // as /after.qpg. The last step checks the edge case of a record of length 0 at the very end.
  Bytes b = Header(0x0101, "u", 0, 1);
  PutAction(b, "a", 1, 3);
  PutStep(b, 1, 0, 0, 333, "gone");
  Put16(b, 0x0101);
  Put32(b, 5);
  b.insert(b.end(), {1, 2, 3, 4, 5});
  PutStep(b, 1, 0, 0, 902, "x");
  PutOpenRecord(b, "/after.qpg");
  PutStep(b, 1, 0, 0, 1, "y");  // a number below 10001 without a class: also unknown
  Put16(b, 0x0101);
  Put32(b, 0);
  PKActionSet set;
  set.LoadOrThrow(KxFilePath(Write(b).c_str()));
  PKAction* a = set.GetAction(0);
  ASSERT_EQ(a->GetCount(), 3);
  EXPECT_EQ(a->GetItem(0)->command, nullptr);  // kept until the palette removes it
  ASSERT_NE(a->GetItem(1)->command, nullptr);
  EXPECT_STREQ(static_cast<const char*>(
                   static_cast<PKCommandSettingsDataFileOpen*>(a->GetItem(1)->command->GetSettings())->path),
               "/after.qpg");
  EXPECT_EQ(a->GetItem(2)->command, nullptr);
}

TEST_F(ActionSetFileTest, UnknownRecordsThatCannotBeSkippedFailTheLoad) {
  struct Case {
    const char* what;
    uint16_t version;
    uint32_t length;
  };
  // Five bytes follow the record header. Length 6 is one too many, and 0xFFFFFFF0 would wrap if
  // added to a 32-bit position, for example 0x20 + 0xFFFFFFF0 = 0x10, and so seem to fit. A 0x0100
  // record states no length, so there is nothing to skip by.
  for (const Case& c : {Case{"length past the end", 0x0101, 6}, Case{"huge length", 0x0101, 0xFFFFFFF0u},
                        Case{"old record without length", 0x0100, 0}}) {
    Bytes b = Header(0x0101, "u", 0, 1);
    PutAction(b, "a", 1, 1);
    PutStep(b, 1, 0, 0, 333, "gone");
    Put16(b, c.version);
    if (c.version != 0x0100) Put32(b, c.length);
    b.insert(b.end(), {1, 2, 3, 4, 5});
    PKActionSet set;
    FillKnown(set);
    EXPECT_EQ(pktest::CodeOf([&] { set.LoadOrThrow(KxFilePath(Write(b).c_str())); }), KXERR_FILE_FORMAT) << c.what;
    ExpectKnown(set);
  }
}

TEST_F(ActionSetFileTest, PlugInStepsAreNamedByTheirModuleWhenItIsInstalled) {
  Bytes b = Header(0x0101, "p", 0, 1);
  PutAction(b, "a", 1, 2);
  PutStep(b, 1, 1, 0, 10005, "stored label");
  PutStep(b, 1, 0, 0, 10006, "missing one");
  // Only 10005 is installed. Its step takes name and menu id from this entry and ignores the
  // stored label, while 10006 is still given a command and keeps the label from the file.
  host.plugIns[10005] = {"Blur", 27003, reinterpret_cast<PKLPIModule*>(&host)};
  PKActionSet set;
  set.LoadOrThrow(KxFilePath(Write(b).c_str()));
  PKCommandBase* found = set.GetAction(0)->GetItem(0)->command;
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetNumber(), 10005);
  EXPECT_EQ(found->GetKind(), PKCommandBase::kKindFilterPlugIn);
  EXPECT_EQ(found->GetMenuId(), 27003);
  EXPECT_EQ(found->GetDialogFlag(), 1);
  EXPECT_EQ(pkAnsiToUtf8(found->GetText().GetStr()), "滤镜 : Blur");
  PKCommandBase* missing = set.GetAction(0)->GetItem(1)->command;
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->GetNumber(), 10006);
  EXPECT_STREQ(missing->GetText().GetStr(), "missing one");
}

TEST_F(ActionSetFileTest, HeaderVersionsAndKinds) {
  PKActionSet old;
  const std::string path = Write(Header(0x0100, "old", 0, 0));
  old.LoadOrThrow(KxFilePath(path.c_str()));
  EXPECT_EQ(old.versionRead, 0x0100);
  // A set read from an older version counts as modified although nobody edited it, so saving
  // modified sets brings it up to the current format, as the comparison with a 0x0101 header
  // shows.
  EXPECT_TRUE(old.IsModified());
  old.path = path.c_str();
  ASSERT_TRUE(old.Save(old.path));
  EXPECT_EQ(Read(path), Header(0x0101, "old", 0, 0));

  PKActionSet minor;
  // The high byte decides whether a file can be read: 0x01FF has the same 01 and loads, while
  // 0x0200 below is refused with a version error.
  minor.LoadOrThrow(KxFilePath(Write(Header(0x01FF, "m", 0, 0)).c_str()));
  EXPECT_FALSE(minor.IsModified());

  PKActionSet set;
  FillKnown(set);
  EXPECT_EQ(pktest::CodeOf([&] { set.LoadOrThrow(KxFilePath(Write(Header(0x0200, "n", 0, 0)).c_str())); }),
            KXERR_FILE_VERSION);
  Bytes other = Header(0x0101, "k", 0, 0);
  // Changing the fourth signature byte turns PKAC into PKAD, which is a format error and not a
  // version error.
  other[3] = 'D';
  EXPECT_EQ(pktest::CodeOf([&] { set.LoadOrThrow(KxFilePath(Write(other).c_str())); }), KXERR_FILE_FORMAT);
  ExpectKnown(set);
  // Load shows the failure itself and answers false.
  AlertLog alerts;
  // The alert log is created just before this call because Load, unlike LoadOrThrow, reports the
  // failure to the user instead of throwing it.
  EXPECT_FALSE(set.Load(KxFilePath(Write(other).c_str())));
  EXPECT_EQ(alerts.shown.size(), 1u);
  ExpectKnown(set);
}

TEST_F(ActionSetFileTest, NegativeCountsAreRefused) {
  Bytes actions = Header(0x0101, "n", 0, -1);
  Bytes steps = Header(0x0101, "n", 0, 1);
  // The step count is tested as well as the action count, since by then the reader has already
  // accepted a header and an action; even so, the known content must survive.
  PutAction(steps, "a", 1, -5);
  for (const Bytes& b : {actions, steps}) {
    PKActionSet set;
    FillKnown(set);
    EXPECT_EQ(pktest::CodeOf([&] { set.LoadOrThrow(KxFilePath(Write(b).c_str())); }), KXERR_FILE_FORMAT);
    ExpectKnown(set);
  }
}

TEST_F(ActionSetFileTest, CopiesAreDeep) {
  auto source = std::make_unique<PKActionSet>();
  FillKnown(*source);
  source->accelKey = '4';
  source->path = "/somewhere.qaf";
  std::unique_ptr<PKSettingFileInfo> copy(CreateActionSet(source.get()));
  auto* set = dynamic_cast<PKActionSet*>(copy.get());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->accelKey, '4');
  EXPECT_STREQ(static_cast<const char*>(set->path), "/somewhere.qaf");
  ExpectKnown(*set);
  EXPECT_NE(set->GetAction(0), source->GetAction(0));
  EXPECT_NE(set->GetAction(0)->GetItem(0)->command, source->GetAction(0)->GetItem(0)->command);
  // Destroying the copy first would expose any action, item or record shared with the source,
  // which must still be complete afterwards.
  copy.reset();
  ExpectKnown(*source);
}

// The whole file cut at every length, and bytes changed at random: every
// failure is a clean error and leaves the set as it was.
TEST_F(ActionSetFileTest, DamagedFilesFailCleanlyAndChangeNothing) {
  // The sample mixes the step forms a reader has to tell apart: a known command with a record, an
  // unknown one to skip, a plug-in and a step without a command.
  Bytes b = Header(0x0101, "whole", '2', 2);
  PutAction(b, "first", 1, 3);
  PutStep(b, 1, 0, 1, 902, "open");
  PutOpenRecord(b, "/a/b.qpg");
  PutStep(b, 0, 1, 0, 333, "unknown");
  Put16(b, 0x0101);
  Put32(b, 2);
  b.insert(b.end(), {9, 9});
  PutStep(b, 1, 0, 0, 10009, "plug-in");
  PutAction(b, "second", 0, 1);
  PutStep(b, 1, 0, 0, -1, "None");
  {
    // The undamaged file must load; otherwise every cut below would fail for a reason unrelated to
    // the cut.
    PKActionSet whole;
    whole.LoadOrThrow(KxFilePath(Write(b).c_str()));
    ASSERT_EQ(whole.GetCount(), 2);
  }
  // Cut 0 is an empty file, and the largest cut drops only the last byte. Each of them has to
  // fail, since no shorter file may pass for a complete one.
  for (size_t cut = 0; cut < b.size(); ++cut) {
    PKActionSet set;
    FillKnown(set);
    const int code = pktest::CodeOf(
        [&] { set.LoadOrThrow(KxFilePath(Write(Bytes(b.begin(), b.begin() + cut)).c_str())); });
    EXPECT_NE(code, 0) << "cut at " << cut;
    ExpectKnown(set);
  }
  // The fixed seed makes the 400 rounds the same on each run, so a failure can be repeated.
  std::mt19937 random(19);
  for (int round = 0; round < 400; ++round) {
    Bytes damaged = b;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    PKActionSet set;
    FillKnown(set);
    // A round may still load, for instance when only a letter of a label changed, so success is
    // accepted. Only KxException is caught: anything else, such as std::bad_alloc from a huge
    // count, fails the test.
    try {
      set.LoadOrThrow(KxFilePath(Write(damaged).c_str()));
    } catch (const KxException& e) {
      EXPECT_NE(e.GetErrorCode(), 0);
      ExpectKnown(set);
    }
  }
}

}  // namespace
