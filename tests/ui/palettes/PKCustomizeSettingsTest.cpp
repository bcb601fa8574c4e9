/*
 * Checks the editing of palette settings in memory and the moment they reach the disk. Buttons are
 * added, moved and deleted by row within a setting, where the row after the last button is the
 * "..." row; none of this touches a file. Commit then writes the settings that are kept and only
 * afterwards deletes the files of removed ones. The tests follow that order by making a write fail
 * and by using up the numbered file names.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "PKCustomizeSettings.h"
#include "PKMapResource.h"
#include "PKTool.h"
#include "PKToolManager.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteToolItem.h"
#include "PkScratchFolder.h"

namespace {

using namespace PKTOOL;

PKTool* CustomizeTestMakeTool(int) { return new PKTool(0); }

class CustomizeSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    manager = std::make_unique<PKToolManager>(&CustomizeTestMakeTool);
    pen = manager->CreateTool(15);
    dir = KxFilePath(folder.Path().c_str());
  }
  // Returns a new button that the caller owns until InsertButton takes it over.
  PKToolPaletteToolItem* PenButton() {
    auto* b = new PKToolPaletteToolItem;
    b->tools.AddTool(pen);
    return b;
  }
  // Gives back the index of the setting whose path is the current one.
  int Load(PKCustomizeSettings& s, const std::string& current = "") {
    return s.Load(dir, KxFilePath(current.c_str()), *manager, commands, nullptr);
  }

  pktest::ScratchFolder folder;
  KxFilePath dir;
  std::unique_ptr<PKToolManager> manager;
  PKMapResource commands;
  PKTool* pen = nullptr;
};

TEST_F(CustomizeSettingsTest, ButtonsAreAddedMovedAndReplacedByRow) {
  PKCustomizeSettings s;
  const int set = s.NewSetting(KxString("A"));
  s.InsertButton(set, 0, new PKToolPaletteColorItem(47));
  s.InsertButton(set, 1, new PKToolPaletteItem);  // "..." appends
  s.InsertButton(set, 2, PenButton());
  auto& b = s.GetSetting(set).buttons;
  ASSERT_EQ(b.size(), 3u);
  // The same tool again is found; Yes moves the existing button.
  std::unique_ptr<PKToolPaletteToolItem> again(PenButton());
  // A duplicate is judged by content, not by address: another button with the same tool is found
  // at row 2.
  EXPECT_EQ(s.FindDuplicate(set, *again), 2);
  EXPECT_EQ(s.FindDuplicate(set, PKToolPaletteColorItem(48)), -1);
  // Separators may repeat: the list has one already, and still none is reported.
  EXPECT_EQ(s.FindDuplicate(set, PKToolPaletteItem()), -1);
  // From colour, separator, tool to tool, colour, separator.
  s.MoveDuplicate(set, 2, 0);
  EXPECT_EQ(b[0]->kind, PKToolPaletteItem::kTool);
  // Taking the tool out of row 0 shifts the rest up by one, so "before row 2" becomes index 1:
  // colour, tool, separator.
  s.MoveDuplicate(set, 0, 2);  // stood above the row: lands just before it
  EXPECT_EQ(b[1]->kind, PKToolPaletteItem::kTool);
  s.MoveUp(set, 1);
  EXPECT_EQ(b[0]->kind, PKToolPaletteItem::kTool);
  s.MoveDown(set, 2);  // the last button cannot pass "..."
  EXPECT_TRUE(b[2]->IsSeparator());
  // Row 3 equals the number of buttons, so there is nothing to delete.
  s.DeleteButton(set, 3);  // the "..." row
  EXPECT_EQ(b.size(), 3u);
  s.DeleteButton(set, 0);
  EXPECT_EQ(b.size(), 2u);
  // Control states: rows are the buttons and "...".
  const struct {
    int row;
    // With two buttons left, the first cannot go up, the last cannot go down, and row 2 is "...",
    // which allows nothing.
    bool del, up, down;
  } rows[] = {{0, true, false, true}, {1, true, true, false}, {2, false, false, false}};
  for (const auto& r : rows) {
    const auto st = s.GetButtonStates(set, r.row);
    EXPECT_EQ(st.canDelete, r.del) << r.row;
    EXPECT_EQ(st.canMoveUp, r.up) << r.row;
    EXPECT_EQ(st.canMoveDown, r.down) << r.row;
  }
  const int empty = s.NewSetting(KxString("B"));
  // In an empty setting row 0 is already the "..." row.
  const auto only = s.GetButtonStates(empty, 0);
  EXPECT_FALSE(only.canDelete || only.canMoveUp || only.canMoveDown);
}

TEST_F(CustomizeSettingsTest, CommitWritesEverySettingBeforeDeletingAndNewDeletedOnesGetNoFile) {
  {
    PKCustomizeSettings s;
    s.InsertButton(s.NewSetting(KxString("Keep")), 0, PenButton());
    s.NewSetting(KxString("Gone"));
    ASSERT_EQ(s.Commit(dir, commands), PKCustomizeSettings::kCommitted);
  }
  EXPECT_TRUE(folder.Exists("001.tps"));
  EXPECT_TRUE(folder.Exists("002.tps"));
  PKCustomizeSettings s;
  // A new object reads the settings back from disk, so from here on they have files of their own.
  const int current = Load(s, folder.File("002.tps"));
  ASSERT_EQ(s.GetCount(), 2);
  EXPECT_EQ(std::string(s.GetSetting(current).path), folder.File("002.tps"));
  // Looked up by name, so the test does not depend on the order in which the files are listed.
  const int gone = std::string(s.GetSetting(0).name.GetStr()) == "Gone" ? 0 : 1;
  ASSERT_STREQ(s.GetSetting(gone).name.GetStr(), "Gone");
  s.DeleteSetting(gone);
  const int fresh = s.NewSetting(KxString("Fresh"));
  s.DeleteSetting(fresh);  // deleted before OK: never gets a file
  // The kept setting's file cannot be written: nothing is deleted.
  chmod(static_cast<const char*>(s.GetSetting(0).path), 0444);
  // The writes come first, so a failed one leaves the deleted setting's file in place as well.
  EXPECT_EQ(s.Commit(dir, commands), PKCustomizeSettings::kWriteFailed);
  EXPECT_TRUE(folder.Exists("001.tps"));
  EXPECT_TRUE(folder.Exists("002.tps"));
  chmod(folder.File("001.tps").c_str(), 0644);
  chmod(folder.File("002.tps").c_str(), 0644);
  // The same object is committed again: the deletion was still pending after the failure and is
  // carried out now, leaving one file.
  EXPECT_EQ(s.Commit(dir, commands), PKCustomizeSettings::kCommitted);
  EXPECT_EQ(folder.Files().size(), 1u);
  EXPECT_FALSE(folder.Exists("003.tps"));
}

TEST_F(CustomizeSettingsTest, NoFreeNumberedNameIsReportedAndNothingIsWrittenToAnEmptyPath) {
  for (int n = 1; n <= 999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.tps", n);
    // Empty files are enough, since it is the name that counts as taken.
    std::ofstream(folder.File(name)) << "";
  }
  PKCustomizeSettings s;
  const int set = s.NewSetting(KxString("One too many"));
  EXPECT_EQ(s.Commit(dir, commands), PKCustomizeSettings::kNoFreeName);
  // The setting keeps its empty path, and the unchanged count of 999 shows that no file was added.
  EXPECT_TRUE(s.GetSetting(set).path.IsEmpty());
  EXPECT_EQ(folder.Files().size(), 999u);
}

}  // namespace
