// Work folder numbers: taken while a document lives, given back when it goes
// and reclaimed from programs that died without giving them back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "KxFilePath.h"
#include "PKWorkFolder.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;

namespace {

// Gives each test a scratch TMPDIR, so numbering starts at doc0000 whatever other programs on the
// machine hold.
class WorkFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(m_scratch.Path().empty());
    const char* old = getenv("TMPDIR");
    m_oldTmp = old ? old : "";
    // An unset and an empty TMPDIR both leave m_oldTmp empty; this flag tells TearDown whether to
    // restore or unset.
    m_hadTmp = old != nullptr;
    setenv("TMPDIR", m_scratch.Path().c_str(), 1);
    m_root = m_scratch.File("pkmax-") + std::to_string(geteuid());
  }
  void TearDown() override {
    if (m_hadTmp)
      setenv("TMPDIR", m_oldTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  // The last part of the path; without a slash, npos + 1 wraps to 0 and the whole string comes
  // back.
  std::string Name(const KxFilePath& path) const {
    const std::string s = path.GetPathString().GetStr();
    return s.substr(s.rfind('/') + 1);
  }
  pktest::ScratchFolder m_scratch{"workfolder"};
  std::string m_root, m_oldTmp;
  bool m_hadTmp = false;
};

TEST_F(WorkFolderTest, NumbersAreHeldWhileOwnedAndGivenBackOnRelease) {
  KxFilePath first, second;
  ASSERT_EQ(CreateWorkFolder(first), 1);
  ASSERT_EQ(CreateWorkFolder(second), 1);
  EXPECT_EQ(Name(first), "doc0000");
  EXPECT_EQ(Name(second), "doc0001");

  // Copied first, because the release empties the path object.
  const std::string kept = second.GetPathString().GetStr();
  // With a file inside, a plain rmdir would fail, so the release has to clear the folder too.
  std::ofstream(kept + "/undo00000001.lay") << "x";
  ReleaseWorkFolder(second);
  EXPECT_TRUE(second.IsEmpty());
  EXPECT_NE(access(kept.c_str(), F_OK), 0);

  // The first folder still holds 0, so the lowest free number is 1.
  KxFilePath again;
  ASSERT_EQ(CreateWorkFolder(again), 1);
  EXPECT_EQ(Name(again), "doc0001");
  ReleaseWorkFolder(again);
  ReleaseWorkFolder(first);
}

TEST_F(WorkFolderTest, FolderOfADeadProgramIsEmptiedAndReused) {
  // A program killed while its document was open left doc0000 full.
  ASSERT_EQ(mkdir(m_root.c_str(), 0700) == 0 || errno == EEXIST, true);
  ASSERT_EQ(mkdir((m_root + "/doc0000").c_str(), 0700), 0);
  std::ofstream(m_root + "/doc0000/undo00000007.lay") << "left behind";

  KxFilePath folder;
  ASSERT_EQ(CreateWorkFolder(folder), 1);
  EXPECT_EQ(Name(folder), "doc0000");
  // The reused number alone would not show that the old contents went.
  EXPECT_NE(access((m_root + "/doc0000/undo00000007.lay").c_str(), F_OK), 0);
  ReleaseWorkFolder(folder);
}

TEST_F(WorkFolderTest, LiveProgramKeepsItsNumberAndAKilledOneLosesIt) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through the pipe only after taking its folder, so the parent cannot get
  // doc0000 first. It leaves by _exit, never returning into the forked copy of the test runner.
  if (child == 0) {
    KxFilePath mine;
    const char ok = CreateWorkFolder(mine) == 1 ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    pause();  // holds doc0000 until killed
    _exit(0);
  }
  // With the parent's write end closed, a child that dies early makes the read return 0 instead of
  // blocking forever.
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 'y');

  KxFilePath ours;
  ASSERT_EQ(CreateWorkFolder(ours), 1);
  EXPECT_EQ(Name(ours), "doc0001");  // the other program's folder is left alone
  EXPECT_EQ(access((m_root + "/doc0000").c_str(), F_OK), 0);

  // SIGKILL cannot be caught, so the child gets no chance to release its folder.
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the process is really gone and reaped; before that its pid still exists.
  waitpid(child, &status, 0);
  KxFilePath reclaimed;
  ASSERT_EQ(CreateWorkFolder(reclaimed), 1);
  EXPECT_EQ(Name(reclaimed), "doc0000");
  ReleaseWorkFolder(reclaimed);
  ReleaseWorkFolder(ours);
}

TEST_F(WorkFolderTest, ForeignPathsAreNotDeleted) {
  // Lies beside the pkmax- root, not under it.
  const std::string other = m_scratch.File("mine");
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  KxFilePath path(other.c_str());
  ReleaseWorkFolder(path);
  EXPECT_EQ(access(other.c_str(), F_OK), 0);
}

}  // namespace
