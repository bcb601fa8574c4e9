// The framework process: its data folder under the filter settings folder, files written
// and read back there, a missing file leaving the block alone, and the title it loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "FPTestPage.h"
#include "KxString.h"
#include "PKFPFiltering.h"
#include "PKFPParam.h"
#include "PKFiltersModule.h"
#include "PKWFPFilterProcess.h"
#include "PkSaveKills.h"
#include "win32/codepage.h"

namespace {

TEST(FPProcess, DataFolderFilesAndTitle) {
  char root[] = "/tmp/pkfpXXXXXX";
  ASSERT_NE(mkdtemp(root), nullptr);
  fptest::FilterDataFolder data(root);
  PKFPFilterRecord record(nullptr, nullptr);
  {
    PKWFPFilterProcess process("Wvfrm", 10119, 2, 0, 0, 17625);
    EXPECT_EQ(PKFPFilterProcess::GetCurrent(), &process);
    EXPECT_STREQ(process.GetName(), "pkwWvfrm");
    KxString title;
    LoadFiltersString(title, 17625);
    EXPECT_GT(title.GetLength(), 0);
    EXPECT_STREQ(process.GetTitle(), title.GetStr());

    PKFPParam missing;
    missing.Resize(3)[0] = 42;
    EXPECT_EQ(process.ReadFile(missing, "param.fpf"), 0);
    EXPECT_EQ(missing.GetLength(), 3);
    EXPECT_EQ(missing.GetData()[0], 42);
    EXPECT_EQ(process.FileExists("param.fpf"), 0);

    PKFPParam block;
    {
      PKFPSetParam w(&block, 10119);
      w.AddInt(10, 1234);
    }
    ASSERT_EQ(process.WriteFile(block, "param.fpf"), 1);
    struct stat st {};
    EXPECT_EQ(stat((std::string(root) + "/pkwWvfrm/param.fpf").c_str(), &st), 0);
    PKFPParam back;
    ASSERT_EQ(process.ReadFile(back, "param.fpf"), 1);
    ASSERT_EQ(back.GetLength(), block.GetLength());
    PKFPParamReader r(back);
    ASSERT_TRUE(r.Find(10, kPKFPInteger));
    EXPECT_EQ(r.GetInt(), 1234);
    process.DeleteFile("param.fpf");
    EXPECT_EQ(process.FileExists("param.fpf"), 0);
    // Names that would leave the folder are refused.
    EXPECT_EQ(process.WriteFile(block, "../escape"), 0);
  }
  EXPECT_EQ(PKFPFilterProcess::GetCurrent(), nullptr);
  std::system((std::string("rm -rf ") + root).c_str());
}

// A data folder under a name outside ASCII (the user's home "/home/张伟", say):
// the files go into that folder on disk, under the name the user sees.
TEST(FPProcess, ADataFolderUnderAChineseNameHoldsItsFiles) {
  char base[] = "/tmp/pkfpXXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const std::string root = std::string(base) + "/我的 数据";
  ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
  const std::string ansiRoot = pkUtf8ToAnsi(root);
  fptest::FilterDataFolder data(ansiRoot.c_str());
  PKFPFilterRecord record(nullptr, nullptr);
  {
    PKWFPFilterProcess process("Wvfrm", 10119, 2, 0, 0, 17625);
    char folder[4096] = {};
    ASSERT_EQ(process.GetDataFolder(folder, sizeof folder), 1);
    PKFPParam block;
    {
      PKFPSetParam w(&block, 10119);
      w.AddInt(10, 77);
    }
    ASSERT_EQ(process.WriteFile(block, "param.fpf"), 1);
    struct stat st {};
    EXPECT_EQ(stat((root + "/pkwWvfrm/param.fpf").c_str(), &st), 0) << folder;
    EXPECT_EQ(process.FileExists("param.fpf"), 1);
    PKFPParam back;
    ASSERT_EQ(process.ReadFile(back, "param.fpf"), 1);
    PKFPParamReader r(back);
    ASSERT_TRUE(r.Find(10, kPKFPInteger));
    EXPECT_EQ(r.GetInt(), 77);
  }
  std::system((std::string("rm -rf ") + base).c_str());
}

// A filter's settings file: a kill in the middle of a write leaves a
// temporary in its data folder, which the next write removes, whichever step
// the kill came at.
TEST(FPProcess, AWriteCutShortLeavesNothingOnceTheNextWriteIsDone) {
  char root[] = "/tmp/pkfpXXXXXX";
  ASSERT_NE(mkdtemp(root), nullptr);
  fptest::FilterDataFolder data(root);
  PKFPFilterRecord record(nullptr, nullptr);
  {
    PKWFPFilterProcess process("Wvfrm", 10119, 2, 0, 0, 17625);
    PKFPParam block;
    {
      PKFPSetParam w(&block, 10119);
      w.AddInt(10, 1234);
    }
    const pktest::SaveKills kills = pktest::KillAtEverySaveStep(std::string(root) + "/pkwWvfrm", [&] {
      if (process.WriteFile(block, "param.fpf") != 1) throw 0;
    });
    EXPECT_GT(kills.points, 3);
    EXPECT_GT(kills.leftByKills, 0) << "no kill point left a temporary: the kills missed the write";
    for (const std::string& failure : kills.failures) ADD_FAILURE() << failure;
  }
  std::system((std::string("rm -rf ") + root).c_str());
}

}  // namespace
