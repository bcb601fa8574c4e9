// The colour palette's logic, headless: the grey sets' ordering rules, the set
// commands, loading the set folders (a damaged file skipped, not ending the
// scan), and writing them back through temporaries with the current set
// remembered under its new file name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKColorPalette.h"
#include "PKColorSet.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

namespace {

using PKTOOL::PKColorPalette;
using PKTOOL::PKColorSet;
namespace fs = std::filesystem;

// The logic with the window's side answered in memory and the set folders in a scratch folder.
class TestPalette : public PKColorPalette {
public:
  explicit TestPalette(const std::string& root) : m_root(root) {}
  KxFilePath GetSetFolder(int kind) const override {
    return KxFilePath((m_root + "/" + std::to_string(kind)).c_str());
  }
  uint32_t GetGrayColor() override { return live; }
  void SetGrayColor(uint32_t color) override {
    m_savedGray = color;
    live = color;
  }
  void SetGrayLevel(int level, int) override { SetGrayColor((uint32_t)level * 0x010101u); }
  void RefillGrayGrid() override { ++refills; }
  uint32_t GetBlackIconColor() override { return 0; }
  uint32_t GetWhiteIconColor() override { return 0xFFFFFF; }
  void OnBlackColorChanged(uint32_t, int) override {}
  void OnWhiteColorChanged(uint32_t, int) override {}
  uint32_t GetCurrentColor() override { return 0; }
  void SetCurrentIconColor(uint32_t) override {}
  void RefreshToneIcon() override {}
  void ShowGraySetMenu() override { ++menus; }
  void UpdateControls() override { ++updates; }
  int menus = 0, updates = 0;

  uint32_t live = 0;
  int refills = 0;
  KxString nextName = KxString("Named");
  int answer = 1;
  KxFilePath importPath, exportPath;
  std::vector<int> errors;

protected:
  int AskSetName(uint32_t, const KxString&, KxString& name) override {
    name = nextName;
    return answer;
  }
  int AskImportPath(KxFilePath& path) override {
    path = importPath;
    return answer;
  }
  int AskExportPath(const KxString& proposed, KxFilePath& path) override {
    proposedExport = proposed;
    path = exportPath;
    return answer;
  }
  int ConfirmDeleteSet(const KxString&) override { return answer; }
  void ReportError(const KxException& e) override { errors.push_back(e.GetErrorCode()); }
  KxString LoadText(uint32_t id) const override { return KxString(("text" + std::to_string(id)).c_str()); }

public:
  KxString proposedExport;

private:
  std::string m_root;
};

std::vector<int> Levels(const PKColorSet& set) {
  std::vector<int> out;
  for (int i = 0; i < set.GetCount(); ++i) out.push_back(255 - (int)(set.GetItem(i)->color & 0xFF));
  return out;
}

void WriteSet(const std::string& path, const char* name, std::vector<uint32_t> colors) {
  fs::create_directories(fs::path(path).parent_path());
  PKColorSet set;
  set.m_strName = name;
  for (uint32_t c : colors) set.AddColor(c);
  KxFilePath p(path.c_str());
  set.OnSaveDocument(&p);
}

std::vector<std::string> SetNames(const KxTArray<PKColorSet*>& sets, int from = 0) {
  std::vector<std::string> out;
  for (int i = from; i < sets.GetCount(); ++i) out.push_back(sets[i]->m_strName.GetStr());
  return out;
}

TEST(ColorPalette, GreyLevelsGoInAscendingOrderUpToSixteen) {
  pktest::ScratchFolder folder;
  TestPalette palette(folder.Path());
  palette.InitializeSets(0, 0);
  // Empty folders: only the built-in set, current and empty; no colour set.
  ASSERT_EQ(palette.GetGraySets().GetCount(), 1);
  EXPECT_EQ(palette.GetCurrentGraySet(), 0);
  EXPECT_EQ(palette.GetColorSets().GetCount(), 0);
  EXPECT_EQ(palette.GetCurrentColorSet(), -1);
  EXPECT_EQ(palette.GetGraySets()[0]->GetNameCopy(), KxString("text7109"));

  int at = -1;
  for (int level : {10, 200, 40}) EXPECT_EQ(palette.AddGrayToCurrentSet(level, at), 1);
  EXPECT_EQ(at, 1);
  PKColorSet& set = *palette.GetGraySets()[0];
  EXPECT_EQ(Levels(set), (std::vector<int>{10, 40, 200}));
  EXPECT_EQ(set.GetItem(0)->color, 245u * 0x010101u);
  // Present: refused, with the position that holds it.
  EXPECT_EQ(palette.AddGrayToCurrentSet(40, at), 0);
  EXPECT_EQ(at, 1);
  for (int level = 100; set.GetCount() < 16; ++level) palette.AddGrayToCurrentSet(level, at);
  EXPECT_EQ(palette.AddGrayToCurrentSet(255, at), 0);
  EXPECT_EQ(set.GetCount(), 16);

  // The initial-set choice empties the built-in set.
  palette.ChooseGraySet(PKColorPalette::kCmdInitialSet);
  EXPECT_EQ(set.GetCount(), 0);
}

TEST(ColorPalette, GreyLevelIsTheMeanOfTheLiveGrey) {
  pktest::ScratchFolder folder;
  TestPalette palette(folder.Path());
  palette.live = 0x00FFFFFF;
  EXPECT_DOUBLE_EQ(palette.GetGrayLevel(), (double)(765.0f * 0.33333334f) / 255.0);
  palette.live = 0;
  EXPECT_EQ(palette.GetGrayLevel(), 0.0);
  palette.live = 0x00808080;
  EXPECT_NEAR(palette.GetGrayLevel(), 128.0 / 255.0, 1e-6);
}

TEST(ColorPalette, SetCommandsEditTheGreyList) {
  pktest::ScratchFolder folder;
  TestPalette palette(folder.Path());
  palette.InitializeSets(0, 0);
  // With the built-in set current Rename and Delete are refused.
  EXPECT_FALSE(palette.CanEditCurrentGraySet());
  EXPECT_EQ(palette.RunSetCommand(PKColorPalette::kCmdRenameSet), 0);

  palette.nextName = KxString("First");
  ASSERT_EQ(palette.RunSetCommand(PKColorPalette::kCmdNewSet), 1);
  EXPECT_EQ(palette.GetCurrentGraySet(), 1);
  EXPECT_TRUE(fs::exists(folder.Path() + "/17/001.qls"));
  int at = 0;
  palette.AddGrayToCurrentSet(128, at);
  palette.nextName = KxString("Second");
  ASSERT_EQ(palette.RunSetCommand(PKColorPalette::kCmdDuplicateSet), 1);
  EXPECT_EQ(palette.GetCurrentGraySet(), 2);
  EXPECT_EQ(Levels(*palette.GetGraySets()[2]), (std::vector<int>{128}));
  palette.nextName = KxString("Renamed");
  ASSERT_EQ(palette.RunSetCommand(PKColorPalette::kCmdRenameSet), 1);
  EXPECT_EQ(SetNames(palette.GetGraySets(), 1), (std::vector<std::string>{"First", "Renamed"}));

  // A cancelled dialog changes nothing.
  palette.answer = 0;
  EXPECT_EQ(palette.RunSetCommand(PKColorPalette::kCmdNewSet), 0);
  EXPECT_EQ(palette.GetGraySets().GetCount(), 3);
  palette.answer = 1;

  // Export and import through files of the user's choosing.
  palette.exportPath = KxFilePath((folder.Path() + "/out.qls").c_str());
  ASSERT_EQ(palette.RunSetCommand(PKColorPalette::kCmdExportSet), 1);
  EXPECT_EQ(palette.proposedExport, KxString("Renamed.qls"));
  palette.importPath = palette.exportPath;
  ASSERT_EQ(palette.RunSetCommand(PKColorPalette::kCmdImportSet), 1);
  EXPECT_EQ(SetNames(palette.GetGraySets(), 1), (std::vector<std::string>{"First", "Renamed", "Renamed"}));
  // Importing a file that is no set reports the error and keeps the list.
  FILE* f = fopen((folder.Path() + "/junk.qls").c_str(), "wb");
  fputs("junk", f);
  fclose(f);
  palette.importPath = KxFilePath((folder.Path() + "/junk.qls").c_str());
  EXPECT_EQ(palette.RunSetCommand(PKColorPalette::kCmdImportSet), 0);
  EXPECT_EQ(palette.errors.size(), 1u);
  EXPECT_EQ(palette.GetGraySets().GetCount(), 4);

  // Delete removes the set and its file; the one before becomes current.
  KxFilePath deleted;
  palette.GetGraySets()[3]->GetDocumentFilePath(deleted);
  ASSERT_EQ(palette.RunSetCommand(PKColorPalette::kCmdDeleteSet), 1);
  EXPECT_FALSE(fs::exists((const char*)deleted));
  EXPECT_EQ(palette.GetCurrentGraySet(), 2);
  palette.ChooseGraySet(PKColorPalette::kCmdFirstGraySet + 1);
  ASSERT_EQ(palette.RunSetCommand(PKColorPalette::kCmdDeleteSet), 1);
  // The built-in set is current again: Delete is not offered for it.
  EXPECT_EQ(palette.GetCurrentGraySet(), 0);
  EXPECT_EQ(palette.RunSetCommand(PKColorPalette::kCmdDeleteSet), 0);
  palette.ChooseGraySet(PKColorPalette::kCmdFirstGraySet + 1);
  ASSERT_EQ(palette.RunSetCommand(PKColorPalette::kCmdDeleteSet), 1);
  // The last file-backed set gone: the built-in set is current.
  EXPECT_EQ(palette.GetCurrentGraySet(), 0);
  EXPECT_EQ(palette.GetGraySets().GetCount(), 1);
}

TEST(ColorPalette, FoldersLoadSortedAndSkipDamagedFiles) {
  pktest::ScratchFolder folder;
  const std::string gray = folder.Path() + "/17";
  WriteSet(gray + "/002.qls", "B", {0x808080});
  WriteSet(gray + "/001.qls", "A", {0xFFFFFF});
  WriteSet(gray + "/sub/001.qls", "C", {});
  fs::create_directories(gray);
  FILE* f = fopen((gray + "/0015.qls").c_str(), "wb");
  fputs("damaged", f);
  fclose(f);
  WriteSet(gray + "/003.qls", "D", {});
  WriteSet(folder.Path() + "/15/001.qls", "Colours", {0x0000FF, 0x00FF00});

  TestPalette palette(folder.Path());
  KxPreferenceFile prefs;
  const KxFilePath prefPath((folder.Path() + "/Color.pff").c_str());
  prefs.OpenPreferenceFile(1, prefPath);
  prefs.SetPreferenceFile("GrayscaleValue", 0x404040u);
  prefs.SetPreferenceFile("ViewMode", 0);
  prefs.SetPreferenceFile("ColorPickMode", 0);
  prefs.SetPreferenceFile("CurrentGraySetName", "B");
  prefs.SetPreferenceFile("CurrentGraySetPath", (gray + "/002.qls").c_str());
  prefs.SetPreferenceFile("CurrentColorSetName", "Colours");
  prefs.SetPreferenceFile("CurrentColorSetPath", (folder.Path() + "/15/001.qls").c_str());
  prefs.ClosePreferenceFile();
  KxPreferenceFile in;
  in.OpenPreferenceFile(0, prefPath);
  palette.ReadPreferences(in);
  in.ClosePreferenceFile();
  palette.InitializeSets(0, 0);

  // The damaged file is passed over, the sets after it are still read.
  EXPECT_EQ(SetNames(palette.GetGraySets(), 1), (std::vector<std::string>{"A", "B", "D", "C"}));
  EXPECT_EQ(palette.GetCurrentGraySet(), 2);
  EXPECT_EQ(palette.GetCurrentColorSet(), 0);
  EXPECT_EQ(palette.live, 0x404040u);

  // Delete A: the sets renumber on saving, the damaged file stays, and the
  // current set is remembered under its new name.
  palette.ChooseGraySet(PKColorPalette::kCmdFirstGraySet + 1);
  ASSERT_EQ(palette.RunSetCommand(PKColorPalette::kCmdDeleteSet), 1);
  palette.ChooseGraySet(PKColorPalette::kCmdFirstGraySet + 2);  // D
  palette.SaveSetLists();
  EXPECT_TRUE(fs::exists(gray + "/0015.qls"));
  EXPECT_FALSE(fs::exists(gray + "/sub/001.qls"));
  KxPreferenceFile out;
  out.OpenPreferenceFile(1, prefPath);
  palette.WritePreferences(out);
  out.ClosePreferenceFile();

  TestPalette again(folder.Path());
  KxPreferenceFile back;
  back.OpenPreferenceFile(0, prefPath);
  again.ReadPreferences(back);
  back.ClosePreferenceFile();
  again.InitializeSets(0, 0);
  EXPECT_EQ(SetNames(again.GetGraySets(), 1), (std::vector<std::string>{"B", "D", "C"}));
  EXPECT_EQ(again.GetCurrentGraySet(), 2);
  EXPECT_EQ(again.GetGraySets()[again.GetCurrentGraySet()]->GetNameCopy(), KxString("D"));
  EXPECT_EQ(again.GetCurrentColorSet(), 0);
}

// Set folders under names outside ASCII (a home "/home/张伟", a sub-folder the
// user made, "我的颜色"): their sets are read, written back and read again.
TEST(ColorPalette, FoldersOfChineseNamesLoadAndSave) {
  pktest::ScratchFolder folder;
  const std::string root = folder.Path() + "/张伟", gray = root + "/17";
  const auto write = [](const std::string& path, const char* name) {
    fs::create_directories(fs::path(path).parent_path());
    PKColorSet set;
    set.m_strName = name;
    set.AddColor(0x808080);
    KxFilePath p(pkUtf8ToAnsi(path).c_str());
    set.OnSaveDocument(&p);
  };
  write(gray + "/001.qls", "A");
  write(gray + "/我的颜色/001.qls", "C");
  ASSERT_TRUE(fs::exists(gray + "/我的颜色/001.qls"));

  TestPalette palette(pkUtf8ToAnsi(root));
  palette.InitializeSets(0, 0);
  EXPECT_EQ(SetNames(palette.GetGraySets(), 1), (std::vector<std::string>{"A", "C"}));
  palette.SaveSetLists();
  EXPECT_TRUE(fs::exists(gray + "/001.qls"));
  EXPECT_TRUE(fs::exists(gray + "/002.qls"));
  TestPalette again(pkUtf8ToAnsi(root));
  again.InitializeSets(0, 0);
  EXPECT_EQ(SetNames(again.GetGraySets(), 1), (std::vector<std::string>{"A", "C"}));
}

}  // namespace

// The palette's buttons: the menu button shows the grey-set menu; every press
// brings the controls up to date.
TEST(ColorPaletteButtons, TheMenuButtonShowsTheGraySetMenuAndEveryPressUpdates) {
  pktest::ScratchFolder root;
  TestPalette palette(root.Path());
  palette.OnPaletteButton(PKColorPalette::kMenuButtonId);
  EXPECT_EQ(palette.menus, 1);
  EXPECT_EQ(palette.updates, 1);
  palette.OnPaletteButton(114);
  EXPECT_EQ(palette.menus, 1);
  EXPECT_EQ(palette.updates, 2);
}
