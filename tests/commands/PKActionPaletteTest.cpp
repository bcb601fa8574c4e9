// The action palette: its commands on sets, actions and steps, its menu and
// button states, its options, and the list's rows, clicks, scrolling and drags.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CommandTestSupport.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCmdUI.h"
#include "PKCommandBase.h"
#include "PKCommandFactory.h"
#include "PKCommandSettingsDataBase.h"
#include "KxWFBResource.h"
#include "PKWActionPalette.h"
#include "PkPaletteLifetime.h"
#include "ControlTestSupport.h"
#include "PkScratchFolder.h"
#include "kxwWindowState.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

std::string Utf8(const KxString& text) { return pkAnsiToUtf8(text.GetStr()); }
KxString Ansi(const char* utf8) { return KxString(pkUtf8ToAnsi(utf8).c_str()); }

// Parameters shown as a fixed number of lines.
struct LinesRecord : PKCommandSettingsDataBase {
  explicit LinesRecord(int lines) : lines(lines) {}
  int GetLineCount() override { return lines; }
  void Describe(KxString& out, int line) override { out = ("line " + std::to_string(line)).c_str(); }
  int lines;
};

// A step command with a dialog, whose needs the test sets.
struct DialogStep : PKCommandBase {
  explicit DialogStep(int lines = 0, int needs = 0) : needs(needs) {
    Setup(-1, 819, 0, 0, 0, kKindExtra);
    SetText("dialog step");
    if (lines) SetSettings(new LinesRecord(lines));
  }
  int HasDialog() override { return 1; }
  int NeedsDialog() override { return needs; }
  int Execute(PKCommandContext*) override { return 1; }
  int needs;
};

// A palette whose pointer tracking the test scripts: a press that leaves the
// square (or not), and a drop target.
class ScriptedPalette : public PKWActionPalette {
public:
  explicit ScriptedPalette(PKActionSetManager* manager) : PKWActionPalette(manager) {}
  using PKActionPalette::ActionDropTarget;
  using PKActionPalette::StepDropTarget;
  using PKActionPalette::DraggedRowOutlines;
  using PKActionPalette::DrawDragOutlines;

  int leaves = 0;
  int drags = 0;
  std::vector<POINT> menus;  // screen points the palette menu was tracked at
  bool dropHere = false;
  int dropAction = -1, dropPosition = -1;

protected:
  int TrackPress(POINT) override { return leaves; }
  int TrackPaletteMenu(HMENU, int x, int y) override {
    menus.push_back(POINT{x, y});
    return 0;
  }
  bool TrackDrag(POINT, bool, int& targetAction, int& position) override {
    ++drags;
    targetAction = dropAction;
    position = dropPosition;
    return dropHere;
  }
};

// Records what an update of the menu states set.
struct StateLog : PKCmdUI {
  void Enable(unsigned id, int byCommand, int enable) override { (byCommand ? enabled : byPosition)[id] = enable; }
  void Check(unsigned id, int, int check) override { checked[id] = check; }
  void SetText(unsigned id, int, const char* text) override { texts[id] = pkAnsiToUtf8(text); }
  void EnableWholeMenu(int) override {}
  std::map<unsigned, int> enabled, byPosition, checked;
  std::map<unsigned, std::string> texts;
};

class ActionPaletteTest : public ::testing::Test {
protected:
  void SetUp() override {
    palette = std::make_unique<ScriptedPalette>(new PKActionSetManager(KxFilePath(folder.Path().c_str())));
    host.palette = palette.get();
    palette->Create(nullptr);
    ASSERT_NE(palette->GetHandle(), nullptr);
    palette->Show(1, 1);  // a palette without a placement file starts hidden
    set = palette->GetCurrentSet();
    ASSERT_NE(set, nullptr);
  }
  void TearDown() override {
    palette->SetRecording(0);
    host.palette = nullptr;
  }
  PKAction* AddAction(const char* name, int steps = 0) {
    auto* action = new PKAction();
    action->name = Ansi(name);
    set->AddAction(action);
    for (int i = 0; i < steps; ++i) AddStep(action, CreateCommand(819 + i % 4));
    return action;
  }
  PKActionItem* AddStep(PKAction* action, PKCommandBase* command) {
    auto* item = new PKActionItem();
    item->SetCommand(command);
    action->AddItem(item);
    return item;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int a = 0; a < set->GetCount(); ++a) names.push_back(Utf8(set->GetAction(a)->name));
    return names;
  }
  // The client y of the middle of a row of the list.
  int RowY(int row) const {
    RECT list;
    palette->GetListRect(&list);
    return list.top + 1 + row * PKActionPalette::kRowHeight + 9 - palette->scrollOffset;
  }
  int Enabled(int id) const { return IsWindowEnabled(GetDlgItem(palette->GetHandle(), id)) ? 1 : 0; }
  // A request from the list's scroll bar, as the bar sends it.
  void Scroll(int request) {
    HWND bar = GetDlgItem(palette->GetHandle(), PKActionPalette::kScrollBar);
    SendMessageA(palette->GetHandle(), WM_VSCROLL, MAKELONG(request, 0), (LPARAM)bar);
  }

  pktest::ScratchFolder folder{"palette"};
  TestHost host;
  AlertLog alerts;
  std::unique_ptr<ScriptedPalette> palette;
  PKActionSet* set = nullptr;
};

// ---- The palette ----

TEST_F(ActionPaletteTest, AFirstStartMakesTheDefaultSetAndDropsUnknownSteps) {
  // Made by SetUp on an empty folder.
  ASSERT_EQ(palette->GetManager()->GetCount(), 1);
  EXPECT_EQ(Utf8(set->name), "默认设定");
  EXPECT_TRUE(alerts.shown.empty());

  // A set whose step names a command this program lacks loses the step, once
  // with a message, and is marked to be written again.
  PKAction* action = AddAction("a", 2);
  action->items[0]->SetCommand(nullptr);
  set->modified = 0;
  palette->RemoveUnknownSteps();
  EXPECT_EQ(action->GetCount(), 1);
  EXPECT_TRUE(set->IsModified());
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(pkAnsiToUtf8(alerts.shown[0].text.c_str()), "未知的指令存在了。那个指令呢？从作品被删除了。");
}

TEST(ActionPaletteStart, AnEmptyFactoryFolderReplacesTheUsersActions) {
  pktest::ScratchFolder user{"user-actions"}, factory{"factory-actions"};
  TestHost host;
  AlertLog alerts;
  {
    PKActionSetManager manager{KxFilePath(user.Path().c_str())};
    manager.Rescan(nullptr);
    ASSERT_TRUE(manager.New(KxString("old"), 0));
  }
  host.factoryFolder = factory.Path();
  PKWActionPalette palette(new PKActionSetManager(KxFilePath(user.Path().c_str())));
  host.palette = &palette;
  palette.Create(nullptr);
  ASSERT_EQ(palette.GetManager()->GetCount(), 1);
  EXPECT_EQ(Utf8(palette.GetCurrentSet()->name), "默认设定");
  host.palette = nullptr;
}

// Deleted while its window exists (the application ending without saving the
// palettes' places), the palette destroys its window while it is whole.
TEST_F(ActionPaletteTest, DeletedWithItsWindowItDestroysTheWindowItself) {
  pktest::ScratchFolder other{"palette"};
  auto* second = new PKWActionPalette(new PKActionSetManager(KxFilePath(other.Path().c_str())));
  second->Create(nullptr);
  ASSERT_NE(second->GetHandle(), nullptr);
  const pktest::PaletteDeletion deletion = pktest::DeleteWithItsWindow(second);
  EXPECT_EQ(deletion.destroyed, deletion.created);
  EXPECT_TRUE(deletion.windowGone);
}

TEST_F(ActionPaletteTest, PreferencesStopAtTheFirstMissingEntry) {
  const std::string path = folder.Path() + "/prefs";
  {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, KxFilePath(path.c_str()));
    file.SetPreferenceFile("ActionNameCounter", 7);
    file.SetPreferenceFile("ActionLoopSurelyCheck", 0);  // "ActionLoop" is missing
    file.SetPreferenceFile("ActionWaitTime", 9);
    file.ClosePreferenceFile();
  }
  KxPreferenceFile file;
  ASSERT_TRUE(file.OpenPreferenceFile(0, KxFilePath(path.c_str())));
  palette->ReadPreferences(file);
  EXPECT_EQ(palette->actionNameCounter, 7);
  EXPECT_EQ(palette->actionLoop, 0);
  EXPECT_EQ(palette->loopConfirm, 1);
  EXPECT_EQ(palette->waitTime, 0);

  // Written and read back whole, with the placement beside them.
  palette->actionLoop = 1;
  palette->loopConfirm = 0;
  palette->waitTime = 12;
  const std::string placement = folder.Path() + "/placement";
  {
    KxPreferenceFile out;
    out.OpenPreferenceFile(1, KxFilePath(placement.c_str()));
    palette->SaveAndDestroy(&out);
    out.ClosePreferenceFile();
  }
  EXPECT_EQ(palette->GetHandle(), nullptr);
  ScriptedPalette again(new PKActionSetManager(KxFilePath(folder.Path().c_str())));
  KxPreferenceFile in;
  ASSERT_TRUE(in.OpenPreferenceFile(0, KxFilePath(placement.c_str())));
  again.Create(&in);
  EXPECT_EQ(again.actionLoop, 1);
  EXPECT_EQ(again.loopConfirm, 0);
  EXPECT_EQ(again.waitTime, 12);
  RECT r;
  GetWindowRect(again.GetHandle(), &r);
  EXPECT_GE(r.right - r.left, PKActionPalette::kMinWidth);
  EXPECT_GE(r.bottom - r.top, PKActionPalette::kMinHeight);
}

// ---- Actions and steps ----

TEST_F(ActionPaletteTest, ActionNamesAreMadeUniqueByANumber) {
  AddAction("动作 1");
  AddAction("动作 2");
  AddAction("扫描");
  AddAction("pass 7 ");
  const std::pair<const char*, const char*> cases[] = {
      {"新的", "新的"},        // not taken: stays
      {"动作 1", "动作 3"},    // taken: the numbered tail goes, the first free number follows
      {"扫描", "扫描 2"},      // ends in a double-byte character: nothing is dropped
      {"pass 7 ", "pass 2"},  // trailing digits and blanks of the single-byte tail
  };
  for (const auto& [name, expected] : cases) {
    KxString text = Ansi(name);
    palette->MakeUniqueActionName(text);
    EXPECT_EQ(Utf8(text), expected) << name;
  }
}

TEST_F(ActionPaletteTest, ANewActionIsProposedAFreeNameAndSelected) {
  AddAction("动作 1");
  AddAction("动作 2");
  PKAction* other = AddAction("x");
  other->selected = 1;
  host.actionNameResult = IDCANCEL;
  ASSERT_TRUE(palette->OnCommand(PKActionPalette::kNewActionButton));
  EXPECT_EQ(set->GetCount(), 3);
  ASSERT_EQ(host.actionNameAsked.size(), 1u);
  EXPECT_EQ(host.actionNameAsked[0].first, 0);
  EXPECT_EQ(pkAnsiToUtf8(host.actionNameAsked[0].second), "动作 3");

  host.actionNameResult = IDOK;
  host.actionNameAnswer = pkUtf8ToAnsi("动作 1");  // an entered name is not tested again
  ASSERT_TRUE(palette->OnCommand(PKActionPalette::kMenuNewAction));
  ASSERT_EQ(set->GetCount(), 4);
  EXPECT_EQ(Names().back(), "动作 1");
  EXPECT_EQ(palette->selectedAction, 3);
  EXPECT_EQ(palette->selectedStep, -1);
  EXPECT_EQ(set->GetAction(3)->selected, 1);
  EXPECT_EQ(other->selected, 0);
  EXPECT_TRUE(set->IsModified());

  host.actionNameAnswer = "renamed";
  ASSERT_TRUE(palette->OnCommand(PKActionPalette::kMenuRenameAction));
  EXPECT_EQ(host.actionNameAsked.back().first, 1);
  EXPECT_EQ(Names().back(), "renamed");
}

TEST_F(ActionPaletteTest, CopiesFollowTheirSourcesAndOwnTheirSteps) {
  for (const char* name : {"a", "b", "c"}) AddAction(name, 2)->selected = 1;
  palette->selectedAction = 2;
  ASSERT_TRUE(palette->OnCommand(PKActionPalette::kMenuCopyAction));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "a的副本", "b", "b的副本", "c", "c的副本"}));
  EXPECT_EQ(palette->selectedAction, 4);  // the anchor follows its action
  for (int a = 1; a < 6; a += 2) {
    PKAction* copy = set->GetAction(a);
    EXPECT_EQ(copy->selected, 0);
    ASSERT_EQ(copy->GetCount(), 2);
    EXPECT_NE(copy->GetItem(0)->command, set->GetAction(a - 1)->GetItem(0)->command);
    EXPECT_EQ(copy->GetItem(1)->command->GetNumber(), set->GetAction(a - 1)->GetItem(1)->command->GetNumber());
  }

  // Steps: each selected step is followed by its copy.
  PKAction* first = set->GetAction(0);
  first->GetItem(1)->selected = 1;
  palette->selectedAction = 0;
  palette->selectedStep = 1;
  ASSERT_TRUE(palette->OnCommand(PKActionPalette::kMenuCopySteps));
  ASSERT_EQ(first->GetCount(), 3);
  EXPECT_EQ(first->GetItem(2)->command->GetNumber(), first->GetItem(1)->command->GetNumber());
  EXPECT_EQ(first->GetItem(2)->selected, 0);
}

TEST_F(ActionPaletteTest, DeletesAskFirst) {
  AddAction("a", 3)->selected = 1;
  AddAction("b", 1);
  AddAction("c", 1)->selected = 1;
  palette->selectedAction = 0;
  alerts.answers = {IDNO};
  palette->OnCommand(PKActionPalette::kDeleteButton);
  EXPECT_EQ(set->GetCount(), 3);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(pkAnsiToUtf8(alerts.shown[0].text.c_str()), "删除选择项目。确定吗？");

  // With a step selected the button deletes the selected steps only.
  set->GetAction(0)->GetItem(0)->selected = 1;
  set->GetAction(0)->GetItem(2)->selected = 1;
  palette->selectedStep = 0;
  alerts.answers = {IDYES};
  palette->OnCommand(PKActionPalette::kDeleteButton);
  EXPECT_EQ(set->GetCount(), 3);
  EXPECT_EQ(set->GetAction(0)->GetCount(), 1);
  EXPECT_EQ(palette->selectedAction, -1);

  palette->selectedAction = 0;
  alerts.answers = {IDYES};
  palette->OnCommand(PKActionPalette::kDeleteButton);
  EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(palette->selectedAction, -1);
}

TEST_F(ActionPaletteTest, ExportWritesElsewhereAndImportMakesANewSet) {
  PKAction* action = AddAction("a", 2);
  action->expanded = 0;
  const KxFilePath own = set->path;
  host.folders[PKActionPalette::kActionFolderKey] = folder.Path() + "/out";
  KxFilePath out((folder.Path() + "/out").c_str());
  out.CreateFolder();
  host.fileAnswer = folder.Path() + "/out/shared.qaf";
  ASSERT_TRUE(palette->OnCommand(PKSettingsManager::kSave));
  ASSERT_EQ(host.fileAsked.size(), 1u);
  EXPECT_EQ(host.fileAsked[0].first, 1);
  EXPECT_EQ(pkAnsiToUtf8(host.fileAsked[0].second), folder.Path() + "/out/默认设定.qaf");
  EXPECT_STREQ(set->path.GetPathString().GetStr(), own.GetPathString().GetStr());
  EXPECT_TRUE(KxFilePath(host.fileAnswer.c_str()).IsExistence());

  // Imported: a new current set named after the file, with the actions, in a
  // file of its own in the folder.
  host.folders.clear();
  ASSERT_TRUE(palette->OnCommand(PKActionPalette::kMenuImport));
  EXPECT_EQ(host.folders[PKActionPalette::kActionFolderKey], folder.Path() + "/out");
  ASSERT_EQ(palette->GetManager()->GetCount(), 2);
  PKActionSet* imported = palette->GetCurrentSet();
  ASSERT_NE(imported, set);
  EXPECT_EQ(Utf8(imported->name), "shared");
  ASSERT_EQ(imported->GetCount(), 1);
  EXPECT_EQ(imported->GetAction(0)->GetCount(), 2);
  EXPECT_NE(std::string(imported->path.GetPathString().GetStr()), host.fileAnswer);
  PKActionSet reread;
  ASSERT_TRUE(reread.Load(imported->path));
  EXPECT_EQ(reread.GetCount(), 1);

  // A file of another kind fails in the load and leaves the new empty set.
  const std::string bad = folder.Path() + "/out/bad.qaf";
  FILE* f = fopen(bad.c_str(), "wb");
  fputs("not an action set", f);
  fclose(f);
  alerts.shown.clear();
  palette->ImportSetFile(KxFilePath(bad.c_str()), nullptr, 1);
  EXPECT_EQ(palette->GetManager()->GetCount(), 3);
  EXPECT_EQ(palette->GetCurrentSet()->GetCount(), 0);
  EXPECT_EQ(alerts.shown.size(), 1u);
}

TEST_F(ActionPaletteTest, RegisteringAsMaterialSavesTheSetFirst) {
  AddAction("a", 1);
  set->modified = 1;
  palette->OnCommand(PKActionPalette::kMenuRegisterMaterial);
  ASSERT_EQ(host.materials.size(), 1u);
  EXPECT_EQ(host.materials[0], set->path.GetPathString().GetStr());
  EXPECT_EQ(set->modified, 0);
  EXPECT_EQ(host.materialRefreshes, 1);
  EXPECT_TRUE(alerts.shown.empty());
  host.materialAnswer = 2;
  palette->OnCommand(PKActionPalette::kMenuRegisterMaterial);
  EXPECT_EQ(host.materialRefreshes, 1);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(pkAnsiToUtf8(alerts.shown[0].text.c_str()), "这个文件夹内不能追加素材！");
}

// ---- States ----

TEST_F(ActionPaletteTest, MenuAndButtonsFollowRecordingPlaybackAndSelection) {
  PKAction* action = AddAction("a", 2);
  palette->SelectAction(0);
  StateLog idle;
  palette->UpdateCommandUI(&idle, PKActionPalette::kMenuGroup);
  for (int id : {731, 732, 730, 734, 32822, 32823, 32824, 32825, 32827, 32855, 32834, 32853, 733, 32832, 32830, 32857})
    EXPECT_EQ(idle.enabled[id], 1) << id;
  for (int id : {32838, 32839, 32840}) EXPECT_EQ(idle.enabled[id], 0) << id;  // no step selected
  EXPECT_EQ(idle.byPosition[PKActionPalette::kSpecialSubmenuPosition], 1);
  EXPECT_EQ(idle.texts[32827], "开始记录动作(&R)");
  EXPECT_EQ(idle.texts[32834], "再生动作(&P)");
  EXPECT_EQ(Enabled(101), 0);
  EXPECT_EQ(Enabled(102), 1);
  EXPECT_EQ(Enabled(103), 1);

  palette->OnCommand(PKActionPalette::kRecordButton);
  StateLog recording;
  palette->UpdateCommandUI(&recording, PKActionPalette::kMenuGroup);
  EXPECT_EQ(recording.enabled[32827], 1);
  EXPECT_EQ(recording.texts[32827], "停止记录动作(&R)");
  for (int id : {731, 32822, 32823, 32834, 32855, 733, 32857}) EXPECT_EQ(recording.enabled[id], 0) << id;
  EXPECT_EQ(recording.enabled[32854], 1);  // special commands can be inserted while recording
  EXPECT_EQ(Enabled(101), 1);
  EXPECT_EQ(Enabled(102), 0);
  EXPECT_EQ(palette->IsButtonChecked(102), 1);
  palette->OnCommand(PKActionPalette::kStopButton);
  EXPECT_FALSE(PKActionPalette::IsRecording());

  // A step selected alone enables the step items.
  palette->SelectStep(0, 1);
  StateLog step;
  palette->UpdateCommandUI(&step, PKActionPalette::kMenuGroup);
  EXPECT_EQ(step.enabled[32838], 1);
  EXPECT_EQ(step.enabled[32839], 1);
  EXPECT_EQ(step.enabled[32823], 0);  // no action is selected now
  (void)action;

  // Hidden or shaded, the palette greys every item of its menu.
  for (bool shade : {false, true}) {
    if (shade) palette->ToggleShade();
    else palette->Show(0, 1);
    StateLog off;
    palette->UpdateCommandUI(&off, PKActionPalette::kMenuGroup);
    for (const auto& [id, enabled] : off.enabled) EXPECT_EQ(enabled, 0) << id;
    EXPECT_EQ(off.byPosition[PKActionPalette::kSpecialSubmenuPosition], 0);
    if (shade) palette->ToggleShade();
    else palette->Show(1, 1);
  }
}

TEST_F(ActionPaletteTest, SpecialCommandsAreRecordedAfterTheSelectedStep) {
  PKAction* action = AddAction("a", 2);
  palette->SelectStep(0, 0);
  ASSERT_TRUE(palette->OnCommand(PKActionPalette::kMenuNextPage));
  ASSERT_TRUE(palette->OnCommand(PKActionPalette::kMenuLayerToBottom));
  EXPECT_FALSE(PKActionPalette::IsRecording());
  ASSERT_EQ(action->GetCount(), 4);
  // The commands as the factory makes them for those numbers.
  std::unique_ptr<PKCommandBase> next(CreateCommand(1101)), bottom(CreateCommand(1108));
  EXPECT_EQ(action->GetItem(1)->command->GetNumber(), next->GetNumber());
  EXPECT_EQ(action->GetItem(2)->command->GetNumber(), bottom->GetNumber());
  EXPECT_EQ(action->GetItem(3)->command->GetNumber(), 820);
  EXPECT_EQ(palette->selectedStep, 2);
  EXPECT_FALSE(palette->OnCommand(4242));
}

// ---- The list ----

TEST_F(ActionPaletteTest, RowsFollowExpansionAndParameterLines) {
  PKAction* a = AddAction("a");
  AddStep(a, new DialogStep(3));
  AddStep(a, CreateCommand(819));
  AddAction("b", 1);
  SetWindowPos(palette->GetHandle(), nullptr, 0, 0, 300, 400, SWP_NOMOVE | SWP_NOZORDER);
  palette->Refresh();
  EXPECT_EQ(palette->GetRowCount(), 5);  // a, its two steps, b, its step

  int action, step;
  bool parameters;
  ASSERT_TRUE(palette->HitTest(70, RowY(2), action, step, parameters));
  EXPECT_EQ(std::make_pair(action, step), std::make_pair(0, 1));
  // Expanding the step with three lines moves the rows below by 57 pixels.
  a->GetItem(0)->expanded = 1;
  EXPECT_EQ(palette->GetRowCount(), 8);
  ASSERT_TRUE(palette->HitTest(70, RowY(2) + 57, action, step, parameters));
  EXPECT_EQ(std::make_pair(action, step), std::make_pair(0, 1));
  EXPECT_FALSE(parameters);
  ASSERT_TRUE(palette->HitTest(70, RowY(3), action, step, parameters));
  EXPECT_EQ(std::make_pair(action, step), std::make_pair(0, 0));
  EXPECT_TRUE(parameters);
  // The line under a row and the row past the end.
  EXPECT_FALSE(palette->HitTest(70, RowY(0) + 9, action, step, parameters));
  EXPECT_FALSE(palette->HitTest(70, RowY(8), action, step, parameters));
  EXPECT_EQ(action, 2);
  EXPECT_FALSE(palette->HitTest(70, RowY(9) + 5, action, step, parameters));
  EXPECT_EQ(action, -1);
}

TEST_F(ActionPaletteTest, IconColumnsToggleTheirFlags) {
  PKAction* a = AddAction("a", 3);
  a->GetItem(1)->enabled = 0;
  set->modified = 0;
  palette->OnListClick(10, RowY(0), false);
  EXPECT_TRUE(a->AllEnabled());  // mixed: all on
  EXPECT_EQ(set->modified, 1);
  palette->OnListClick(10, RowY(0), false);
  EXPECT_FALSE(a->AnyEnabled());  // all on: all off

  palette->OnListClick(45, RowY(0), false);
  EXPECT_EQ(a->expanded, 0);
  palette->OnListClick(45, RowY(0), false);
  EXPECT_EQ(a->expanded, 1);

  // A step's flags set its command's recorded state; a step that needs its
  // dialog keeps it shown.
  PKActionItem* needy = AddStep(a, new DialogStep(0, 1));
  needy->SetShowDialog(1);
  palette->OnListClick(25, RowY(4), false);
  EXPECT_EQ(needy->showDialog, 1);
  EXPECT_EQ(needy->command->GetRecordedFlag(), 0);
  PKActionItem* plain = a->GetItem(0);
  palette->OnListClick(25, RowY(1), false);
  EXPECT_EQ(plain->showDialog, 1);
  palette->OnListClick(10, RowY(1), false);
  EXPECT_EQ(plain->enabled, 1);
  EXPECT_EQ(plain->command->GetRecordedFlag(), 1);
}

TEST_F(ActionPaletteTest, ShiftAndCtrlExtendTheSelectionUnlessRecording) {
  for (const char* name : {"a", "b", "c", "d"}) AddAction(name)->expanded = 0;
  palette->OnListClick(80, RowY(1), false);
  EXPECT_EQ(palette->selectedAction, 1);
  palette->OnListClick(80, RowY(3), false, MK_SHIFT);
  std::vector<int> selected;
  for (int i = 0; i < 4; ++i) selected.push_back(set->GetAction(i)->selected);
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 1, 1}));
  EXPECT_EQ(palette->selectedAction, 1);  // the anchor stays
  palette->OnListClick(80, RowY(2), false, MK_CONTROL);
  EXPECT_EQ(set->GetAction(2)->selected, 0);

  palette->SetRecording(1);
  palette->OnListClick(80, RowY(0), false, MK_SHIFT);  // a plain click while recording
  selected.clear();
  for (int i = 0; i < 4; ++i) selected.push_back(set->GetAction(i)->selected);
  EXPECT_EQ(selected, (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(palette->selectedAction, 0);
}

// Pointer input through the message queue: the second press of a double
// click plays the action (the first only selects it); right presses and
// moves do nothing and stay away from the default procedure.
TEST_F(ActionPaletteTest, DoubleClickOnAnActionPlaysIt) {
  struct Counted : PKCommandBase {
    explicit Counted(int* runs) : runs(runs) { Setup(-1, 820, 0, 0, 0, kKindExtra); }
    int IsEnabled() override { return 1; }
    int Execute(PKCommandContext*) override { return ++*runs, 1; }
    int* runs;
  };
  int runs = 0;
  AddStep(AddAction("play me"), new Counted(&runs));
  set->GetAction(0)->expanded = 0;
  palette->Refresh();
  ShowWindow(palette->GetHandle(), SW_SHOWNOACTIVATE);
  POINT at{120, RowY(0)};
  ClientToScreen(palette->GetHandle(), &at);
  ASSERT_EQ(WindowFromPoint(at), palette->GetHandle());
  auto press = [&](DWORD down, DWORD up) {
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, at.x, at.y, 0, 0);
    mouse_event(MOUSEEVENTF_ABSOLUTE | down, at.x, at.y, 0, 0);
    mouse_event(MOUSEEVENTF_ABSOLUTE | up, at.x, at.y, 0, 0);
  };
  press(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  PkPumpUntilIdle();
  EXPECT_EQ(palette->selectedAction, 0);
  EXPECT_EQ(runs, 0);
  press(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  PkPumpUntilIdle();
  EXPECT_EQ(runs, 1);

  for (UINT message : {WM_RBUTTONDOWN, WM_MOUSEMOVE}) {
    LRESULT answer = -1;
    EXPECT_EQ(palette->ProcessWindowMessage(palette->GetHandle(), message, 0, MAKELONG(120, RowY(0)), &answer, 0), 1);
    EXPECT_EQ(answer, 0);
  }
  EXPECT_EQ(palette->selectedAction, 0);
  EXPECT_EQ(runs, 1);
}

TEST_F(ActionPaletteTest, DragsMoveActionsAndSteps) {
  for (const char* name : {"a", "b", "c"}) AddAction(name, 2)->expanded = 0;
  // Every action selected: no drag starts.
  for (int i = 0; i < 3; ++i) set->GetAction(i)->selected = 1;
  palette->leaves = 1;
  palette->OnListClick(80, RowY(0), false);
  EXPECT_EQ(palette->drags, 0);

  palette->SelectAction(0);
  palette->dropHere = true;
  palette->dropAction = 3;  // the gap after the last action
  palette->OnListClick(80, RowY(0), false);
  EXPECT_EQ(palette->drags, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(palette->selectedAction, 2);

  // A step of one action dropped at the end of another leaves its source.
  PKAction* b = set->GetAction(0);
  PKAction* a = set->GetAction(2);
  b->expanded = 1;
  palette->Refresh();
  PKActionItem* moved = b->GetItem(1);
  palette->dropAction = 2;
  palette->dropPosition = 2;
  palette->OnListClick(80, RowY(2), false);  // b's second step
  ASSERT_EQ(b->GetCount(), 1);
  ASSERT_EQ(a->GetCount(), 3);
  EXPECT_EQ(a->GetItem(2), moved);
  EXPECT_EQ(moved->selected, 0);
  EXPECT_EQ(palette->selectedAction, -1);
  EXPECT_EQ(palette->selectedStep, -1);
}

TEST_F(ActionPaletteTest, MovesWithinAnActionKeepTheAnchor) {
  PKAction* a = AddAction("a", 4);
  std::vector<PKActionItem*> steps(a->items.begin(), a->items.end());
  steps[0]->selected = steps[2]->selected = 1;
  palette->selectedAction = 0;
  palette->selectedStep = 2;
  palette->MoveSelectedSteps(0, 4, 0);
  EXPECT_EQ(std::vector<PKActionItem*>(a->items.begin(), a->items.end()),
            (std::vector<PKActionItem*>{steps[1], steps[3], steps[0], steps[2]}));
  EXPECT_EQ(palette->selectedStep, 3);
  EXPECT_TRUE(set->IsModified());
}

TEST_F(ActionPaletteTest, DropTargetsLeaveOutMovesThatChangeNothing) {
  for (const char* name : {"a", "b", "c"}) AddAction(name, 2)->expanded = 0;
  // Actions: rows 0, 1, 2; a drag that started on b.
  struct Case {
    int row, offset;
    bool target;
    int gap;
  } cases[] = {
      {0, 2, true, 0},    // upper half of a: before a
      {0, 14, false, 0},  // lower half of a: the gap right before b
      {1, 4, false, 0},   // over b itself
      {2, 14, true, 3},   // lower half of c: after c
      {4, 0, true, 3},    // below the last row
  };
  RECT list;
  palette->GetListRect(&list);
  for (const Case& c : cases) {
    int gap = -1;
    const int y = list.top + 1 + c.row * PKActionPalette::kRowHeight + c.offset;
    EXPECT_EQ(palette->ActionDropTarget(y, 1, gap, nullptr), c.target) << c.row << "," << c.offset;
    if (c.target) {
      EXPECT_EQ(gap, c.gap) << c.row;
    }
  }

  // Steps: b expanded (rows 1 to 3); its first step selected and dragged.
  PKAction* b = set->GetAction(1);
  b->expanded = 1;
  b->GetItem(0)->selected = 1;
  int action = -1, position = -1;
  const int stepRow = list.top + 1 + 3 * PKActionPalette::kRowHeight;
  EXPECT_TRUE(palette->StepDropTarget(stepRow + 14, 1, 0, action, position, nullptr));  // after b's last step
  EXPECT_EQ(std::make_pair(action, position), std::make_pair(1, 2));
  EXPECT_FALSE(palette->StepDropTarget(stepRow + 2, 1, 0, action, position, nullptr));  // before step 1: no change
  EXPECT_TRUE(palette->StepDropTarget(list.top + 1 + 14, 1, 0, action, position, nullptr));  // lower half of a
  EXPECT_EQ(std::make_pair(action, position), std::make_pair(0, 2));  // a is collapsed: its end
  EXPECT_FALSE(palette->StepDropTarget(list.top + 1 + 2, 1, 0, action, position, nullptr));  // before the first action
}

TEST_F(ActionPaletteTest, DraggedRowsAreOutlinedWithExclusiveOr) {
  for (const char* name : {"a", "b", "c"}) AddAction(name, 2)->expanded = 0;
  set->GetAction(0)->selected = set->GetAction(2)->selected = 1;
  palette->Refresh();
  RECT list;
  palette->GetListRect(&list);
  const int top = list.top + 1, row = PKActionPalette::kRowHeight;
  std::vector<RECT> outlines = palette->DraggedRowOutlines(false);
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].top, top);
  EXPECT_EQ(outlines[0].bottom, top + row);
  EXPECT_EQ(outlines[1].top, top + 2 * row);

  // Steps: b expanded (rows 1 to 3), its second step selected: row 3.
  set->GetAction(0)->selected = set->GetAction(2)->selected = 0;
  set->GetAction(1)->expanded = 1;
  set->GetAction(1)->GetItem(1)->selected = 1;
  palette->Refresh();
  outlines = palette->DraggedRowOutlines(true);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0].top, top + 3 * row);
  EXPECT_EQ(outlines[0].bottom, top + 4 * row);

  // Drawn 5 pixels lower the outline's top edge inverts what is there;
  // drawn again it is gone.
  UpdateWindow(palette->GetHandle());
  HDC dc = GetDC(palette->GetHandle());
  const int x = (outlines[0].left + outlines[0].right) / 2, y = outlines[0].top + 5;
  const COLORREF before = GetPixel(dc, x, y) & 0xFFFFFF;
  const COLORREF inside = GetPixel(dc, x, y + 3) & 0xFFFFFF;
  palette->DrawDragOutlines(dc, outlines, 5);
  EXPECT_EQ(GetPixel(dc, x, y) & 0xFFFFFF, ~before & 0xFFFFFF);
  EXPECT_EQ(GetPixel(dc, x, y + 3) & 0xFFFFFF, inside);  // only the edge
  palette->DrawDragOutlines(dc, outlines, 5);
  EXPECT_EQ(GetPixel(dc, x, y) & 0xFFFFFF, before);
  ReleaseDC(palette->GetHandle(), dc);
}

TEST_F(ActionPaletteTest, ScrollingByRowsPixelsAndWheel) {
  // An empty set: nothing to scroll.
  HWND bar = GetDlgItem(palette->GetHandle(), PKActionPalette::kScrollBar);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(IsWindowEnabled(bar));
  EXPECT_FALSE(palette->ScrollList(1, true));

  for (int i = 0; i < 30; ++i) AddAction(("action " + std::to_string(i)).c_str())->expanded = 0;
  palette->Refresh();
  EXPECT_TRUE(IsWindowEnabled(bar));
  const int page = [&] {
    RECT list;
    palette->GetListRect(&list);
    return static_cast<int>(list.bottom - list.top) - 2;
  }();
  EXPECT_TRUE(palette->ScrollList(1, true));
  EXPECT_EQ(palette->scrollOffset, 19);
  EXPECT_TRUE(palette->ScrollList(7, false));
  EXPECT_EQ(palette->scrollOffset, 26);
  palette->ScrollList(-1, true);  // to the top of the row partly hidden above
  EXPECT_EQ(palette->scrollOffset, 19);
  palette->ScrollList(-1, true);  // the row starts at the top: the row before it
  EXPECT_EQ(palette->scrollOffset, 0);
  EXPECT_FALSE(palette->ScrollList(-1, true));
  Scroll(SB_BOTTOM);
  EXPECT_EQ(palette->scrollOffset, 30 * 19 - page);
  palette->OnWheel(120);  // away from the user: up one row
  const int bottom = 30 * 19 - page;
  EXPECT_EQ(palette->scrollOffset, bottom % 19 ? bottom - bottom % 19 : bottom - 19);
  Scroll(SB_TOP);
  EXPECT_EQ(palette->scrollOffset, 0);
  // Down a row, a page (from the bar's page size), back up a row.
  Scroll(SB_LINEDOWN);
  EXPECT_EQ(palette->scrollOffset, 19);
  Scroll(SB_PAGEDOWN);
  EXPECT_EQ(palette->scrollOffset, 19 + page);
  Scroll(SB_LINEUP);
  const int rowAbove = (19 + page) % 19 ? 19 + page - (19 + page) % 19 : page;
  EXPECT_EQ(palette->scrollOffset, rowAbove);
  Scroll(SB_PAGEUP);
  EXPECT_EQ(palette->scrollOffset, std::max(0, rowAbove - page));
  Scroll(SB_TOP);
  // The end of a scroll leaves the list and paints the palette at once.
  Scroll(SB_LINEDOWN);
  ::InvalidateRect(palette->GetHandle(), nullptr, FALSE);
  Scroll(SB_ENDSCROLL);
  EXPECT_EQ(palette->scrollOffset, 19);
  RECT pending{};
  EXPECT_FALSE(::GetUpdateRect(palette->GetHandle(), &pending, FALSE));
  Scroll(SB_TOP);

  // Selecting the last action brings it into view.
  palette->selectedAction = 29;
  palette->EnsureSelectionVisible();
  EXPECT_EQ(palette->scrollOffset, 30 * 19 - page);
}

TEST_F(ActionPaletteTest, PaintShowsSelectionIconsAndTheEmptyArea) {
  PKAction* a = AddAction("selected", 0);
  AddStep(a, new DialogStep(2))->expanded = 1;
  AddAction("other", 1)->expanded = 0;
  palette->SelectAction(0);
  RECT client;
  GetClientRect(palette->GetHandle(), &client);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(dc, surface);
  palette->Paint(dc, nullptr);
  const int y0 = RowY(0);
  EXPECT_EQ(GetPixel(dc, 150, y0 + 6) & 0xFFFFFF, host.GetSelectionColor() & 0xFFFFFF);  // the selected name
  EXPECT_EQ(GetPixel(dc, 39, y0) & 0xFFFFFF, 0xFFFFFFu);                                // white under the icons
  EXPECT_EQ(GetPixel(dc, 150, RowY(1) + 6) & 0xFFFFFF, 0xFFFFFFu);                       // the step is not selected
  // Below the last row (an action, a step, two parameter lines, an action): the face.
  EXPECT_EQ(GetPixel(dc, 150, RowY(6)) & 0xFFFFFF, GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
  EXPECT_EQ(GetPixel(dc, 150, 10) & 0xFFFFFF, GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);  // the band
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

}  // namespace

namespace {

TEST(ActionPaletteSizing, StopsAtTheSmallestSizeKeepingTheSideNotDragged) {
  using PKTOOL::PKWActionPalette;
  // A proposal of 120 x 90 from (100, 100) to (220, 190), by dragged edge:
  // the rectangle that results.
  const struct {
    WPARAM edge;
    RECT want;
  } cases[] = {
      {WMSZ_LEFT, {-80, -10, 220, 190}},    {WMSZ_TOPLEFT, {-80, -10, 220, 190}},
      {WMSZ_RIGHT, {100, 100, 400, 300}},   {WMSZ_BOTTOMRIGHT, {100, 100, 400, 300}},
      {WMSZ_TOP, {100, -10, 400, 190}},     {WMSZ_TOPRIGHT, {100, -10, 400, 190}},
      {WMSZ_BOTTOM, {-80, 100, 220, 300}},  {WMSZ_BOTTOMLEFT, {-80, 100, 220, 300}},
  };
  for (const auto& c : cases) {
    RECT r{100, 100, 220, 190};
    PKWActionPalette::OnSizing(c.edge, &r);
    EXPECT_EQ(r.left, c.want.left) << c.edge;
    EXPECT_EQ(r.top, c.want.top) << c.edge;
    EXPECT_EQ(r.right, c.want.right) << c.edge;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.edge;
  }
  // Larger than the smallest size: unchanged.
  RECT big{0, 0, 500, 400};
  PKWActionPalette::OnSizing(WMSZ_BOTTOMRIGHT, &big);
  EXPECT_EQ(big.right, 500);
  EXPECT_EQ(big.bottom, 400);
}

}  // namespace

// The right button's release asks for the context menu, which opens the
// palette menu at the point (from the keyboard: at the list's corner); a tool
// tip that goes away puts the main window's status text back.
TEST_F(ActionPaletteTest, ContextMenuAndToolTipNotifications) {
  HWND w = palette->GetHandle();
  LRESULT answer = -1;
  EXPECT_EQ(palette->ProcessWindowMessage(w, WM_RBUTTONUP, 0, MAKELONG(120, RowY(0)), &answer, 0), 1);
  POINT at{120, RowY(0)};
  ClientToScreen(w, &at);
  ASSERT_EQ(palette->menus.size(), 1u);
  EXPECT_EQ(palette->menus[0].x, at.x);
  EXPECT_EQ(palette->menus[0].y, at.y);

  SendMessageA(w, WM_CONTEXTMENU, (WPARAM)w, MAKELONG(-1, -1));
  RECT list;
  palette->GetListRect(&list);
  POINT corner{list.left, list.top};
  ClientToScreen(w, &corner);
  ASSERT_EQ(palette->menus.size(), 2u);
  EXPECT_EQ(palette->menus[1].x, corner.x);
  EXPECT_EQ(palette->menus[1].y, corner.y);

  static std::vector<WPARAM> resets;
  resets.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == 2024) resets.push_back(wp);
    return DefWindowProcA(h, m, wp, lp);
  };
  wc.lpszClassName = "ActionPaletteTestMain";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, "ActionPaletteTestMain", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(main, nullptr);
  const HWND oldMain = kxwGetMainWnd();
  kxwSetMainWnd(main, nullptr);
  for (UINT code : {(UINT)TTN_NEEDTEXT, (UINT)TTN_SHOW, (UINT)TTN_POP}) {
    NMHDR header{w, 0, code};
    answer = -1;
    EXPECT_EQ(palette->ProcessWindowMessage(w, WM_NOTIFY, 0, (LPARAM)&header, &answer, 0), 1) << (int)code;
    EXPECT_EQ(answer, 0) << (int)code;
  }
  kxwSetMainWnd(oldMain, nullptr);
  DestroyWindow(main);
  EXPECT_EQ(resets, std::vector<WPARAM>{(WPARAM)w});
}

TEST_F(ActionPaletteTest, TheSevenButtonsAreFlatButtonsWhoseHintsReachTheTipAndTheStatusBar) {
  // The main window takes the status texts; the buttons' hints go there.
  static std::vector<std::pair<UINT, std::string>> status;
  status.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == KxWFlatButton::kHintShow) status.emplace_back(m, (const char*)lp);
    if (m == KxWFlatButton::kHintHide) status.emplace_back(m, "");
    return DefWindowProcA(h, m, wp, lp);
  };
  wc.lpszClassName = "ActionPaletteHintMain";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, "ActionPaletteHintMain", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(main, nullptr);
  const HWND oldMain = kxwGetMainWnd();
  kxwSetMainWnd(main, nullptr);
  // The application's image sets 22 to 27, each with its own hint.
  KxWFBResource images[6];
  for (int set = 22; set <= 27; ++set) {
    images[set - 22].m_strHint = ("status " + std::to_string(set) + "\ntip " + std::to_string(set)).c_str();
    host.buttonResources[set] = &images[set - 22];
  }
  pktest::ScratchFolder other{"palette_buttons"};
  PKWActionPalette window(new PKActionSetManager(KxFilePath(other.Path().c_str())));
  window.Create(nullptr);
  ASSERT_NE(window.GetHandle(), nullptr);
  window.Show(1, 1);
  // Each button shows the picture of its set, the set button the set's name.
  const std::pair<int, int> sets[] = {{101, 26}, {102, 27}, {103, 25}, {104, 23}, {105, 24}, {107, 22}};
  for (auto [id, set] : sets) {
    KxWFlatButton* button = window.GetFlatButton(id);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->GetHandle(), GetDlgItem(window.GetHandle(), id)) << id;
    ASSERT_EQ(button->GetItemCount(), 1) << id;
    EXPECT_EQ(button->GetItem(0)->resource, &images[set - 22]) << id;
  }
  KxWFlatButton* setButton = window.GetFlatButton(PKActionPalette::kSetButton);
  ASSERT_NE(setButton, nullptr);
  EXPECT_EQ(setButton->GetHandle(), GetDlgItem(window.GetHandle(), PKActionPalette::kSetButton));
  ASSERT_EQ(setButton->GetItemCount(), 1);
  EXPECT_EQ(Utf8(setButton->GetItem(0)->resource->m_strCaption), "默认设定");
  EXPECT_TRUE(IsWindowEnabled(setButton->GetHandle()));
  EXPECT_EQ(window.GetFlatButton(PKActionPalette::kSeparator), nullptr);
  // The list's scroll bar stands along the list's right edge.
  HWND bar = GetDlgItem(window.GetHandle(), PKActionPalette::kScrollBar);
  ASSERT_NE(bar, nullptr);
  RECT list{}, barRect{};
  window.GetListRect(&list);
  GetWindowRect(bar, &barRect);
  MapWindowPoints(nullptr, window.GetHandle(), (POINT*)&barRect, 2);
  EXPECT_EQ(barRect.right, list.right);
  EXPECT_EQ(barRect.top, list.top);
  EXPECT_EQ(barRect.right - barRect.left, GetSystemMetrics(SM_CXVSCROLL));
  // The play button's tip: the text after the line break in the tip, the
  // text before it in the status bar while the tip shows, the default text
  // when it goes.
  KxWFlatButton* play = window.GetFlatButton(PKActionPalette::kPlayButton);
  HWND tip = play->GetToolTipWindow();
  ASSERT_NE(tip, nullptr);
  NMTTDISPINFOA need{};
  need.hdr = NMHDR{tip, KxWFlatButton::kToolId, (UINT)TTN_NEEDTEXT};
  SendMessageA(play->GetHandle(), WM_NOTIFY, KxWFlatButton::kToolId, (LPARAM)&need);
  ASSERT_NE(need.lpszText, nullptr);
  EXPECT_EQ(std::string(need.lpszText), "tip 25");
  for (UINT code : {(UINT)TTN_SHOW, (UINT)TTN_POP}) {
    NMHDR header{tip, KxWFlatButton::kToolId, code};
    SendMessageA(play->GetHandle(), WM_NOTIFY, KxWFlatButton::kToolId, (LPARAM)&header);
  }
  using Note = std::pair<UINT, std::string>;
  EXPECT_EQ(status, (std::vector<Note>{{KxWFlatButton::kHintShow, "status 25"}, {KxWFlatButton::kHintHide, ""}}));
  // Recording shows as the record button's checked look, playback's button
  // stays up; a button notification other than a click does nothing.
  EXPECT_EQ(SendMessageA(GetDlgItem(window.GetHandle(), PKActionPalette::kRecordButton), BM_GETCHECK, 0, 0), 0);
  window.SetRecording(1);
  EXPECT_EQ(SendMessageA(GetDlgItem(window.GetHandle(), PKActionPalette::kRecordButton), BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessageA(GetDlgItem(window.GetHandle(), PKActionPalette::kPlayButton), BM_GETCHECK, 0, 0), 0);
  SendMessageA(window.GetHandle(), WM_COMMAND, MAKELONG(PKActionPalette::kStopButton, BN_DOUBLECLICKED),
               (LPARAM)GetDlgItem(window.GetHandle(), PKActionPalette::kStopButton));
  EXPECT_TRUE(PKActionPalette::IsRecording());
  // A click on the stop button ends the recording.
  SendMessageA(window.GetHandle(), WM_COMMAND, MAKELONG(PKActionPalette::kStopButton, BN_CLICKED),
               (LPARAM)GetDlgItem(window.GetHandle(), PKActionPalette::kStopButton));
  EXPECT_FALSE(PKActionPalette::IsRecording());
  EXPECT_EQ(SendMessageA(GetDlgItem(window.GetHandle(), PKActionPalette::kRecordButton), BM_GETCHECK, 0, 0), 0);
  // A picture for people: the band with its buttons.
  RedrawWindow(window.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(pkSaveWindowPng(window.GetHandle(), PK_BINARY_DIR "/action_palette_buttons.png"));
  host.buttonResources.clear();
  kxwSetMainWnd(oldMain, nullptr);
  DestroyWindow(main);
}
