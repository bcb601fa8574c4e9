/*
 * Runs the option palette's setting commands on tools made by a real manager and placed on a main
 * palette's button, and sends its view keys and position through preference files in a scratch
 * folder. TestOptionPalette answers questions and dialogs from plain fields and records the calls,
 * so a test sets a field, calls RunSettingCommand and then reads the records, the button's tool
 * list and the manager's selection. The setting records live on the stack while tools point at
 * them, so a tool has to drop or replace its record before the test returns.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "KxPreferenceFile.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolOptionPalette.h"
#include "PKToolOptionStates.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteToolItem.h"
#include "PKServices.h"
#include "PKToolParam.h"
#include "PKToolService.h"
#include "PkScratchFolder.h"

namespace {

using namespace PKTOOL;
using Opt = PKToolOptionPalette;

PKTool* OptionPaletteTestMakeTool(int) { return new PKTool(0); }

// The main palette without a window: it hands out the test's manager, ignores the pen input mode
// and counts the buttons it is asked to recreate.
struct OptionTestPalette : PKToolPaletteBase {
  explicit OptionTestPalette(PKToolManager* m) : PKToolPaletteBase(kStyleMainPalette), manager(m) {}
  PKToolManager* GetToolManager() const override { return manager; }
  void SetDigitizingMode(int) override {}
  // Returns the running count, so the result is nonzero from the first call on.
  int RecreateToolButton(PKToolPaletteItem*) override { return ++recreated; }
  PKToolManager* manager;
  int recreated = 0;
};

// By default the user says yes (answer 1) and accepts the information dialog (edited 1), while
// saving as a new setting yields no tool until made is set.
struct TestOptionPalette : Opt {
  PKToolPaletteBase* main = nullptr;
  int answer = 1, rebuilds = 0;
  std::vector<uint32_t> asked;
  std::vector<PKTool*> deleted;
  PKToolPaletteBase* GetMainPalette() const override { return main; }
  void RebuildOptionViews() override { ++rebuilds; }
  int Ask(uint32_t id, const char*) override {
    asked.push_back(id);
    return answer;
  }
  // Records the pointer and leaves the tool alive, because the delete test still calls SetParam on
  // it afterwards.
  void DeleteToolAndFiles(PKTool* tool) override { deleted.push_back(tool); }
  // Returns made whatever tool comes in: another tool plays a new setting, the same tool plays
  // saving over its own.
  PKTool* SaveAsNewSetting(PKTool*) override { return made; }
  int EditSettingInfo(PKTool*) override { return edited; }
  void NotifySettingInfoChanged() override { ++infoNotes; }
  void ShowCursorPreferences() override { ++cursorPages; }
  PKTool* made = nullptr;
  int edited = 1, infoNotes = 0, cursorPages = 0;
};

// A parameter record that keeps a tool setting, as one read from its file.
struct SettingRecord : PKToolParam {
  // AfterRead comes last, when kind, path and name are in place, as they would be once a file has
  // been read.
  SettingRecord(const std::string& path, const char* name, int kind = 15) {
    SetToolKind(kind);
    SetSettingsPath(KxFilePath(path.c_str()));
    SetSettingName(name);
    AfterRead();
  }
};

TEST(ToolOptionPalette, SettingMenuShowsOnlyWhatAppliesToTheTool) {
  PKToolManager manager(&OptionPaletteTestMakeTool);
  // A kind without option states, settings or brush options: an empty menu.
  int plain = 0;
  // The kind is searched for instead of fixed, so the case follows the option tables. The loop
  // ends at the first match, and plain stays 0 if none of the kinds 1 to 45 qualifies, which the
  // assertion below reports.
  for (int k = 1; k <= 45 && !plain; ++k) {
    const int optionKind = GetToolOptionKind(k);
    if (optionKind && !GetToolOptionStates(k) && optionKind != kOptionKindBrush && optionKind != kOptionKindCustombrush)
      plain = k;
  }
  ASSERT_NE(plain, 0);
  EXPECT_TRUE(Opt::SettingMenuItems(manager.CreateTool(plain)).empty());
  // A pen with a setting shows everything.
  pktest::ScratchFolder folder;
  SettingRecord record(folder.File("Soft.pff"), "Soft");
  PKTool* pen = manager.CreateTool(15);
  pen->SetParam(&record);
  std::vector<int> want;
  // The first group depends on the kind having option states, so the expectation asks the same
  // table as the search above.
  if (GetToolOptionStates(15)) want = {41000, 41001, 0};
  want.insert(want.end(), {41002, 41003, 41004, 0, 41006, 41005, 0, 41007});
  EXPECT_EQ(Opt::SettingMenuItems(pen), want);
  // The record was declared after the manager and is destroyed before it, so the tool must let go
  // of it here.
  pen->SetParam(nullptr);
}

// One button holds two settings, soft and hard. The steps go from a declined question to a
// deletion and then to the refusal for the one setting left, so each step depends on the state the
// one before it leaves.
TEST(ToolOptionPalette, DeletingASettingNeedsAnotherOnItsButtonAndAYes) {
  pktest::ScratchFolder folder;
  PKToolManager manager(&OptionPaletteTestMakeTool);
  OptionTestPalette main(&manager);
  SettingRecord softRecord(folder.File("Soft.pff"), "Soft"), hardRecord(folder.File("Hard.pff"), "Hard");
  PKTool *soft = manager.CreateTool(15), *hard = manager.CreateTool(15);
  soft->SetParam(&softRecord);
  hard->SetParam(&hardRecord);
  auto* button = new PKToolPaletteToolItem;
  button->tools.AddTool(soft);
  button->tools.AddTool(hard);
  main.AddItem(button);
  TestOptionPalette opt;
  opt.main = &main;
  opt.answer = 0;
  // The result is 1 although the answer was no: it tells that the command was handled, not that
  // something was deleted.
  EXPECT_EQ(opt.RunSettingCommand(soft, Opt::kCmdDeleteSetting), 1);
  EXPECT_EQ(opt.asked, (std::vector<uint32_t>{Opt::kAlertDeleteQuestion}));
  EXPECT_EQ(button->tools.GetCount(), 2);
  opt.answer = 1;
  opt.RunSettingCommand(soft, Opt::kCmdDeleteSetting);
  // After the yes, soft leaves the button, is passed on for deletion with its files, and hard, the
  // tool that remains, becomes the selected one.
  EXPECT_EQ(button->tools.GetCount(), 1);
  EXPECT_EQ(opt.deleted, (std::vector<PKTool*>{soft}));
  EXPECT_EQ(manager.GetSelectedTool(), hard);
  // The last setting of a button is refused.
  opt.asked.clear();
  opt.RunSettingCommand(hard, Opt::kCmdDeleteSetting);
  // The answer is still yes, yet the list holds just the refusal: the delete question is not put
  // when the button has a single tool.
  EXPECT_EQ(opt.asked, (std::vector<uint32_t>{Opt::kAlertLastTool}));
  EXPECT_EQ(button->tools.GetCount(), 1);
  // Modes switch and the cursor page opens without a setting; other commands need one.
  EXPECT_EQ(opt.RunSettingCommand(nullptr, Opt::kCmdDetailed), 1);
  EXPECT_EQ(opt.detailMode, 1);
  EXPECT_EQ(opt.rebuilds, 1);
  // A tool of kind 1 with no record attached is enough for the cursor page.
  EXPECT_EQ(opt.RunSettingCommand(manager.CreateTool(1), Opt::kCmdCursor), 1);
  EXPECT_EQ(opt.cursorPages, 1);
  // The same kind of tool gives 0 here, unlike the 1 that a declined question returns.
  EXPECT_EQ(opt.RunSettingCommand(manager.CreateTool(1), Opt::kCmdDeleteSetting), 0);
  soft->SetParam(nullptr);
  hard->SetParam(nullptr);
}

TEST(ToolOptionPalette, NewAndEditedSettingsReachTheMainPalettesButton) {
  pktest::ScratchFolder folder;
  PKToolManager manager(&OptionPaletteTestMakeTool);
  OptionTestPalette main(&manager);
  SettingRecord softRecord(folder.File("Soft.tpf"), "Soft"), newRecord(folder.File("New.tpf"), "New");
  PKTool *soft = manager.CreateTool(15), *made = manager.CreateTool(15);
  soft->SetParam(&softRecord);
  made->SetParam(&newRecord);
  auto* button = new PKToolPaletteToolItem;
  button->tools.AddTool(soft);
  main.AddItem(button);
  TestOptionPalette opt;
  opt.main = &main;
  // A new setting joins the button of the tool it was made from and is selected.
  opt.made = made;
  // The button is found through soft, the tool the command ran on; made is on no button until the
  // command adds it behind soft at index 1.
  EXPECT_EQ(opt.RunSettingCommand(soft, Opt::kCmdNewSetting), 1);
  ASSERT_EQ(button->tools.GetCount(), 2);
  EXPECT_EQ(button->tools.GetToolAt(1), made);
  EXPECT_EQ(manager.GetSelectedTool(), made);
  // Saved over the tool's own setting: no second entry.
  opt.made = soft;
  // SaveAsNewSetting now returns the tool it was given. The count stays 2 and the selection moves
  // back from made to soft.
  opt.RunSettingCommand(soft, Opt::kCmdNewSetting);
  EXPECT_EQ(button->tools.GetCount(), 2);
  EXPECT_EQ(manager.GetSelectedTool(), soft);
  // Changed information redraws the button and tells the views; cancelled, nothing.
  const int recreatedBefore = main.recreated;
  // The count is compared with its value from before, since the earlier commands may have
  // recreated the button already.
  opt.edited = 0;
  opt.RunSettingCommand(soft, Opt::kCmdEditInfo);
  EXPECT_EQ(main.recreated, recreatedBefore);
  EXPECT_EQ(opt.infoNotes, 0);
  opt.edited = 1;
  opt.RunSettingCommand(soft, Opt::kCmdEditInfo);
  EXPECT_EQ(main.recreated, recreatedBefore + 1);
  EXPECT_EQ(opt.infoNotes, 1);
  // Neither new settings nor edited information rebuild the option views, in contrast to the
  // switch to the detailed mode.
  EXPECT_EQ(opt.rebuilds, 0);
  soft->SetParam(nullptr);
  made->SetParam(nullptr);
}

TEST(ToolOptionPalette, InitialSettingIsRegisteredAndRestoredFromItsCopy) {
  pktest::ScratchFolder folder;
  PKToolService service(std::make_unique<PKToolManager>(&OptionPaletteTestMakeTool));
  // The scope is declared after the service and so ends before it, which keeps toolHost from
  // pointing at a destroyed service.
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.toolHost = &service; }));
  PKToolManager& manager = service.GetManager();
  OptionTestPalette main(&manager);
  SettingRecord record(folder.File("Soft.tpf"), "Soft");
  PKTool* soft = manager.CreateTool(15);
  soft->SetParam(&record);
  TestOptionPalette opt;
  opt.main = &main;
  // No initial copy yet: restoring offers to register the current setting.
  opt.answer = 0;
  // Declining the offer still counts as handled, and no Soft.itp appears beside Soft.tpf.
  EXPECT_EQ(opt.RunSettingCommand(soft, Opt::kCmdRestore), 1);
  EXPECT_EQ(opt.asked, (std::vector<uint32_t>{Opt::kAlertNoInitialSetting}));
  EXPECT_FALSE(folder.Exists("Soft.itp"));
  opt.answer = 1;
  // Registering asks a question of its own, and the yes writes the copy under the setting's name
  // with the extension itp.
  opt.RunSettingCommand(soft, Opt::kCmdRegister);
  EXPECT_EQ(opt.asked.back(), Opt::kAlertRegisterQuestion);
  ASSERT_TRUE(folder.Exists("Soft.itp"));
  // The record still saves to its own file.
  EXPECT_STREQ(static_cast<const char*>(record.GetSettingsPath()), folder.File("Soft.tpf").c_str());
  // With the copy present, restoring replaces the tool's record by one read
  // from it that saves to the setting's file, and selects the tool.
  opt.asked.clear();
  EXPECT_EQ(opt.RunSettingCommand(soft, Opt::kCmdRestore), 1);
  EXPECT_TRUE(opt.asked.empty());
  // The tool has moved to another record, so the one on the stack is no longer attached and this
  // test needs no SetParam(nullptr) at its end.
  ASSERT_NE(soft->GetParam(), &record);
  ASSERT_NE(soft->GetParam(), nullptr);
  EXPECT_STREQ(static_cast<const char*>(soft->GetParam()->GetSettingsPath()), folder.File("Soft.tpf").c_str());
  EXPECT_EQ(manager.GetSelectedTool(), soft);
}

// The palette's view keys, each a whole number, in the order the files have
// always held them.
TEST(ToolOptionPalette, PreferenceKeysKeepTheirOrderAndForm) {
  pktest::ScratchFolder folder;
  // The values all differ, so two swapped keys would show, and the negative height checks that the
  // sign is kept.
  Opt a;
  a.detailMode = 1, a.toolListViewMode1 = 2, a.toolListViewMode2 = 3, a.toolListViewMode2Ex = 4;
  a.toolListSortMode = 5, a.toolListWidth = 600, a.toolListHeight = 700, a.patternListViewMode = 8;
  a.patternListSortMode = 9, a.patternListWidth = 1000, a.patternListHeight = -11;
  // Writes a file through fill and returns its raw bytes. The inner block closes and destroys the
  // preference file before the stream opens it for reading.
  auto bytes = [&](const char* name, auto fill) {
    {
      KxPreferenceFile f;
      f.OpenPreferenceFile(1, folder.File(name).c_str());
      fill(f);
      f.ClosePreferenceFile();
    }
    std::ifstream in(folder.File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Comparing bytes instead of values read back makes the test fail on a changed key name, order
  // or number form as well.
  EXPECT_EQ(bytes("made.pff", [&](KxPreferenceFile& f) { a.WritePreferences(f); }),
            bytes("byhand.pff", [](KxPreferenceFile& f) {
              f.SetPreferenceFile("ToolPaletteDetailViewMode", 1);
              f.SetPreferenceFile("ToolListViewMode1", 2);
              f.SetPreferenceFile("ToolListViewMode2", 3);
              f.SetPreferenceFile("ToolListViewMode2Ex", 4);
              f.SetPreferenceFile("ToolListSortMode", 5);
              f.SetPreferenceFile("ToolListWidth", 600);
              f.SetPreferenceFile("ToolListHeight", 700);
              f.SetPreferenceFile("PatternListViewMode", 8);
              f.SetPreferenceFile("PatternListSortMode", 9);
              f.SetPreferenceFile("PatternListWidth", 1000);
              f.SetPreferenceFile("PatternListHeight", -11);
            }));
}

TEST(ToolOptionPalette, PreferencesAndPositionNeedEveryKey) {
  pktest::ScratchFolder folder;
  Opt a;
  a.detailMode = 1;
  a.patternListHeight = 300;
  Opt::Placement at;
  // The right and bottom edges are deliberately far from the default size, to show below that they
  // do not come back.
  at.rect = KxRect(40, 50, 999, 999);
  at.visible = 1;
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, folder.File("o.pff").c_str());
    a.WritePreferences(f);
    Opt::WritePosition(f, at);
    f.ClosePreferenceFile();
  }
  Opt b;
  Opt::Placement read;
  {
    KxPreferenceFile f;
    // The first argument is 0 to read and 1 to write.
    ASSERT_TRUE(f.OpenPreferenceFile(0, folder.File("o.pff").c_str()));
    b.ReadPreferences(f);
    EXPECT_EQ(Opt::ReadPosition(f, read), 1);
  }
  EXPECT_EQ(b.detailMode, 1);
  EXPECT_EQ(b.patternListHeight, 300);
  // Neither palette set this field, so 33 is its default.
  EXPECT_EQ(b.toolListViewMode1, 33);
  // Left and top come from the file and the size is the default 220 x 200: 40 + 220 = 260 and 50 +
  // 200 = 250.
  EXPECT_EQ(read.rect, KxRect(40, 50, 260, 250));
  EXPECT_EQ(read.visible, 1);
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, folder.File("p.pff").c_str());
    // Just two of the position's keys are written, with values that differ from the defaults, so a
    // partial read would be noticed.
    f.SetPreferenceFile("Visible", 1);
    f.SetPreferenceFile("Left", 5);
    f.ClosePreferenceFile();
    ASSERT_TRUE(f.OpenPreferenceFile(0, folder.File("p.pff").c_str()));
    EXPECT_EQ(Opt::ReadPosition(f, read), 0);
  }
  // The placement still held the first file's position. A failed read resets it whole: neither the
  // old rectangle nor the Left of 5 and Visible of 1 found in this file remain.
  EXPECT_EQ(read.rect, KxRect(0, 0, 220, 200));
  EXPECT_EQ(read.visible, 0);
}

}  // namespace
