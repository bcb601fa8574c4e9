#include "PKAppVirtualMemory.h"

#include <string>

#include "AppTestEnvironment.h"
#include "KxException.h"
#include "KxVirtualMemory.h"
#include "PKAppFolders.h"
#include "PKAppPreferenceFiles.h"
#include "PKAppPreferences.h"
#include "PKPreferenceReader.h"

using PKTOOL::PKAppPreferences;

namespace {

class FakePrompt : public PKTOOL::PKMemoryPoolPrompt {
public:
  void ShowSwapFailure() override { calls += "failure "; }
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
  // No temporary folder can be made below a plain file.
  WriteBytes(m_scratch.File("plain"), "x");
  setenv("TMPDIR", m_scratch.File("plain/tmp").c_str(), 1);

  for (bool accept : {false, true}) {
    FakePrompt prompt;
    prompt.accept = accept;
    try {
      PKTOOL::PKAppVirtualMemory::CreateVirtualMemory(record, files, &prompt);
      ADD_FAILURE() << "the set-up cannot succeed here";
    } catch (const KxException& e) {
      EXPECT_EQ(e.GetErrorCode(), 0) << "start-up ends without a further message";
    }
    EXPECT_EQ(prompt.calls, accept ? "failure edit restart " : "failure edit ");
    EXPECT_EQ(Exists(MainFile()), accept);
  }
  PKTOOL::PKPreferenceReader reader;
  ASSERT_EQ(reader.Open(MainFile().c_str()), 1);
  uint32_t percent = 0;
  ASSERT_TRUE(reader.Get("PrefMemoryAllocatePercent", percent));
  EXPECT_EQ(percent, 30u);

  // With a usable folder the pool is made and nothing is asked.
  setenv("TMPDIR", m_scratch.File("tmp").c_str(), 1);
  FakePrompt prompt;
  PKTOOL::PKAppVirtualMemory::CreateVirtualMemory(record, files, &prompt);
  EXPECT_EQ(prompt.calls, "");
  EXPECT_GT(kxGetVirtualMemory()->GetPhysicalMemorySize(), 0u);
}

}  // namespace
