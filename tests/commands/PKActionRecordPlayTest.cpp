// Recording commands into actions and playing them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxException.h"
#include "PkScratchFolder.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandAdministration.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandFileOpen.h"
#include "PKCommandSettingsDataFileOpen.h"
#include "PKUndoManager.h"
#include "kxErrorCodes.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// A step whose answers the test sets, and which logs how it was run.
struct ScriptedStep : PKCommandBase {
  // The kind follows from the category: 0 gives an extra command, which playback judges by
  // IsEnabled, and any other value gives a menu command, for which the host is asked about menuId.
  // The log pointer is borrowed and must stay valid for as long as the step can be run.
  ScriptedStep(int number, std::vector<std::string>* log, int category = 0, int menuId = 0) : log(log) {
    Setup(-1, number, category, menuId, 0, category ? kKindMenu : kKindExtra);
    SetText(("step " + std::to_string(number)).c_str());
  }
  int IsEnabled() override { return enabled; }
  // The number is logged before the step throws, requests a stop or returns, so a test can tell a
  // step that ran and failed from one that was never started.
  int Execute(PKCommandContext* context) override {
    log->push_back(std::to_string(GetNumber()));
    // -1 records a run without a context, while the initial -2 means the step has not run at all.
    lastNoConfirmation = context ? context->noConfirmation : -1;
    if (throws) throw KxException(throws, KXALERT_FROM_CODE);
    // The step still returns its normal result after the request, so it counts as run and it is
    // the playback that has to notice the request before the next step.
    if (requestStop) pkGetCommandHost()->SetStopRequested(1);
    return result;
  }
  std::vector<std::string>* log;
  int enabled = 1;
  int result = 1;
  int throws = 0;
  int requestStop = 0;
  int lastNoConfirmation = -2;
};

class ActionTest : public ::testing::Test {
protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the tests may use set without
  // checking it for null. The pointer is borrowed from the manager and nothing in the fixture
  // deletes it.
  void SetUp() override {
    palette = std::make_unique<PKActionPalette>(new PKActionSetManager(KxFilePath(folder.Path().c_str())));
    host.palette = palette.get();
    palette->GetManager()->Rescan(nullptr);
    ASSERT_TRUE(palette->GetManager()->New(KxString("set"), 0));
    set = palette->GetManager()->GetCurrentSet();
  }
  // Recording is switched off while the palette still exists. The host's raw pointer is then
  // cleared because palette is declared after host and so is destroyed before it.
  void TearDown() override {
    palette->SetRecording(0);
    host.palette = nullptr;
  }
  // The action goes straight into the set, which does not mark the set as modified; the recording
  // test relies on that for its first IsModified check. Actions get their index by order of calls,
  // and that index is what Select takes.
  PKAction* AddAction(const char* name) {
    auto* action = new PKAction();
    action->name = name;
    set->AddAction(action);
    return action;
  }
  // The step is wrapped in an item and added directly, so recording plays no part. The returned
  // pointer stays usable for scripting the step after the item has taken it.
  ScriptedStep* AddStep(PKAction* action, int number, int category = 0, int menuId = 0) {
    auto* step = new ScriptedStep(number, &log, category, menuId);
    auto* item = new PKActionItem();
    item->SetCommand(step);
    action->AddItem(item);
    return step;
  }
  // Runs a registered command as a page window would.
  int Run(PKCommandAdministration& admin, int number) {
    // The context is filled from the host's top page window, not from a page the test passes in,
    // so a CommandPage has to be shown before a page command is run.
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return admin.Execute(&context, number);
  }

  // Members are destroyed in reverse order, so the folder outlives the palette whose manager works
  // in it. The log goes before the palette, which is harmless to the steps because they touch it
  // only in Execute.
  pktest::ScratchFolder folder{"actions"};
  TestHost host;
  AlertLog alerts;
  std::unique_ptr<PKActionPalette> palette;
  PKActionSet* set = nullptr;
  std::vector<std::string> log;
};

// Commands run on one page are recorded, saved, read back by a new palette
// and played on a fresh page, which ends in the same state and pixels.
TEST_F(ActionTest, RecordedCommandsSavedAndPlayedGiveTheSamePage) {
  const KxRect selection(100, 120, 700, 900);
  std::vector<int> expected;
  PKCommandAdministration admin;
  ASSERT_EQ(admin.RegisterAll(), 1);
  {
    // The inner scope ends the first page before playback starts; only the saved file and the
    // sampled pixels in expected are carried over.
    CommandPage first;
    first.Select(selection);
    first.Show();
    AddAction("mask");
    palette->Select(0, -1);
    palette->SetRecording(1);
    EXPECT_EQ(Run(admin, 821), 1);  // exclusion mode on
    EXPECT_EQ(Run(admin, 819), 1);  // quick mask on: the selection becomes a mask layer
    EXPECT_EQ(Run(admin, 819), 1);  // already on: nothing changes, nothing recorded
    palette->SetRecording(0);
    EXPECT_EQ(Run(admin, 822), 1);  // not recorded
    // Four commands ran but two steps remain: 821 and the first 819. The repeated 819 changed
    // nothing and 822 came after recording was switched off.
    ASSERT_EQ(set->GetAction(0)->GetCount(), 2);
    EXPECT_TRUE(set->IsModified());
    ASSERT_TRUE(palette->GetManager()->SaveModified());
    EXPECT_EQ(first.doc->IsQuickMaskMode(), 1);
    PKLayer* reference = first.doc->GetQuickMaskLayer(0);
    ASSERT_NE(reference, nullptr);
    // Every fifth pixel in both directions gives 240 x 320 = 76,800 samples of the 1200 x 1600
    // area. The loop after playback must use the same step and order, because the two vectors are
    // compared position by position.
    for (int y = 0; y < 1600; y += 5)
      for (int x = 0; x < 1200; x += 5) expected.push_back(CommandPage::PixelAt(reference, x, y));
  }

  // A second manager on the same folder has nothing in memory, so whatever it holds after Rescan
  // must have come from the saved file.
  PKActionPalette player(new PKActionSetManager(KxFilePath(folder.Path().c_str())));
  host.palette = &player;
  player.GetManager()->Rescan(nullptr);
  PKActionSet* read = player.GetManager()->GetCurrentSet();
  ASSERT_EQ(read->GetCount(), 1);
  ASSERT_EQ(read->GetAction(0)->GetCount(), 2);
  EXPECT_EQ(read->GetAction(0)->GetItem(0)->command->GetNumber(), 821);
  EXPECT_EQ(read->GetAction(0)->GetItem(1)->command->GetNumber(), 819);

  CommandPage fresh;
  fresh.Select(selection);
  fresh.Show();
  player.Select(0, -1);
  player.PlayActions();
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_FALSE(PKActionPalette::IsPlaying());
  EXPECT_EQ(fresh.doc->IsExclusionMode(), 1);
  ASSERT_EQ(fresh.doc->IsQuickMaskMode(), 1);
  PKLayer* mask = fresh.doc->GetQuickMaskLayer(0);
  ASSERT_NE(mask, nullptr);
  std::vector<int> played;
  for (int y = 0; y < 1600; y += 5)
    for (int x = 0; x < 1200; x += 5) played.push_back(CommandPage::PixelAt(mask, x, y));
  EXPECT_EQ(played, expected);
  // The selection's right and bottom edges are exclusive: its first corner (100, 120) lies in the
  // mask, while (700, 900) is already outside.
  EXPECT_EQ(CommandPage::PixelAt(mask, 100, 120), 1);
  EXPECT_EQ(CommandPage::PixelAt(mask, 700, 900), 0);
  EXPECT_EQ(fresh.doc->GetUndoManager()->GetUndoCount(), 2);  // one history entry per step
  // Playback puts back the selection it started from, action 0 with no step.
  EXPECT_EQ(player.selectedAction, 0);
  EXPECT_EQ(player.selectedStep, -1);
}

TEST_F(ActionTest, RecordingAppendsOrInsertsAfterTheSelectedStep) {
  PKAction* action = AddAction("a");
  EXPECT_EQ(CreateAndRecordCommand(819), nullptr);  // recording is off
  EXPECT_FALSE(set->IsModified());

  palette->SetRecording(1);
  palette->Select(-1, -1);
  EXPECT_EQ(CreateAndRecordCommand(819), nullptr);  // no action selected
  palette->Select(0, -1);
  ASSERT_NE(CreateAndRecordCommand(819), nullptr);
  ASSERT_NE(CreateAndRecordCommand(820), nullptr);
  EXPECT_EQ(palette->selectedStep, -1);  // appending selects nothing
  // From here each new step goes in after the selected one and becomes the selection itself. 819,
  // 820 with step 0 selected takes 821 at index 1 and then 822 at index 2, giving 819, 821, 822,
  // 820. If the selection did not move along, 822 would land before 821.
  palette->Select(0, 0);
  ASSERT_NE(CreateAndRecordCommand(821), nullptr);
  ASSERT_NE(CreateAndRecordCommand(822), nullptr);
  std::vector<int> numbers;
  for (int i = 0; i < action->GetCount(); ++i) numbers.push_back(action->GetItem(i)->command->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int>{819, 821, 822, 820}));
  EXPECT_EQ(palette->selectedStep, 2);
  EXPECT_EQ(action->GetItem(2)->selected, 1);
  EXPECT_EQ(action->GetItem(0)->selected, 0);
  EXPECT_EQ(action->GetItem(1)->selected, 0);
  EXPECT_TRUE(set->IsModified());

  // Opening a file while recording records the open step with its path, its
  // dialog switch taken from the command.
  PKCommandFileOpen::Record(KxFilePath("/pages/1.qpg"));
  // Step 2 was still selected, so the open step went in at index 3 and pushed 820 to index 4.
  PKActionItem* open = action->GetItem(3);
  ASSERT_EQ(open->command->GetNumber(), 902);
  EXPECT_EQ(open->showDialog, 1);
  EXPECT_STREQ(static_cast<const char*>(
                   static_cast<PKCommandSettingsDataFileOpen*>(open->command->GetSettings())->path),
               "/pages/1.qpg");
}

TEST_F(ActionTest, InsertedCommandsAreRecordedWhileRecordingIsOff) {
  PKAction* action = AddAction("a");
  palette->Select(0, -1);
  palette->InsertCommand(1103);  // the paste-tone step
  KxTArray<int32_t> numbers;
  numbers.Add(902);
  numbers.Add(10009);
  // The entry has to exist before InsertCommands runs, because the step for 10009 takes the name
  // in its label from it.
  host.plugIns[10009] = {"Sharp", 27001, reinterpret_cast<PKLPIModule*>(&host)};
  palette->InsertCommands(numbers);
  EXPECT_FALSE(PKActionPalette::IsRecording());
  ASSERT_EQ(action->GetCount(), 3);
  EXPECT_EQ(action->GetItem(0)->command->GetNumber(), 1103);
  EXPECT_EQ(action->GetItem(0)->command->GetKind(), PKCommandBase::kKindExtra);
  EXPECT_TRUE(action->GetItem(1)->command->HasSettings());
  // A newly inserted open step has no path yet, so it cannot run without asking.
  EXPECT_TRUE(action->GetItem(1)->command->NeedsDialog());
  EXPECT_EQ(action->GetItem(2)->command->GetNumber(), 10009);
  // Command texts are held in the ANSI code page and are converted before being compared with a
  // UTF-8 literal.
  EXPECT_EQ(pkAnsiToUtf8(action->GetItem(2)->command->GetText().GetStr()), "滤镜 : Sharp");
}

TEST_F(ActionTest, PlaybackChoosesActionsAndStepsBySelection) {
  PKAction* a = AddAction("a");
  AddStep(a, 1);
  AddStep(a, 2)->enabled = 1;
  AddStep(a, 3);
  PKAction* b = AddAction("b");
  AddStep(b, 4);
  // This is the item's own switch, not ScriptedStep::enabled. A step switched off here is passed
  // over silently, whereas a command that reports itself disabled makes playback ask whether to go
  // on.
  a->GetItem(1)->enabled = 0;
  PKAction* c = AddAction("c");
  AddStep(c, 5);
  c->SetAllEnabled(0);

  palette->Select(-1, -1);
  palette->PlayActions();
  EXPECT_TRUE(log.empty());

  palette->Select(0, 2);  // from the selected step to the end
  palette->PlayActions();
  EXPECT_EQ(log, std::vector<std::string>{"3"});
  EXPECT_EQ(palette->selectedAction, 0);
  EXPECT_EQ(palette->selectedStep, 2);

  log.clear();
  // With actions flagged as selected, playback runs through all of them in order instead of only
  // selectedAction. Action a gives 1 and 3, b gives 4, and c gives nothing because all its steps
  // are off.
  a->selected = 1;
  b->selected = 1;
  c->selected = 1;
  palette->selectedStep = -1;
  palette->PlayActions();
  EXPECT_EQ(log, (std::vector<std::string>{"1", "3", "4"}));  // disabled steps and actions skipped
}

TEST_F(ActionTest, StepsThatCannotRunAskWhetherToGoOn) {
  PKAction* a = AddAction("a");
  AddStep(a, 1)->enabled = 0;  // an extra command's own test
  AddStep(a, 2, PKCommandBase::kCategorySelection, 875);  // needs a page window; there is none
  AddStep(a, 3)->result = 0;
  AddStep(a, 4);
  palette->Select(0, -1);
  // One answer for each obstacle: step 1 reports itself disabled, step 2 has no page window, and
  // step 3 runs but returns 0. So 3 is in the log although it caused a question, while 1 and 2 are
  // not.
  alerts.answers = {IDYES, IDYES, IDYES};
  palette->PlayActions();
  EXPECT_EQ(log, (std::vector<std::string>{"3", "4"}));
  ASSERT_EQ(alerts.shown.size(), 3u);
  // The low four bits of a message box style hold the button set; masking them out keeps the icon
  // bits from affecting the check.
  for (const auto& shown : alerts.shown) EXPECT_EQ(shown.style & 0x0F, static_cast<UINT>(MB_YESNO));
  EXPECT_NE(alerts.shown[0].text.find("step 1"), std::string::npos);
  // Only step 2 has a menu id, so the host is asked once; the extra commands are decided without
  // it.
  EXPECT_EQ(host.menuAsked, std::vector<int32_t>{875});

  log.clear();
  alerts.shown.clear();
  alerts.answers = {IDNO};
  palette->PlayActions();
  EXPECT_TRUE(log.empty());  // No at the first question ends the playback
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_FALSE(PKActionPalette::IsPlaying());

  // A file command runs without a page window.
  log.clear();
  alerts.shown.clear();
  PKAction* files = AddAction("files");
  AddStep(files, 7, PKCommandBase::kCategoryFile, 30000);
  palette->Select(1, -1);
  palette->PlayActions();
  EXPECT_EQ(log, std::vector<std::string>{"7"});
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(ActionTest, TheOpenStepShowsItsDialogOnlyWhenAskedOrIncomplete) {
  PKAction* a = AddAction("a");
  palette->Select(0, -1);
  palette->InsertCommand(902);
  auto* item = a->GetItem(0);
  // The record must exist before it is fetched and cast. The same pointer is used between the
  // playbacks below to change what the step will open.
  item->command->CreateSettingsRecord();
  auto* record = static_cast<PKCommandSettingsDataFileOpen*>(item->command->GetSettings());
  record->path = "/recorded.qpg";
  item->SetShowDialog(0);
  palette->PlayActions();
  EXPECT_EQ(host.openDialogs, 0);
  EXPECT_EQ(host.opened, std::vector<std::string>{"/recorded.qpg"});

  record->path.Empty();  // incomplete: the dialog shows although the switch is off
  host.openAnswer = "/picked.qpg";
  palette->PlayActions();
  EXPECT_EQ(host.openDialogs, 1);
  EXPECT_EQ(host.opened.back(), "/picked.qpg");

  // Cancelling the dialog during playback ends it without a message.
  AddStep(a, 9);
  host.openAnswer.clear();
  palette->PlayActions();
  // The count rises from 1 to 2 although the switch is off: the path picked in the previous
  // playback was not stored in the record, so the step is still incomplete and asks again.
  EXPECT_EQ(host.openDialogs, 2);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_FALSE(PKActionPalette::IsPlaying());
}

// Only pages and stories open: any other file (a picture) is refused with an
// alert that names it and says how pictures come in; the window never opens.
TEST_F(ActionTest, TheOpenCommandRefusesAnythingButPagesAndStoriesAndSaysWhy) {
  // The extension decides, whatever its case: book.QST opens, while scan.JPG and the name without
  // an extension are refused.
  struct Case {
    const char* path;
    bool opens;
  } cases[] = {{"/docs/photo.png", false}, {"/docs/scan.JPG", false}, {"/docs/notes", false},
               {"/docs/page/page.qpg", true}, {"/docs/book/book.QST", true}};
  for (const Case& c : cases) {
    host.opened.clear();
    alerts.shown.clear();
    host.openAnswer = c.path;
    PKCommandFileOpen open;
    PKCommandContext context;
    EXPECT_EQ(open.Execute(&context), c.opens ? 1 : 0) << c.path;
    EXPECT_EQ(host.opened.size(), c.opens ? 1u : 0u) << c.path;
    ASSERT_EQ(alerts.shown.size(), c.opens ? 0u : 1u) << c.path;
    // An accepted file raises no alert, so shown[0] would not exist for it.
    if (c.opens) continue;
    const std::string name = std::filesystem::path(c.path).filename().string();
    EXPECT_EQ(pkAnsiToUtf8(alerts.shown[0].text.c_str()),
              "不能打开「" + name + "」。\n[打开]只能打开页面文件(*.qpg)和作品文件(*.qst)。图像请用[文件]菜单的[导入]-[图像文件]导入到页面中。")
        << c.path;
  }
}

TEST_F(ActionTest, FailuresStopsAndMissingPlugIns) {
  PKAction* a = AddAction("a");
  auto* plugIn = new PKActionItem();
  // No plug-in 10042 is installed, so the number and the label are set by hand; the label is what
  // the alert must name. Ownership passes from the unique_ptr to the item at release.
  std::unique_ptr<PKCommandBase> command(CreateCommand(10042));
  command->SetNumber(10042);
  command->SetText("missing filter");
  plugIn->SetCommand(command.release());
  a->AddItem(plugIn);
  AddStep(a, 1)->throws = KXERR_FILE_FORMAT;
  AddStep(a, 2);
  palette->Select(0, -1);
  // One answer is enough: only the missing plug-in asks a question. Step 1 then throws, its
  // message is shown, and playback ends without offering to continue, so step 2 never runs.
  alerts.answers = {IDYES};
  palette->PlayActions();
  ASSERT_EQ(alerts.shown.size(), 2u);  // the missing plug-in, then the failure's own message
  EXPECT_NE(alerts.shown[0].text.find("missing filter"), std::string::npos);
  EXPECT_EQ(log, std::vector<std::string>{"1"});  // the failure stopped the playback

  log.clear();
  alerts.shown.clear();
  // Removing the plug-in step moves step 1 to index 0, where the next statement switches it off.
  // The action is then 1 (off), 2, 3, 4, and the stop requested by 3 keeps 4 from running.
  a->RemoveItemAt(0);
  a->GetItem(0)->enabled = 0;
  auto* stopper = AddStep(a, 3);
  stopper->requestStop = 1;
  AddStep(a, 4);
  palette->PlayActions();
  EXPECT_EQ(log, (std::vector<std::string>{"2", "3"}));
  EXPECT_FALSE(host.IsStopRequested());  // cleared once answered
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(ActionTest, LoopsConfirmEachPassAndWaitsBetweenSteps) {
  PKAction* a = AddAction("a");
  AddStep(a, 1);
  AddStep(a, 2)->lastNoConfirmation = -2;
  palette->Select(0, -1);
  palette->actionLoop = 1;
  palette->loopConfirm = 1;
  // The question comes after a whole pass: 1, 2, Yes, 1, 2, No. Two passes of two steps also
  // explain the four waits of 2, so the last step of a pass is followed by a wait too, and the
  // four 0, 1 pairs in host.modal.
  alerts.answers = {IDYES, IDNO};
  palette->waitTime = 2;
  palette->PlayActions();
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "1", "2"}));
  EXPECT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(host.waits, (std::vector<int>{2, 2, 2, 2}));
  EXPECT_EQ(host.modal, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(palette->selectedAction, 0);
  EXPECT_EQ(palette->selectedStep, -1);
}

}  // namespace
