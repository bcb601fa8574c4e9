#include "PKAppFolders.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "AppTestEnvironment.h"
#include "win32/shell.h"

using PKTOOL::PKAppFolders;

namespace {

class PKAppFoldersTest : public pktest::AppTestEnvironment {
protected:
  std::string Path(const KxFilePath& p) const { return p.GetPathString().GetStr(); }
};

TEST_F(PKAppFoldersTest, RootsLieUnderTheXdgFoldersAndBesideTheProgram) {
  PKAppFolders folders(Executable().c_str());
  KxFilePath p;
  folders.GetAppDataFolder(p);
  EXPECT_EQ(Path(p), ConfigRoot());
  EXPECT_EQ(Mode(ConfigRoot()), 0700u);
  folders.GetUserDataRoot(p);
  EXPECT_EQ(Path(p), DataRoot());
  folders.GetDefaultUserDataFolder(p);
  EXPECT_EQ(Path(p), DataRoot() + "/Settings");
  folders.GetInstallFolder(p);
  EXPECT_EQ(Path(p), m_scratch.File("prefix"));
  folders.GetFactoryDataFolder(p);
  EXPECT_EQ(Path(p), m_scratch.File("prefix/Settings"));
  folders.GetPlugInFolder(p);
  EXPECT_EQ(Path(p), m_scratch.File("prefix/PlugIn"));

  const struct {
    int kind;
    const char* sub;
  } prefs[] = {{0, ""}, {1, "/Document"}, {2, "/Palette"}, {3, "/Tool"}, {4, "/Filter"}, {5, "/Other"}, {6, ""}, {-1, ""}};
  for (const auto& c : prefs) {
    folders.GetPreferenceFolder(p, c.kind);
    EXPECT_EQ(Path(p), PreferenceFolder() + c.sub) << c.kind;
  }
  EXPECT_FALSE(IsFolder(PreferenceFolder())) << "the preference folder is made by its openers";
}

TEST_F(PKAppFoldersTest, EveryDataKindHasItsBaseAndSubFolder) {
  PKAppFolders folders(Executable().c_str());
  const std::string user = DataRoot() + "/Settings", factory = m_scratch.File("prefix/Settings");
  const struct {
    int kind;
    bool factory;
    const char* sub;
  } cases[] = {
      {0, false, ""},           {1, true, "/Tone"},          {2, false, "/Tone"},        {3, false, "/ToneRecord"},
      {4, true, "/Material"},   {5, false, "/Material"},     {6, false, "/Download"},    {7, true, "/Page"},
      {8, false, "/Page"},      {9, true, "/Tool"},          {10, false, "/Tool"},       {11, true, "/Filter"},
      {12, false, "/Filter"},   {13, false, "/TextStyle"},   {14, true, "/ColorSet"},    {15, false, "/ColorSet"},
      {16, true, "/GraySet"},   {17, false, "/GraySet"},     {18, false, "/Shortcut"},   {19, true, "/CustomData"},
      {20, false, "/CustomData"}, {21, true, "/BrushPattern"}, {22, false, "/BrushPattern"}, {23, false, "/Action"},
      {24, true, "/Action"},    {25, false, "/AutoScan"},
  };
  for (const auto& c : cases) {
    KxFilePath p;
    folders.GetDataFolderPath(p, c.kind);
    EXPECT_EQ(Path(p), (c.factory ? factory : user) + c.sub) << "kind " << c.kind;
    EXPECT_EQ(PKAppFolders::IsFactoryKind(c.kind), c.factory) << "kind " << c.kind;
  }
  // Kind 26: the factory 3D data, named in the program's code page.
  KxFilePath p;
  folders.GetDataFolderPath(p, 26);
  EXPECT_EQ(pkPathToKernel(p), factory + "/3dデータ");
  // Outside the table the path stays as it was.
  KxFilePath unchanged("/keep/me");
  folders.GetDataFolderPath(unchanged, 27);
  folders.GetDataFolderPath(unchanged, -1);
  EXPECT_EQ(Path(unchanged), "/keep/me");
}

TEST_F(PKAppFoldersTest, PathInsideComparesWholeComponents) {
  const struct {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {
      {"/d/Settings/Tone/a.tone", "/d/Settings/Tone", true},
      {"/d/Settings/Tone", "/d/Settings/Tone", true},
      {"/d/Settings/Tone/", "/d/Settings/Tone", true},
      {"/d/Settings/Tone/a", "/d/Settings/Tone/", true},
      {"/d/Settings/ToneRecord/a", "/d/Settings/Tone", false},  // a longer name is another folder
      {"/x/d/Settings/Tone/a", "/d/Settings/Tone", false},      // the text further inside does not count
      {"/d/Settings", "/d/Settings/Tone", false},
      {"/d/Settings/Tone/../Page/a", "/d/Settings/Tone", false},
      {"/d/Settings/./Tone/b", "/d/Settings/Tone", true},
      {"/D/Settings/Tone/a", "/d/Settings/Tone", false},
      {"", "/d/Settings/Tone", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PKAppFolders::IsPathInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;

  PKAppFolders folders(Executable().c_str());
  const std::string tone = DataRoot() + "/Settings/Tone";
  EXPECT_EQ(folders.IsInDataFolder((tone + "/x").c_str(), 2), 1);
  EXPECT_EQ(folders.IsInDataFolder((tone + "Record/x").c_str(), 2), 0);
  EXPECT_EQ(folders.IsInDataFolder((tone + "/x").c_str(), 27), 0);
}

TEST_F(PKAppFoldersTest, UserDataFolderIsChosenOnceAndFallsBackWhenTheStoredOneIsGone) {
  const std::string chosen = m_scratch.File("elsewhere");
  {
    PKAppFolders folders(Executable().c_str());
    folders.ChooseUserDataFolder(chosen.c_str(), "/fallback");
    KxFilePath p;
    folders.GetUserDataFolder(p);
    EXPECT_EQ(Path(p), "/fallback") << "a stored folder that does not exist is not taken";
  }
  mkdir(chosen.c_str(), 0700);
  PKAppFolders folders(Executable().c_str());
  folders.ChooseUserDataFolder(chosen.c_str(), "/fallback");
  folders.ChooseUserDataFolder("/other", "/other");
  KxFilePath p;
  folders.GetDataFolderPath(p, 5);
  EXPECT_EQ(Path(p), chosen + "/Material");
}

TEST_F(PKAppFoldersTest, DataFoldersAreMadeAndEarlierToolAndFilterFoldersMovedIntoPlace) {
  // An earlier version kept "Tool" and "Filter" in the preference folder.
  mkdir(m_scratch.File("config/HARBROOK").c_str(), 0700);
  for (const char* f : {"config/HARBROOK/Quillpage", "config/HARBROOK/Quillpage/Max",
                        "config/HARBROOK/Quillpage/Max/3.0", "config/HARBROOK/Quillpage/Max/3.0/Preference",
                        "config/HARBROOK/Quillpage/Max/3.0/Preference/Tool",
                        "config/HARBROOK/Quillpage/Max/3.0/Preference/Filter"})
    mkdir(m_scratch.File(f).c_str(), 0700);
  WriteBytes(PreferenceFolder() + "/Tool/pen.tool", "pen");
  WriteBytes(PreferenceFolder() + "/Filter/CLine.pff", "lines");

  PKAppFolders folders(Executable().c_str());
  folders.CreateDataFolders();
  const std::string data = DataRoot() + "/Settings";
  for (const char* sub : {"Tone", "ToneRecord", "Page", "Tool", "Filter", "Material", "TextStyle", "Download",
                          "ColorSet", "GraySet", "CustomData", "Shortcut", "BrushPattern", "Action", "AutoScan"})
    EXPECT_TRUE(IsFolder(data + "/" + sub)) << sub;
  EXPECT_EQ(ReadBytes(data + "/Tool/pen.tool"), "pen");
  EXPECT_EQ(ReadBytes(data + "/Filter/CLine.pff"), "lines");
  EXPECT_FALSE(Exists(PreferenceFolder() + "/Tool"));

  // A second start leaves what is there alone.
  WriteBytes(data + "/Tool/own.tool", "mine");
  PKAppFolders again(Executable().c_str());
  again.CreateDataFolders();
  EXPECT_EQ(ReadBytes(data + "/Tool/own.tool"), "mine");
}

TEST_F(PKAppFoldersTest, TemporaryFoldersArePrivateAndFreshEachRun) {
  PKAppFolders folders(Executable().c_str());
  PKAppFolders other(Executable().c_str());
  KxFilePath root, otherRoot;
  ASSERT_TRUE(folders.GetTempFolder(root));
  ASSERT_TRUE(other.GetTempFolder(otherRoot));
  EXPECT_NE(Path(root), Path(otherRoot));
  const std::string parent = m_scratch.File("tmp/pkmax-") + std::to_string(geteuid());
  EXPECT_EQ(Path(root).rfind(parent + "/Quillpage-", 0), 0u) << Path(root);
  EXPECT_EQ(Mode(Path(root)), 0700u);

  KxFilePath doc0, doc1;
  ASSERT_EQ(folders.CreateTempDocumentFolder(doc0), 1);
  mkdir((Path(root) + "/doc0001").c_str(), 0755);  // taken by someone else
  ASSERT_EQ(folders.CreateTempDocumentFolder(doc1), 1);
  EXPECT_EQ(Path(doc0), Path(root) + "/doc0000");
  EXPECT_EQ(Path(doc1), Path(root) + "/doc0002");
  EXPECT_EQ(Mode(Path(doc1)), 0700u);
  EXPECT_EQ(folders.IsInTempFolder(doc1), 1);
  EXPECT_EQ(other.IsInTempFolder(doc1), 0);

  folders.DeleteTempFolder();
  EXPECT_FALSE(Exists(Path(root)));
  EXPECT_TRUE(Exists(Path(otherRoot)));
  other.DeleteTempFolder();
}

TEST_F(PKAppFoldersTest, NoFreeDocumentFolderNameIsReported) {
  // Ten thousand folders: on a memory file system where there is one.
  pktest::ScratchFolder fast("docs", IsFolder("/dev/shm") ? "/dev/shm" : m_scratch.Path());
  ASSERT_FALSE(fast.Path().empty());
  setenv("TMPDIR", fast.Path().c_str(), 1);
  PKAppFolders folders(Executable().c_str());
  KxFilePath root;
  ASSERT_TRUE(folders.GetTempFolder(root));
  for (int n = 0; n <= 9999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "/doc%04d", n);
    ASSERT_EQ(mkdir((Path(root) + name).c_str(), 0700), 0);
  }
  KxFilePath doc("/unchanged");
  EXPECT_EQ(folders.CreateTempDocumentFolder(doc), 0);
  EXPECT_EQ(Path(doc), "/unchanged");
  folders.DeleteTempFolder();
}

TEST_F(PKAppFoldersTest, BackupMovesBesideIntoOneDatedFolderAndKeepsBothOfTwoSameNames) {
  PKAppFolders folders(Executable().c_str());
  const std::string base = m_scratch.File("home");
  mkdir((base + "/Tool").c_str(), 0755);
  WriteBytes(base + "/Tool/a", "first");
  KxFilePath moved;
  ASSERT_TRUE(folders.MoveToBackup((base + "/Tool").c_str(), &moved));
  EXPECT_FALSE(Exists(base + "/Tool"));
  const std::string where = Path(moved);
  const std::string folder = where.substr(0, where.rfind('/'));
  EXPECT_EQ(folder.rfind(base + "/Backup-", 0), 0u) << where;
  EXPECT_EQ(folder.size(), base.size() + std::string("/Backup-YYYYMMDD-HHMMSS").size());
  EXPECT_EQ(ReadBytes(where + "/a"), "first");

  mkdir((base + "/Tool").c_str(), 0755);
  WriteBytes(base + "/Tool/a", "second");
  KxFilePath movedAgain;
  ASSERT_TRUE(folders.MoveToBackup((base + "/Tool").c_str(), &movedAgain));
  EXPECT_EQ(Path(movedAgain), where + ".1");
  EXPECT_EQ(ReadBytes(where + "/a"), "first");
  EXPECT_EQ(ReadBytes(Path(movedAgain) + "/a"), "second");
  EXPECT_FALSE(folders.MoveToBackup((base + "/missing").c_str()));
}

TEST_F(PKAppFoldersTest, FactoryCopyReplacesTheUsersFolderWhichIsKept) {
  PKAppFolders folders(Executable().c_str());
  EXPECT_FALSE(folders.ResetFromFactory("Filter")) << "no factory folder";
  std::filesystem::create_directories(m_scratch.File("prefix/Settings/Filter/CL"));
  WriteBytes(m_scratch.File("prefix/Settings/Filter/CL/CLine000.pff"), "factory");
  folders.CreateDataFolders();
  const std::string data = DataRoot() + "/Settings";
  WriteBytes(data + "/Filter/mine.pff", "mine");
  ASSERT_TRUE(folders.ResetFromFactory("Filter"));
  EXPECT_EQ(ReadBytes(data + "/Filter/CL/CLine000.pff"), "factory");
  EXPECT_FALSE(Exists(data + "/Filter/mine.pff"));
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(data))
    if (e.path().filename().string().rfind("Backup-", 0) == 0) kept += ReadBytes(e.path().string() + "/Filter/mine.pff") == "mine";
  EXPECT_EQ(kept, 1);
}

}  // namespace
