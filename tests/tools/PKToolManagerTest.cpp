#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../view/DocWindowFakes.h"
#include "PkScratchFolder.h"
#include "PKToolManager.h"
#include "PKToolParam.h"
#include "PKToolParamFactory.h"
#include "PKToolSettingsFiles.h"
#include "win32/shell.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// Every kind gets a plain tool, so the rules can be tried before the tool
// classes exist.
PKTool* MakeAnyTool(int) { return new PKTool(0); }

// Counts the palette's activation calls.
struct CountingTool : PKTool {
  CountingTool() : PKTool(0) {}
  int activated = 0, deactivated = 0;
  int Activate() override {
    ++activated;
    return PKTool::Activate();
  }
  int Deactivate() override {
    ++deactivated;
    return PKTool::Deactivate();
  }
};
PKTool* MakeCountingTool(int) { return new CountingTool; }

class ToolManagerTest : public pwtest::PageWindowTest {
protected:
  void SetUp() override {
    pwtest::PageWindowTest::SetUp();
    manager = std::make_unique<PKToolManager>(&MakeAnyTool);
  }
  void TearDown() override {
    manager.reset();
    pwtest::PageWindowTest::TearDown();
  }
  PKTool* Make(int kind) {
    PKTool* tool = manager->CreateTool(kind);
    EXPECT_NE(tool, nullptr) << kind;
    return tool;
  }
  std::unique_ptr<PKToolManager> manager;
};

// The tool that takes the input under the modifier keys, for the kinds the
// rules name.
TEST_F(ToolManagerTest, ActiveToolUnderModifierKeys) {
  Open();
  for (int kind : {1, 2, 3, 15, 24, 31, 36, 37}) Make(kind);
  struct Case {
    int selected;
    std::vector<int> keys;
    int active;
  };
  const Case cases[] = {
      {15, {}, 15},
      {15, {VK_CONTROL}, 31},
      {15, {VK_CONTROL, 'Z'}, 15},
      {15, {VK_CONTROL, 'S'}, 15},
      {15, {VK_SPACE}, 1},
      {15, {VK_SPACE, VK_SHIFT}, 3},
      {15, {VK_SPACE, VK_CONTROL}, 2},
      {15, {VK_SPACE, VK_SHIFT, VK_CONTROL}, 3},
      {15, {VK_MENU}, 36},
      {24, {VK_MENU}, 37},
      {37, {VK_MENU}, 24},
      {36, {VK_CONTROL}, 24},
      {36, {VK_MENU}, 36},
      {24, {VK_CONTROL}, 24},
      {31, {VK_SPACE}, 1},
  };
  for (const Case& c : cases) {
    std::fill(std::begin(host.keysDown), std::end(host.keysDown), 0);
    for (int vk : c.keys) host.keysDown[vk] = 1;
    ASSERT_EQ(manager->SelectTool(manager->FindTool(c.selected)), 1);
    PKTool* active = manager->GetActiveTool();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->kind, c.active) << "selected " << c.selected << " keys " << c.keys.size();
  }
}

// While the pen's button is down, Space does not switch to the hand tool;
// after the release it does. Ctrl and Alt need the key state to be exactly 1.
TEST_F(ToolManagerTest, ButtonDownKeepsTheToolAndKeyStateMustBeOne) {
  pwtest::TestPageWindow& w = Open();
  Make(1);
  Make(31);
  PKTool* pen = Make(15);
  pen->view = &w.view;
  manager->SelectTool(pen);
  PKToolEvent e{};
  pen->OnButtonDown(&e);
  host.keysDown[VK_SPACE] = 1;
  EXPECT_EQ(manager->GetActiveTool(), pen);
  pen->OnButtonUp(&e);
  EXPECT_EQ(manager->GetActiveTool()->kind, 1);
  host.keysDown[VK_SPACE] = 0;
  host.keysDown[VK_CONTROL] = 2;
  EXPECT_EQ(manager->GetActiveTool(), pen);
}

// The Ctrl and Alt rules need a page window; without one the pen stays.
TEST_F(ToolManagerTest, CtrlAndAltNeedAPageWindow) {
  Make(31);
  Make(36);
  PKTool* pen = Make(15);
  manager->SelectTool(pen);
  host.keysDown[VK_CONTROL] = 1;
  EXPECT_EQ(manager->GetActiveTool(), pen);
  host.keysDown[VK_CONTROL] = 0;
  host.keysDown[VK_MENU] = 1;
  EXPECT_EQ(manager->GetActiveTool(), pen);
}

// The 99th tool of a kind can be made; the 100th is refused with the alert.
TEST_F(ToolManagerTest, NinetyNineToolsOfAKind) {
  pktest::AlertScript alerts({IDOK});
  for (int i = 0; i < 99; ++i) ASSERT_NE(manager->CreateTool(15), nullptr) << i;
  EXPECT_EQ(alerts.Asked(), 0);
  EXPECT_EQ(manager->CreateTool(15), nullptr);
  EXPECT_EQ(alerts.Asked(), 1);
  EXPECT_EQ(alerts.styles[0] & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(manager->GetToolCount(), 99);
  EXPECT_NE(manager->CreateTool(16), nullptr);
}

// Deleting moves the selection back by one when it was at or after the
// removed place, never below 0; the record goes with its last tool.
TEST_F(ToolManagerTest, DeleteKeepsTheSelectionConsistent) {
  struct Case {
    int selected, removed, after;
  };
  for (const Case c : {Case{2, 2, 1}, Case{0, 0, 0}, Case{2, 0, 1}, Case{1, 2, 1}}) {
    manager = std::make_unique<PKToolManager>(&MakeAnyTool);
    for (int kind : {15, 16, 17}) Make(kind);
    PKTool* keep = manager->GetTool(c.selected);
    manager->SelectToolAt(c.selected);
    const int records = manager->GetRecordCount();
    ASSERT_EQ(manager->DeleteTool(manager->GetTool(c.removed)), 1);
    EXPECT_EQ(manager->GetSelectedIndex(), c.after);
    EXPECT_EQ(manager->GetRecordCount(), records - 1);
    if (c.removed != c.selected && c.removed < c.selected) { EXPECT_EQ(manager->GetSelectedTool(), keep); }
    if (c.removed > c.selected) { EXPECT_EQ(manager->GetSelectedTool(), keep); }
  }
  EXPECT_EQ(manager->DeleteTool(nullptr), 0);
}

// Selecting deactivates the previous tool and activates the new one;
// deleting the selected tool moves the selection back without either call.
TEST_F(ToolManagerTest, SwitchingActivatesAndDeletingDoesNot) {
  manager = std::make_unique<PKToolManager>(&MakeCountingTool);
  auto* pen = static_cast<CountingTool*>(Make(15));
  auto* pencil = static_cast<CountingTool*>(Make(16));
  // Selecting the selected tool again runs both calls on it.
  ASSERT_EQ(manager->SelectToolAt(0), 1);
  EXPECT_EQ(pen->deactivated, 1);
  EXPECT_EQ(pen->activated, 1);
  ASSERT_EQ(manager->SelectTool(pencil), 1);
  EXPECT_EQ(pen->deactivated, 2);
  EXPECT_EQ(pencil->activated, 1);
  EXPECT_EQ(manager->GetSelectedTool(), pencil);
  PKTool stranger(0);
  EXPECT_EQ(manager->SelectTool(&stranger), 0);
  EXPECT_EQ(manager->GetSelectedTool(), pencil);
  ASSERT_EQ(manager->DeleteTool(pencil), 1);
  EXPECT_EQ(manager->GetSelectedTool(), pen);
  EXPECT_EQ(pen->activated, 1);
  EXPECT_EQ(pen->deactivated, 2);
}

// The view and the selection tools share one record each; other kinds own theirs.
TEST_F(ToolManagerTest, SharedRecordsByOptionKind) {
  PKTool* hand = Make(1);
  PKTool* zoom = Make(2);
  PKTool* pen = Make(15);
  PKTool* pencil = Make(16);
  EXPECT_EQ(hand->GetParam(), zoom->GetParam());
  EXPECT_NE(pen->GetParam(), pencil->GetParam());
  EXPECT_EQ(manager->GetRecordCount(), 3);
  // A record still used by a tool is not removed.
  EXPECT_EQ(manager->RemoveRecord(hand->GetParam()), 0);
  EXPECT_EQ(manager->RemoveRecord(nullptr), 0);
}

// A user folder holding only an "itp" file gains the "tpf" file and one
// tool; one holding only a "tpf" file gains the "itp" copy.
TEST_F(ToolManagerTest, ScanCopiesBetweenInitialAndCurrentFiles) {
  pktest::ScratchFolder scratch;
  namespace fs = std::filesystem;
  const fs::path root = scratch.Path();
  std::unique_ptr<PKToolParam> record(CreateToolParam(15));
  ASSERT_NE(record, nullptr);
  record->SetToolKind(15);
  const KxFilePath itp((root / "a" / "001.itp").string().c_str());
  const KxFilePath tpf((root / "b" / "002.tpf").string().c_str());
  fs::create_directories(root / "a");
  fs::create_directories(root / "b");
  ASSERT_TRUE(record->WriteToFile(&itp));
  ASSERT_TRUE(record->WriteToFile(&tpf));

  ASSERT_EQ(manager->ScanToolFolder(KxFilePath((root / "a").string().c_str()), 15), 1);
  EXPECT_TRUE(fs::exists(root / "a" / "001.tpf"));
  EXPECT_EQ(manager->GetToolCount(), 1);
  ASSERT_EQ(manager->ScanToolFolder(KxFilePath((root / "b").string().c_str()), 15), 1);
  EXPECT_TRUE(fs::exists(root / "b" / "002.itp"));
  EXPECT_EQ(manager->GetToolCount(), 2);
  // A second scan adds nothing: every file is in use.
  manager->ScanToolFolder(KxFilePath(root.string().c_str()), 15);
  EXPECT_EQ(manager->GetToolCount(), 2);
  // A file of another kind is not taken for this kind.
  EXPECT_EQ(manager->AddToolFromFile(tpf, 16), nullptr);
}

// The factory's settings reach the user's folder: with copyAll every file;
// otherwise only the "itp" files the user lacks, with their "jpg" pictures,
// while the prompt state says yes.
TEST_F(ToolManagerTest, FactorySettingsCopy) {
  pktest::ScratchFolder scratch;
  namespace fs = std::filesystem;
  const KxFilePath userRoot((scratch.Path() + "/user").c_str());
  const KxFilePath factoryRoot((scratch.Path() + "/factory").c_str());
  manager->SetToolRoots(userRoot, factoryRoot);
  KxFilePath factory, user;
  GetUserToolFolder(factory, factoryRoot, 15, 1);
  GetUserToolFolder(user, userRoot, 15, 1);
  const fs::path f(pkPathToKernel(factory)), u(pkPathToKernel(user));
  for (const char* name : {"001.itp", "001.jpg", "002.itp", "003.tpf"}) std::ofstream(f / name) << name;
  std::ofstream(u / "002.itp") << "mine";

  int prompt = 1611;
  manager->CopyFactoryToolSettings(15, 0, prompt);
  EXPECT_TRUE(fs::exists(u / "001.itp"));
  EXPECT_TRUE(fs::exists(u / "001.jpg"));
  EXPECT_FALSE(fs::exists(u / "003.tpf"));
  std::ifstream mine(u / "002.itp");
  std::string text;
  mine >> text;
  EXPECT_EQ(text, "mine");

  fs::remove(u / "001.itp");
  prompt = 1612;
  manager->CopyFactoryToolSettings(15, 0, prompt);
  EXPECT_FALSE(fs::exists(u / "001.itp"));

  manager->CopyFactoryToolSettings(15, 1, prompt);
  for (const char* name : {"001.itp", "001.jpg", "002.itp", "003.tpf"}) EXPECT_TRUE(fs::exists(u / name)) << name;
  std::ifstream replaced(u / "002.itp");
  replaced >> text;
  EXPECT_EQ(text, "002.itp");
}

// Records are written to their files when the manager ends.
TEST_F(ToolManagerTest, RecordsAreSavedAtTheEnd) {
  pktest::ScratchFolder scratch;
  manager->SetToolRoots(KxFilePath(scratch.Path().c_str()), KxFilePath());
  PKTool* pen = Make(15);
  const KxFilePath path = pen->GetParam()->GetSettingsPath();
  ASSERT_FALSE(path.IsEmpty());
  ASSERT_FALSE(path.IsExistence());
  manager.reset();
  EXPECT_TRUE(path.IsExistence());
}

// The proposed setting name counts up from 1 past the names in use; a tool
// whose record keeps no setting matches every name.
TEST_F(ToolManagerTest, UniqueSettingNames) {
  KxString name("Pen");
  manager->MakeUniqueSettingName(name, 15);
  EXPECT_STREQ(name.GetStr(), "Pen 1");
  Make(15);
  name = "Pen";
  manager->MakeUniqueSettingName(name, 15);
  EXPECT_STREQ(name.GetStr(), "Pen 9999");
}

}  // namespace
}  // namespace tooltest
