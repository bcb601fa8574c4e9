#include "PKAppEffectLines.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AppTestEnvironment.h"
#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKAppFolders.h"
#include "PKAppPreferenceFiles.h"
#include "PKPreferenceReader.h"

namespace {

// Settings as one number per kind, sets as lists of numbers per kind.
class FakeStore : public PKTOOL::PKEffectLineStore {
public:
  void ReadSettings(int kind, PKTOOL::PKPreferenceReader& file) override {
    int32_t v = -1;
    file.Get("Value", v);
    settings[kind] = v;
  }
  void SetFactorySettings(int kind) override { settings[kind] = 1000 + kind; }
  void WriteSettings(int kind, KxPreferenceFile& file) override { file.SetPreferenceFile("Value", int(settings[kind])); }
  bool ReadSet(int kind, PKTOOL::PKPreferenceReader& file) override {
    int32_t v = 0;
    if (!file.Get("Set", v)) return false;
    sets[kind].push_back(v);
    return true;
  }
  int GetSetCount(int kind) const override {
    auto it = sets.find(kind);
    return it == sets.end() ? 0 : int(it->second.size());
  }
  void WriteSet(int kind, int index, KxPreferenceFile& file) override {
    if (index == failAt) throw KxException(112, 0);  // disk full
    file.SetPreferenceFile("Set", int(sets[kind][size_t(index)]));
  }
  int failAt = -1;
  std::map<int, int32_t> settings;
  std::map<int, std::vector<int32_t>> sets;
};

class PKAppEffectLinesTest : public pktest::AppTestEnvironment {
protected:
  std::string Filter() const { return DataRoot() + "/Settings/Filter"; }
};

TEST_F(PKAppEffectLinesTest, SettingsFallBackToFactoryValuesFilePerFile) {
  PKTOOL::PKAppFolders folders(KxFilePath(Executable().c_str()));
  PKTOOL::PKAppPreferenceFiles files(folders);
  PKTOOL::PKAppEffectLines lines(folders, files);
  FakeStore written;
  written.settings = {{1, 11}, {2, 22}, {3, 33}};
  lines.WriteEffectLineSettings(written);
  std::filesystem::remove(Filter() + "/SLine.pff");
  FakeStore read;
  lines.ReadEffectLineSettings(read);
  EXPECT_EQ(read.settings[1], 11);
  EXPECT_EQ(read.settings[2], 22);
  EXPECT_EQ(read.settings[3], 1003);
}

TEST_F(PKAppEffectLinesTest, SetFilesHoldExactlyTheSetsInMemory) {
  PKTOOL::PKAppFolders folders(KxFilePath(Executable().c_str()));
  PKTOOL::PKAppPreferenceFiles files(folders);
  PKTOOL::PKAppEffectLines lines(folders, files);
  FakeStore three;
  three.sets[1] = {7, 8, 9};
  three.sets[3] = {5};
  lines.SaveEffectLineSets(three);
  FakeStore two;
  two.sets[1] = {7, 8};
  lines.SaveEffectLineSets(two);
  EXPECT_TRUE(Exists(Filter() + "/CL/CLine001.pff"));
  EXPECT_FALSE(Exists(Filter() + "/CL/CLine002.pff"));
  EXPECT_FALSE(Exists(Filter() + "/SL/SLine000.pff"));

  FakeStore loaded;
  lines.LoadEffectLineSets(loaded, false);
  EXPECT_EQ(loaded.sets[1], (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(loaded.GetSetCount(3), 0);

  // A gap ends the list.
  std::filesystem::remove(Filter() + "/CL/CLine000.pff");
  FakeStore gap;
  lines.LoadEffectLineSets(gap, false);
  EXPECT_EQ(gap.GetSetCount(1), 0);
}

TEST_F(PKAppEffectLinesTest, AFailedWriteKeepsTheLaterFiles) {
  PKTOOL::PKAppFolders folders(KxFilePath(Executable().c_str()));
  PKTOOL::PKAppPreferenceFiles files(folders);
  PKTOOL::PKAppEffectLines lines(folders, files);
  FakeStore three;
  three.sets[1] = {7, 8, 9};
  lines.SaveEffectLineSets(three);
  FakeStore failing;
  failing.sets[1] = {1, 2};
  failing.failAt = 1;
  lines.SaveEffectLineSets(failing);
  FakeStore loaded;
  lines.LoadEffectLineSets(loaded, false);
  EXPECT_EQ(loaded.sets[1], (std::vector<int32_t>{1, 8, 9}));
}

TEST_F(PKAppEffectLinesTest, ResetTakesTheFactorySetsAndKeepsTheUsersInABackup) {
  std::filesystem::create_directories(m_scratch.File("prefix/Settings/Filter/CL"));
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, m_scratch.File("prefix/Settings/Filter/CL/CLine000.pff").c_str());
    f.SetPreferenceFile("Set", 42);
  }
  PKTOOL::PKAppFolders folders(KxFilePath(Executable().c_str()));
  PKTOOL::PKAppPreferenceFiles files(folders);
  PKTOOL::PKAppEffectLines lines(folders, files);
  FakeStore mine;
  mine.sets[1] = {1, 2};
  lines.SaveEffectLineSets(mine);
  FakeStore loaded;
  lines.LoadEffectLineSets(loaded, true);
  EXPECT_EQ(loaded.sets[1], (std::vector<int32_t>{42}));
  int backups = 0;
  for (const auto& e : std::filesystem::directory_iterator(DataRoot() + "/Settings"))
    backups += e.path().filename().string().rfind("Backup-", 0) == 0 && Exists(e.path().string() + "/Filter/CL/CLine001.pff");
  EXPECT_EQ(backups, 1);
}

}  // namespace
