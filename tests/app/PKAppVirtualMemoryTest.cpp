#include "PKAppVirtualMemory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AppTestEnvironment.h"
#include "KxException.h"
#include "KxVirtualMemory.h"
#include "PKAppFolders.h"
#include "PKAppPreferenceFiles.h"
#include "PKAppPreferences.h"
#include "PKPreferenceReader.h"
#include "win32/codepage.h"

using PKTOOL::PKAppPreferences;

namespace {

class FakePrompt : public PKTOOL::PKMemoryPoolPrompt {
public:
  void ShowSwapFailure() override { calls += "failure "; }
  void ShowTempFolderFailure(const char* folder, const char* reason) override {
    calls += "temporary folder ";
    refused = pkAnsiToUtf8(folder);
    why = pkAnsiToUtf8(reason);
  }
  std::string refused, why;
  bool EditMemorySettings(PKAppPreferences& record) override {
    calls += "edit ";
    record.MemoryAllocatePercent = 30;
    return accept;
  }
  void ShowRestartNotice() override { calls += "restart "; }
  bool accept = true;
  std::string calls;
};

class PKAppVirtualMemoryTest : public pktest::AppTestEnvironment {
protected:
  void Scenario();
};

// The pool is made once per process, and the application's start-up in the
// other tests of this program makes it: the scenario runs in a fresh copy of
// the test program, failures first.
TEST_F(PKAppVirtualMemoryTest, SwapFailureAsksForSettingsAndEndsStartUpQuietly) {
  // Also: a temporary folder taken by another user is no failure.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Scenario();
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

void PKAppVirtualMemoryTest::Scenario() {
  PKTOOL::PKAppFolders folders(KxFilePath(Executable().c_str()));
  PKTOOL::PKAppPreferenceFiles files(folders);
  PKTOOL::PKAppPreferencesContext context;
  context.tabletPCSupported = 0;
  PKAppPreferences record(context);
  // The usual temporary folder's name is taken by a file, and no private
  // folder can be made in its place (runtime and cache folders below a plain
  // file): the message names the folder and why.
  WriteBytes(m_scratch.File("plain"), "x");
  WriteBytes(m_scratch.File("tmp/pkmax-" + std::to_string(geteuid())), "x");
  setenv("XDG_RUNTIME_DIR", m_scratch.File("plain/run").c_str(), 1);
  setenv("XDG_CACHE_HOME", m_scratch.File("plain/cache").c_str(), 1);

  for (bool accept : {false, true}) {
    FakePrompt prompt;
    prompt.accept = accept;
    try {
      PKTOOL::PKAppVirtualMemory::CreateVirtualMemory(record, files, &prompt);
      ADD_FAILURE() << "the set-up cannot succeed here";
    } catch (const KxException& e) {
      EXPECT_EQ(e.GetErrorCode(), 0) << "start-up ends without a further message";
    }
    EXPECT_EQ(prompt.calls, accept ? "temporary folder edit restart " : "temporary folder edit ");
    EXPECT_EQ(prompt.refused, m_scratch.File("tmp/pkmax-" + std::to_string(geteuid())));
    EXPECT_EQ(prompt.why, "它不是文件夹。");
    EXPECT_EQ(Exists(MainFile()), accept);
  }

  PKTOOL::PKPreferenceReader reader;
  ASSERT_EQ(reader.Open(MainFile().c_str()), 1);
  uint32_t percent = 0;
  ASSERT_TRUE(reader.Get("PrefMemoryAllocatePercent", percent));
  EXPECT_EQ(percent, 30u);

  // Another user's folder where the usual one belongs (only root can make
  // one; else a file stands for it), with a runtime folder of our own: the
  // pool is made in a fresh private folder there and nothing is asked.
  const std::string usual = m_scratch.File("tmp/pkmax-" + std::to_string(geteuid()));
  std::remove(usual.c_str());
  if (geteuid() == 0) {
    ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
    ASSERT_EQ(chown(usual.c_str(), 65534, 65534), 0);
  } else {
    WriteBytes(usual, "x");
  }
  mkdir(m_scratch.File("run").c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", m_scratch.File("run").c_str(), 1);
  FakePrompt prompt;
  PKTOOL::PKAppVirtualMemory::CreateVirtualMemory(record, files, &prompt);
  EXPECT_EQ(prompt.calls, "");
  EXPECT_GT(kxGetVirtualMemory()->GetPhysicalMemorySize(), 0u);
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(m_scratch.File("run")))
    made.push_back(entry.path().filename().string());
  ASSERT_EQ(made.size(), 1u) << "no private folder was made in the runtime folder";
  EXPECT_EQ(made[0].rfind("pkmax-", 0), 0u) << made[0];
  if (geteuid() == 0) {
    EXPECT_TRUE(std::filesystem::is_empty(usual)) << "the other user's folder was written";
  }
}

}  // namespace
