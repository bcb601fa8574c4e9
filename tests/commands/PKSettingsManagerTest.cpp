// Setting-file folders, with action sets as their entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CommandTestSupport.h"
#include "KxPreferenceFile.h"
#include "PkScratchFolder.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKCommandBase.h"
#include "KxException.h"
#include "kxErrorCodes.h"
#include "PKActionSetManager.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// A step whose settings fail to be written.
struct UnwritableStep : PKCommandBase {
  int Execute(PKCommandContext*) override { return 1; }
  void SerializeSettings(KxArchive&) override { throw KxException(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE); }
};

// The tests hold their managers as locals, so a manager is gone before the folder, host and alert
// log of the fixture are destroyed.
class SettingsManagerTest : public ::testing::Test {
protected:
  // An action set file with the name and key at folder/relative.
  std::string MakeSet(const std::string& relative, const std::string& name, uint16_t key = 0) {
    // The parent folders must exist before Save, as for sub/deeper/002.qaf; for a plain 001.qaf
    // the parent is the scratch folder itself and nothing is created.
    std::filesystem::create_directories(std::filesystem::path(folder.File(relative)).parent_path());
    PKActionSet set;
    // Names are UTF-8 in the tests and ANSI in the set; Name() converts back, so comparisons are
    // made in UTF-8.
    set.name = pkUtf8ToAnsi(name).c_str();
    set.accelKey = key;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(set.Save(KxFilePath(folder.File(relative).c_str())));
    return folder.File(relative);
  }
  // Scans right away, so files must be made before this call to be found. A test that has to set
  // the remembered path first builds its manager itself.
  std::unique_ptr<PKActionSetManager> Manager() {
    auto manager = std::make_unique<PKActionSetManager>(KxFilePath(folder.Path().c_str()));
    manager->Rescan(nullptr);
    return manager;
  }
  static std::string Name(const PKSettingFileInfo* entry) { return pkAnsiToUtf8(entry->name.GetStr()); }

  pktest::ScratchFolder folder{"settings"};
  TestHost host;
  AlertLog alerts;
};

TEST_F(SettingsManagerTest, AnEmptyFolderHoldsOnePlaceholder) {
  auto manager = Manager();
  EXPECT_EQ(manager->GetCount(), 0);
  EXPECT_EQ(manager->current, -1);
  ASSERT_NE(manager->placeholder, nullptr);
  EXPECT_EQ(Name(manager->GetCurrent()), "没有设置");
  PKSettingFileInfo* first = manager->placeholder;
  manager->Rescan(nullptr);
  ASSERT_NE(manager->placeholder, nullptr);
  EXPECT_EQ(Name(manager->GetCurrentSet()), "没有设置");
  (void)first;
  PKSettingFileInfo info;
  // The placeholder stands for no file, so its info has an empty path and Delete below has nothing
  // to remove.
  manager->GetCurrentInfo(info);
  EXPECT_TRUE(info.path.IsEmpty());
  EXPECT_FALSE(manager->Delete());
}

TEST_F(SettingsManagerTest, ScanFindsFilesInSubFoldersSortedByName) {
  // File numbers and names disagree on purpose: 001 is "c" and 003 is "b", so the order a, b, c
  // can come only from the names inside the files.
  MakeSet("001.qaf", "c");
  MakeSet("sub/deeper/002.qaf", "a");
  MakeSet("003.qaf", "b");
  // A valid action set with the wrong ending, then a folder with the right one, then a file with
  // the right ending but unreadable content: none of the three may be listed.
  MakeSet("notes.txt", "x");
  std::filesystem::create_directories(folder.File("folder.qaf"));
  std::ofstream(folder.File("broken.qaf")) << "not an action set";
  auto manager = Manager();
  ASSERT_EQ(manager->GetCount(), 3);
  EXPECT_EQ(Name(manager->GetAt(0)), "a");
  EXPECT_EQ(Name(manager->GetAt(1)), "b");
  EXPECT_EQ(Name(manager->GetAt(2)), "c");
  EXPECT_EQ(alerts.shown.size(), 1u);  // the broken file said why it was left out
  EXPECT_EQ(manager->current, 0);
}

TEST_F(SettingsManagerTest, TheRememberedSetIsCurrentOrTheFirstTakesItsPlace) {
  MakeSet("001.qaf", "b");
  const std::string second = MakeSet("002.qaf", "a");
  const std::string third = MakeSet("003.qaf", "c");
  PKActionSetManager manager{KxFilePath(folder.Path().c_str())};
  // Must be set before Rescan, which picks the current set by this path. Sorted by name, "c" is at
  // index 2, so the fallback to index 0 could not pass for it.
  manager.remembered.path = third.c_str();
  manager.Rescan(nullptr);
  EXPECT_EQ(Name(manager.GetCurrent()), "c");

  // No file has this path, so the first set by name, "a" in 002.qaf, becomes current and the
  // remembered entry is rewritten to match it.
  manager.remembered.path = folder.File("gone.qaf").c_str();
  manager.Rescan(nullptr);
  EXPECT_EQ(manager.current, 0);
  EXPECT_STREQ(static_cast<const char*>(manager.remembered.path), second.c_str());
  EXPECT_EQ(Name(&manager.remembered), "a");

  // The choice survives in the preferences.
  const std::string prefs = folder.File("prefs");
  {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, KxFilePath(prefs.c_str()));
    // The remembered entry still names "a", so reading back "c" shows that the write follows the
    // current index.
    manager.current = 2;
    manager.WritePreferences(file);
    file.ClosePreferenceFile();
  }
  PKActionSetManager again{KxFilePath(folder.Path().c_str())};
  KxPreferenceFile file;
  ASSERT_TRUE(file.OpenPreferenceFile(0, KxFilePath(prefs.c_str())));
  again.ReadPreferences(file);
  again.Rescan(nullptr);
  EXPECT_EQ(Name(again.GetCurrent()), "c");
}

TEST_F(SettingsManagerTest, NewFilesTakeTheFirstFreeNumber) {
  MakeSet("001.qaf", "one");
  MakeSet("003.qaf", "three");
  auto manager = Manager();
  // The gap between 001 and 003 is filled. By name "new" would come before "one" and "three", yet
  // it gets index 2 and becomes current.
  ASSERT_TRUE(manager->New(KxString("new"), '5'));
  EXPECT_TRUE(folder.Exists("002.qaf"));
  EXPECT_EQ(manager->current, 2);  // appended, not sorted in
  EXPECT_EQ(manager->GetCurrent()->accelKey, '5');

  pktest::ScratchFolder other{"settings"};
  for (const char* n : {"002.qaf", "003.qaf"}) {
    PKActionSet set;
    ASSERT_TRUE(set.Save(KxFilePath(other.File(n).c_str())));
  }
  PKActionSetManager manager2{KxFilePath(other.Path().c_str())};
  manager2.Rescan(nullptr);
  KxFilePath next;
  // 004 is expected although 001 is free: a number below the lowest file is not taken, unlike the
  // gap between two files above.
  ASSERT_TRUE(manager2.GetNextFreePath(next));
  EXPECT_STREQ(static_cast<const char*>(next), other.File("004.qaf").c_str());
}

TEST_F(SettingsManagerTest, NamedOperationsAskForANameAndKey) {
  MakeSet("001.qaf", "first", '1');
  auto manager = Manager();

  // A cancelled dialog must leave the list as it was, so the count is still 1.
  host.nameDialogResult = IDCANCEL;
  EXPECT_FALSE(manager->NewWithDialog());
  EXPECT_EQ(manager->GetCount(), 1);
  host.nameDialogResult = IDOK;
  host.nameAnswer = "made";
  host.keyAnswer = '7';
  ASSERT_TRUE(manager->DoCommand(PKSettingsManager::kNew, nullptr));
  EXPECT_EQ(host.titles.back(), 2970u);
  EXPECT_EQ(pkAnsiToUtf8(host.proposed.back()), "新建设置");
  EXPECT_EQ(manager->GetCount(), 2);

  // Renaming changes the name inside the file, never the file's name.
  host.nameAnswer = "renamed";
  // Creating a set made it current, and a null entry means the current set, so the index goes back
  // to 0 for 001.qaf to be the one renamed.
  manager->current = 0;
  ASSERT_TRUE(manager->DoCommand(PKSettingsManager::kRename, nullptr));
  EXPECT_EQ(host.titles.back(), 2971u);
  EXPECT_EQ(host.proposed.back(), "first");
  PKActionSet reread;
  reread.LoadOrThrow(KxFilePath(folder.File("001.qaf").c_str()));
  EXPECT_STREQ(reread.name.GetStr(), "renamed");
  // Renaming stores the key from the dialog too: the file had '1', and keyAnswer is still '7' from
  // the step before.
  EXPECT_EQ(reread.accelKey, '7');
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"001.qaf", "002.qaf"}));

  // A copy takes the source's content under the new name.
  static_cast<PKActionSet*>(manager->GetAt(0))->AddAction(new PKAction());
  host.nameAnswer = "copied";
  ASSERT_TRUE(manager->DoCommand(PKSettingsManager::kCopy, manager->GetAt(0)));
  EXPECT_EQ(host.titles.back(), 2973u);
  ASSERT_TRUE(folder.Exists("003.qaf"));
  PKActionSet copy;
  copy.LoadOrThrow(KxFilePath(folder.File("003.qaf").c_str()));
  EXPECT_STREQ(copy.name.GetStr(), "copied");
  // The action was added in memory without the test saving the source, so the copy must come from
  // the loaded set, not from its old file.
  EXPECT_EQ(copy.GetCount(), 1);
  // An unknown command number is answered with false.
  EXPECT_FALSE(manager->DoCommand(12345, nullptr));
}

TEST_F(SettingsManagerTest, DeletingTheOnlySetKeepsItsContentInThePlaceholder) {
  const std::string only = MakeSet("001.qaf", "only", '3');
  auto manager = Manager();
  static_cast<PKActionSet*>(manager->GetAt(0))->AddAction(new PKAction());
  // Delete asks first, and a no leaves the file in place.
  alerts.answers = {IDNO};
  EXPECT_FALSE(manager->Delete());
  EXPECT_TRUE(folder.Exists("001.qaf"));
  alerts.answers = {IDYES};
  ASSERT_TRUE(manager->Delete());
  EXPECT_FALSE(folder.Exists("001.qaf"));
  EXPECT_EQ(manager->GetCount(), 0);
  EXPECT_EQ(manager->current, -1);
  PKActionSet* placeholder = manager->GetCurrentSet();
  EXPECT_EQ(Name(placeholder), "没有设置");
  // Name and key are reset, '3' becoming 0, while the action added above stays, hence the count of
  // 1.
  EXPECT_EQ(placeholder->accelKey, 0);
  EXPECT_EQ(placeholder->GetCount(), 1);
}

TEST_F(SettingsManagerTest, SelectByKeyNeverAnswersTheCurrentSetAndAlternates) {
  MakeSet("001.qaf", "a", '1');
  MakeSet("002.qaf", "b", '2');
  MakeSet("003.qaf", "c", '2');
  auto manager = Manager();
  EXPECT_EQ(manager->SelectByKey('1', 1), nullptr);  // only the current set has it
  // The search starts after the current set and wraps round: from "a" it selects "b", from "b" it
  // selects "c", and from "c" it comes back to "b". With 0 as the second argument it answers "c"
  // but leaves "b" current.
  EXPECT_EQ(Name(manager->SelectByKey('2', 1)), "b");
  EXPECT_EQ(Name(manager->SelectByKey('2', 1)), "c");
  EXPECT_EQ(Name(manager->SelectByKey('2', 1)), "b");
  EXPECT_EQ(Name(manager->SelectByKey('2', 0)), "c");
  EXPECT_EQ(Name(manager->GetCurrent()), "b");  // asking without selecting moves nothing
}

TEST_F(SettingsManagerTest, SavingModifiedSetsAndAFailedSaveLeavesTheFile) {
  const std::string path = MakeSet("001.qaf", "stays");
  auto manager = Manager();
  PKActionSet* set = manager->GetCurrentSet();
  // Assigning the field does not set the modified flag, so the change exists in memory only.
  set->name = "changed";
  EXPECT_TRUE(manager->SaveModified());  // not marked modified: nothing written
  PKActionSet reread;
  reread.LoadOrThrow(KxFilePath(path.c_str()));
  EXPECT_STREQ(reread.name.GetStr(), "stays");

  // A step whose settings cannot be written fails the save half way.
  set->modified = 1;
  auto* action = new PKAction();
  set->AddAction(action);
  auto* item = new PKActionItem();
  action->AddItem(item);
  item->SetCommand(new UnwritableStep());
  // The exception thrown by the step must not escape: it becomes a false result and one alert.
  EXPECT_FALSE(manager->SaveModified());
  EXPECT_EQ(alerts.shown.size(), 1u);
  reread.LoadOrThrow(KxFilePath(path.c_str()));
  EXPECT_STREQ(reread.name.GetStr(), "stays");
  // No half-written or temporary file may stay beside the untouched original.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"001.qaf"});
  // With the failing step gone, the same call succeeds without the test marking the set modified
  // again.
  action->RemoveItemAt(0);
  EXPECT_TRUE(manager->SaveModified());
  reread.LoadOrThrow(KxFilePath(path.c_str()));
  EXPECT_STREQ(reread.name.GetStr(), "changed");
}

TEST(SortFilePathArray, SelectionSortKeepsTheLastOfEqualsFirst) {
  struct Item {
    int key;
    int tag;
  };
  // The comparison looks at key alone; tag tells equal items apart in the result.
  Item items[] = {{2, 0}, {1, 0}, {2, 1}, {1, 1}, {0, 0}};
  KxTArray<Item*> array;
  for (Item& item : items) array.Add(&item);
  EXPECT_EQ(SortFilePathArray<Item>(array, [](const Item* a, const Item* b) { return a->key < b->key; }), 5);
  std::vector<std::pair<int, int>> order;
  for (Item* item : array) order.push_back({item->key, item->tag});
  // Each pass swaps the last of the smallest remaining items into place, judged by the positions
  // at that moment. The first pass swaps {0,0} with {2,0}, which lands at the end, behind {2,1};
  // so the last pass picks {2,0} before {2,1}, though it came first in the input.
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {1, 0}, {2, 0}, {2, 1}}));
}

}  // namespace
