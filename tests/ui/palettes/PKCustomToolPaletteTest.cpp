/*
 * Follows a custom palette from setting files on disk to its shown items and back. Tests write
 * setting files, let ReloadSettings match a record against the files found, put the result in the
 * palette's current setting and then call Rebuild, which loads that file's items behind the fixed
 * selector. Changing a button goes back to the file at once. A scratch subclass supplies the
 * folder, command map and tool manager, and the last test hands the current setting from one
 * palette to another through a preference file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxPreferenceFile.h"
#include "PKCustomPaletteFile.h"
#include "PKCustomToolPalette.h"
#include "PKMapResource.h"
#include "PKTool.h"
#include "PKToolManager.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteToolItem.h"
#include "PkScratchFolder.h"

namespace {

using namespace PKTOOL;

PKTool* CustomPaletteTestMakeTool(int) { return new PKTool(0); }

struct ScratchCustomPalette : PKCustomToolPalette {
  // The manager is borrowed from the fixture. Each palette is a local of a test body, so it is
  // gone before the manager is.
  ScratchCustomPalette(const std::string& dir, PKToolManager* m) : folder(dir.c_str()), manager(m) {}
  KxFilePath GetCustomDataFolder() const override { return folder; }
  const PKMapResource& GetCommandMap() const override { return commands; }
  PKToolManager* GetToolManager() const override { return manager; }
  // Keeps the ids only; the texts are dropped.
  void ShowAlert(uint32_t id, const KxString&, const KxString&) override { alerts.push_back(id); }
  void SetDigitizingMode(int) override {}
  KxFilePath folder;
  PKToolManager* manager;
  PKMapResource commands;
  std::vector<uint32_t> alerts;
};

class CustomToolPaletteTest : public ::testing::Test {
protected:
  void SetUp() override {
    manager = std::make_unique<PKToolManager>(&CustomPaletteTestMakeTool);
    pen = manager->CreateTool(15);
    eraser = manager->CreateTool(18);
  }
  // A setting file with a separator and one button per tool.
  void WriteSetting(const std::string& file, const char* name, std::vector<PKTool*> tools) {
    // Every file starts with a separator, so a setting with two tools holds three items.
    std::vector<PKToolPaletteItem*> items{new PKToolPaletteItem};
    for (PKTool* t : tools) {
      auto* b = new PKToolPaletteToolItem;
      b->tools.AddTool(t);
      items.push_back(b);
    }
    PKMapResource commands;
    ASSERT_EQ(PKCustomPaletteFile::Write(KxFilePath(folder.File(file).c_str()), KxString(name), items, commands), 1);
    // Only the buttons are freed here; the tools belong to the manager and are used again by the
    // tests.
    for (PKToolPaletteItem* i : items) delete i;
  }

  pktest::ScratchFolder folder;
  std::unique_ptr<PKToolManager> manager;
  PKTool* pen = nullptr;
  PKTool* eraser = nullptr;
};

TEST_F(CustomToolPaletteTest, ShowsTheChosenSettingBehindTheSelector) {
  WriteSetting("001.tps", "First", {pen});
  WriteSetting("002.tps", "Second", {pen, eraser});
  ScratchCustomPalette p(folder.Path(), manager.get());
  CustomPaletteSetting record;
  // Only the path is filled in. The match is made by path, and the name "Second" below comes from
  // the file.
  record.path = KxFilePath(folder.File("002.tps").c_str());
  p.ReloadSettings(record);
  ASSERT_EQ(p.GetSettings().size(), 2u);
  CustomPaletteSetting shown;
  p.GetCurrentSetting(shown);
  EXPECT_STREQ(shown.name.GetStr(), "Second");
  p.current = shown;
  ASSERT_EQ(p.Rebuild(nullptr), 1);
  // Selector and its separator are fixed; the file's items follow.
  ASSERT_EQ(p.GetItems().size(), 5u);
  // The five items are the selector, its separator, the file's own separator, the pen and the
  // eraser, so the eraser is found at index 4.
  EXPECT_EQ(p.GetItems()[0]->kind, PKToolPaletteItem::kCustom);
  EXPECT_EQ(p.GetItems()[1]->fixed, 1);
  EXPECT_EQ(p.FindItemByTool(eraser), p.GetItems()[4]);
  // Removing the eraser's button writes the file at once, without it.
  EXPECT_EQ(p.RemoveToolFromButton(eraser, eraser), 1);
  KxString name;
  std::vector<PKToolPaletteItem*> items;
  ASSERT_EQ(PKCustomPaletteFile::Read(record.path, name, items, nullptr, *manager, p.commands, nullptr), 1);
  // The file held three items; the eraser's button had no other tool, so the whole button went,
  // leaving the separator and the pen.
  EXPECT_EQ(items.size(), 2u);
  for (PKToolPaletteItem* i : items) delete i;
  // A path that is not listed falls back to the first file found.
  CustomPaletteSetting stale;
  stale.path = KxFilePath(folder.File("gone.tps").c_str());
  p.ReloadSettings(stale);
  // The caller's record is corrected in place: it no longer holds the missing path but that of the
  // file at index 0.
  EXPECT_FALSE(stale.path.IsEmpty());
  EXPECT_EQ(p.GetCurrentIndex(), 0);
}

TEST_F(CustomToolPaletteTest, WithoutSettingsOnlyTheSelectorStays) {
  ScratchCustomPalette p(folder.Path(), manager.get());
  CustomPaletteSetting record;
  record.name = "Old";
  record.path = KxFilePath(folder.File("001.tps").c_str());
  p.ReloadSettings(record);
  // With no file to fall back to, both the path and the name are emptied, so no name stays behind
  // without its file.
  EXPECT_TRUE(record.path.IsEmpty());
  EXPECT_STREQ(record.name.GetStr(), "");
  p.current = record;
  EXPECT_EQ(p.Rebuild(nullptr), 1);
  EXPECT_EQ(p.GetItems().size(), 2u);
  // An empty path means there is nothing to save to: the call returns 0 and creates no file.
  EXPECT_EQ(p.SaveCurrentSetting(), 0);
  EXPECT_TRUE(folder.Files().empty());
}

TEST_F(CustomToolPaletteTest, PreferencesKeepTheCurrentSettingAndNeedBothKeys) {
  WriteSetting("001.tps", "First", {pen});
  ScratchCustomPalette p(folder.Path(), manager.get());
  CustomPaletteSetting record;
  // An empty record takes the only file there is.
  p.ReloadSettings(record);
  const std::string prefs = folder.File("prefs.pff");
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, prefs.c_str());
    p.WritePreferences(f);
    // Closed before the second palette opens the same file for reading.
    f.ClosePreferenceFile();
  }
  // This palette never scans the folder, so what it holds afterwards can only come from the
  // preference file.
  ScratchCustomPalette q(folder.Path(), manager.get());
  {
    KxPreferenceFile f;
    ASSERT_TRUE(f.OpenPreferenceFile(0, prefs.c_str()));
    q.ReadPreferences(f);
  }
  EXPECT_STREQ(q.current.name.GetStr(), "First");
  EXPECT_EQ(std::string(q.current.path), folder.File("001.tps"));
  const std::string nameOnly = folder.File("name-only.pff");
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, nameOnly.c_str());
    f.SetPreferenceFile("CurrentToolSettingName", "Only the name");
    f.ClosePreferenceFile();
  }
  {
    KxPreferenceFile f;
    // The palette still holds "First" from the read above, so the empty values below show that a
    // missing key clears the old setting instead of leaving it.
    ASSERT_TRUE(f.OpenPreferenceFile(0, nameOnly.c_str()));
    q.ReadPreferences(f);
  }
  EXPECT_TRUE(q.current.path.IsEmpty());
  EXPECT_STREQ(q.current.name.GetStr(), "");
}

}  // namespace
