// Saves meeting faults: a temporary file that cannot be made names the file
// and the reason, a failed folder flush after the rename is reported, a
// symbolic link is saved through to its file, and temporaries a crashed save
// left beside a file are removed by the next open or save (only ours).
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <functional>
#include <vector>

#include "KxArchive.h"
#include "KxDPoint.h"
#include "KxDocument.h"
#include "KxException.h"
#include "win32/codepage.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxPressure.h"
#include "KxString.h"
#include "kxCommitTempFile.h"
#include "PkSaveKills.h"
#include "PkScratchFolder.h"
#include "qzw/qzFileFault.h"
#include "qzw/qzLastError.h"

namespace {

constexpr uint32_t kType = 0x504B5444;  // 'PKTD'

class Doc : public KxDocument {
 public:
  Doc() : KxDocument(kType, kType, 0x0100) {}
  int payload = 0;
  void Serialize(KxArchive& ar) override {
    if (ar.IsSaving()) {
      WriteVersionInfo(ar);
      ar << payload;
    } else {
      ReadVersionInfo(ar);
      ar >> payload;
    }
  }
};

// Fails the chosen operation kind with the chosen errno.
int g_failOp = 0;
int g_failErrno = 0;
int FailHook(int op, const char*) { return op == g_failOp ? g_failErrno : 0; }

struct FaultScope {
  FaultScope(int op, int e) {
    g_failOp = op;
    g_failErrno = e;
    qzSetFileFaultHook(FailHook);
  }
  ~FaultScope() { qzSetFileFaultHook(nullptr); }
};

class SaveFaults : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.empty()); }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.insert(e->d_name);
      closedir(d);
    }
    return names;
  }
  static int Payload(const std::string& path) {
    Doc d;
    KxFilePath p(path.c_str());
    d.OnOpenDocument(p);
    return d.payload;
  }
  static KxException SaveError(Doc& doc, const std::string& path) {
    KxFilePath p(path.c_str());
    try {
      doc.OnSaveDocument(&p);
    } catch (const KxException& e) {
      return e;
    }
    return KxException();
  }
  pktest::ScratchFolder scratch{"savefaults", "/tmp"};
  std::string dir = scratch.Path();
};

TEST_F(SaveFaults, TemporaryFileThatCannotBeMadeNamesTheFileAndTheReason) {
  struct Case {
    const char* what;
    int errnoValue;  // 0: the folder itself is gone
    int code;
    const char* reason;
  };
  const Case cases[] = {
      {"deleted folder", 0, 2, "找不到指定的文件。"},
      {"full disk", ENOSPC, 112, "磁盘空间不够。"},
      {"read-only folder", EACCES, 5, "没有访问权限。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string target = Path("gone/page.kxd");
    if (c.errnoValue) target = Path("page.kxd");
    Doc doc;
    doc.payload = 7;
    KxException e;
    {
      FaultScope fault(c.errnoValue ? kQzOpCreate : 0, c.errnoValue);
      e = SaveError(doc, target);
    }
    EXPECT_EQ(e.GetErrorCode(), c.code);
    KxString message;
    e.GetAlertMessage(message);
    EXPECT_EQ(std::string(message.GetStr()), target + "\n" + pkUtf8ToAnsi(c.reason));
    EXPECT_TRUE(Names().empty());
  }
}

TEST_F(SaveFaults, FailedFolderFlushAfterTheRenameIsReported) {
  std::string target = Path("page.kxd");
  Doc doc;
  doc.payload = 1;
  KxFilePath p(target.c_str());
  doc.OnSaveDocument(&p);
  doc.payload = 2;
  doc.PushModify();
  KxException e;
  {
    FaultScope fault(kQzOpFlushFolder, EIO);
    try {
      doc.OnSaveDocument(nullptr);
    } catch (const KxException& thrown) {
      e = thrown;
    }
  }
  EXPECT_EQ(e.GetErrorCode(), 1117);
  KxString message;
  e.GetAlertMessage(message);
  EXPECT_NE(std::string(message.GetStr()).find(dir), std::string::npos) << message.GetStr();
  // The file was replaced: the document is saved, only durability is in doubt.
  EXPECT_EQ(Payload(target), 2);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(Names(), std::set<std::string>{"page.kxd"});
}

TEST_F(SaveFaults, SymbolicLinkIsSavedThroughToItsFile) {
  mkdir(Path("real").c_str(), 0700);
  std::string real = Path("real/page.kxd");
  Doc first;
  first.payload = 1;
  KxFilePath realPath(real.c_str());
  first.OnSaveDocument(&realPath);
  // A relative link to the file, and a link to that link.
  ASSERT_EQ(symlink("real/page.kxd", Path("link.kxd").c_str()), 0);
  ASSERT_EQ(symlink("link.kxd", Path("link2.kxd").c_str()), 0);

  Doc doc;
  doc.payload = 5;
  KxFilePath linkPath(Path("link2.kxd").c_str());
  doc.OnSaveDocument(&linkPath);
  struct stat st;
  ASSERT_EQ(lstat(Path("link2.kxd").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat(Path("link.kxd").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Payload(real), 5);
  // The document stays bound to the path it was given.
  KxFilePath bound;
  doc.GetDocumentFilePath(bound);
  EXPECT_STREQ(static_cast<const char*>(bound), Path("link2.kxd").c_str());

  // A preference file behind a link likewise.
  ASSERT_EQ(symlink("real/prefs", Path("prefs").c_str()), 0);
  {
    KxPreferenceFile pref;
    pref.OpenPreferenceFile(1, KxFilePath(Path("prefs").c_str()));
    pref.SetPreferenceFile("Value", 42);
    pref.ClosePreferenceFile();
  }
  ASSERT_EQ(lstat(Path("prefs").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  KxPreferenceFile pref;
  ASSERT_EQ(pref.OpenPreferenceFile(0, KxFilePath(Path("real/prefs").c_str())), 1);
  int value = 0;
  EXPECT_TRUE(pref.GetPreferenceFile("Value", value));
  EXPECT_EQ(value, 42);
}

// Saving a file that does not exist yet gives it the mode the process's mask
// allows, and learns the mask without setting it: a file another thread makes
// meanwhile keeps the mask's bits, never the world-writable 0666.
TEST_F(SaveFaults, SavingNewFilesLeavesOtherThreadsTheirMask) {
  // On a memory file system, where the commits' flushes cost nothing, many
  // saves fall into the creator's time.
  pktest::ScratchFolder shm{"savemask", "/dev/shm"};
  const std::string folder = shm.Path().empty() ? dir : shm.Path();
  const mode_t before = umask(022);
  constexpr int kSaves = 20000;
  std::atomic<bool> done{false};
  std::atomic<int> open{0};
  std::string failure;
  std::thread saver([&] {
    try {
      for (int i = 0; i < kSaves && open == 0; ++i) {
        const std::string name = folder + "/new" + std::to_string(i % 64) + ".doc";
        KxFilePath target(name.c_str()), temp;
        kxMakeTempFile(temp, target, "kxd");
        kxCommitTempFile(temp, target);
        struct stat st;
        if (stat(name.c_str(), &st) != 0 || (st.st_mode & 0777) != 0644) failure = "a saved file is not 0644";
        unlink(name.c_str());
      }
    } catch (const KxException& e) {
      failure = "a save failed with " + std::to_string(e.GetErrorCode());
    }
    done = true;
  });
  int made = 0;
  const std::string other = folder + "/other";
  while (!done) {
    int fd = ::open(other.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && (st.st_mode & 0022)) ++open;
    close(fd);
    unlink(other.c_str());
    ++made;
  }
  saver.join();
  umask(before);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(open.load(), 0) << "files made group- or world-writable while new files were saved (" << made
                            << " made)";
}

// Temporaries of a crashed save in the form this program names them, and
// look-alikes that are not ours to remove.
class StaleTemporaries : public SaveFaults {
 protected:
  void Litter() {
    for (const char* name : {"kxd1A2B.TMP", "tmp0F00.TMP", "wpsFFFF.TMP", "pkp0001.TMP"}) Touch(name);
    for (const char* name : {"kxd1A2.TMP", "kxd1a2b.TMP", "abc1A2B.TMP", "kxd1A2B.tmp", "notes.TMP"}) Touch(name);
    mkdir(Path("kxd0001.TMP").c_str(), 0700);
    symlink("elsewhere", Path("kxd0002.TMP").c_str());
    if (geteuid() == 0) {
      Touch("kxd0003.TMP");
      ASSERT_EQ(chown(Path("kxd0003.TMP").c_str(), 65534, 65534), 0);
    }
  }
  void Touch(const char* name) { std::ofstream(Path(name)) << "x"; }
  std::set<std::string> Kept(std::set<std::string> others) const {
    for (const char* name : {"kxd1A2.TMP", "kxd1a2b.TMP", "abc1A2B.TMP", "kxd1A2B.tmp", "notes.TMP", "kxd0001.TMP",
                             "kxd0002.TMP"})
      others.insert(name);
    if (geteuid() == 0) others.insert("kxd0003.TMP");
    return others;
  }
};

TEST_F(StaleTemporaries, OpeningOrSavingAPreferenceFileRemovesOnlyOurs) {
  std::string path = Path("prefs");
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening ? "open" : "save");
    Litter();
    KxPreferenceFile pref;
    if (opening) {
      ASSERT_EQ(pref.OpenPreferenceFile(0, KxFilePath(path.c_str())), 1);
      pref.ClosePreferenceFile();
    } else {
      pref.OpenPreferenceFile(1, KxFilePath(path.c_str()));
      pref.SetPreferenceFile("Value", 1);
      pref.ClosePreferenceFile();
    }
    EXPECT_EQ(Names(), Kept({"prefs"}));
  }
}

TEST_F(StaleTemporaries, OpeningOrSavingAPressureCurveRemovesOnlyOurs) {
  std::string path = Path("curve.prs");
  _PRESSURE_INFO info{};
  for (int i = 0; i < 256; ++i) info.table[i] = uint8_t(i);
  info.points[0] = {0, 0};
  info.points[1] = {255, 255};
  info.pointCount = 2;
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening ? "open" : "save");
    Litter();
    if (opening) {
      _PRESSURE_INFO back{};
      EXPECT_TRUE(KxPressure::OpenPressureFile(KxFilePath(path.c_str()), &back));
    } else {
      ASSERT_TRUE(KxPressure::SavePressureFile(KxFilePath(path.c_str()), &info, 0));
    }
    EXPECT_EQ(Names(), Kept({"curve.prs"}));
  }
}

// A folder found clean is not read again while it stays unchanged, but once a
// temporary comes into it, the next cleaning reads it and removes that.
TEST_F(StaleTemporaries, AFolderFoundCleanIsReadAgainOnceItChanges) {
  Touch("prefs");
  const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), hourAgo, 0), 0);
  kxRemoveStaleTempFiles(KxFilePath(Path("prefs").c_str()));
  Touch("kxd0ABC.TMP");
  kxRemoveStaleTempFiles(KxFilePath(Path("prefs").c_str()));
  EXPECT_EQ(Names(), std::set<std::string>({"prefs"}));
}

// A save still writing its temporary, in this process or in another one, keeps
// it through a neighbour's cleaning; once its writer is gone the next cleaning
// removes it.
TEST_F(StaleTemporaries, LiveTemporariesOfRunningSavesAreKept) {
  KxFilePath mine;
  kxMakeTempFile(mine, KxFilePath(Path("mine.doc").c_str()), "kxd");
  std::string mineName = std::string(static_cast<const char*>(mine)).substr(Path("").size());

  Touch("kxd0ABC.TMP");
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = open(Path("kxd0ABC.TMP").c_str(), O_RDONLY);
    char c = flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(release[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  kxRemoveStaleTempFiles(KxFilePath(Path("prefs").c_str()));
  EXPECT_EQ(Names(), std::set<std::string>({mineName, "kxd0ABC.TMP"}));

  (void)!write(release[1], "x", 1);
  waitpid(child, nullptr, 0);
  kxRemoveStaleTempFiles(KxFilePath(Path("prefs").c_str()));
  EXPECT_EQ(Names(), std::set<std::string>({mineName}));

  kxRemoveTempFile(mine);
  EXPECT_TRUE(Names().empty());
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// A folder held by saves, in this process or another, is cleaned only once
// none holds it: a save that meets another one's hold at its end does not
// clean, and the hold of a save killed in its course goes with the process.
TEST_F(SaveFaults, AFolderIsCleanedOnlyWhileNoSaveHoldsIt) {
  const KxFilePath folder(dir.c_str());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KxFolderHold saving(folder, KxFolderHold::kSaving);
    char c = saving.Held() ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    pause();  // until killed, as a crash ends it
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  {
    KxFolderHold cleaning(folder, KxFolderHold::kCleaning);
    EXPECT_FALSE(cleaning.Held()) << "a cleaner held the folder of a running save";
    KxFolderHold mine(folder, KxFolderHold::kSaving);
    EXPECT_TRUE(mine.Held()) << "saves hold a folder together";
    EXPECT_FALSE(mine.ToCleaning()) << "a save cleaned beside another save";
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  {
    KxFolderHold mine(folder, KxFolderHold::kSaving);
    ASSERT_TRUE(mine.Held());
    KxFolderHold cleaning(folder, KxFolderHold::kCleaning);
    EXPECT_FALSE(cleaning.Held()) << "a cleaner held the folder of this process's own running save";
    EXPECT_TRUE(mine.ToCleaning()) << "the killed save's hold stayed";
    KxFolderHold other(folder, KxFolderHold::kCleaning);
    EXPECT_FALSE(other.Held()) << "two cleaners held the folder at once";
  }
  KxFolderHold cleaning(folder, KxFolderHold::kCleaning);
  EXPECT_TRUE(cleaning.Held());
  KxFolderHold missing(KxFilePath(Path("missing").c_str()), KxFolderHold::kCleaning);
  EXPECT_FALSE(missing.Held());
  for (int fd : ready) close(fd);
}

// Opening a file cleans its folder: a reader opening the file again and again
// while it is saved (another copy of the program, a viewer) never takes a
// live temporary for a crashed save's, not even in the moment it is made.
TEST_F(StaleTemporaries, SavesBesideAReaderThatCleansTheFolderAllSucceed) {
  const std::string path = Path("doc");
  Doc first;
  ASSERT_EQ(SaveError(first, path).GetErrorCode(), 0);
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!done) {
      Doc d;
      KxFilePath p(path.c_str());
      try {
        d.OnOpenDocument(p);
      } catch (...) {
      }
      ++reads;
    }
  });
  int failed = 0, saves = 0;
  std::string firstFailure;
  for (; saves < 3000 && failed < 5; ++saves) {
    Doc doc;
    doc.payload = saves;
    const KxException e = SaveError(doc, path);
    if (e.GetErrorCode() == 0) continue;
    if (!failed++) firstFailure = "code " + std::to_string(e.GetErrorCode());
  }
  done = true;
  reader.join();
  EXPECT_EQ(failed, 0) << failed << " of " << saves << " saves failed beside " << reads.load()
                       << " reads, the first with " << firstFailure;
  EXPECT_GT(reads.load(), 0);
}

// The savers of the library, each saving into the folder: what a kill in the
// middle of one leaves beside its file, the next save removes, at every one
// of its file operations; and a failure names the file and the reason.
struct LibrarySaver {
  const char* what;
  const char* file;
  std::function<void(const std::string&)> save;  // throws KxException on failure
};

std::vector<LibrarySaver> LibrarySavers() {
  auto curve = [](const std::string& path) {
    _PRESSURE_INFO info{};
    for (int i = 0; i < 256; ++i) info.table[i] = uint8_t(255 - i);
    info.points[0] = {0, 255};
    info.points[1] = {255, 0};
    info.pointCount = 2;
    KxException failure;
    if (!KxPressure::SavePressureFile(KxFilePath(path.c_str()), &info, 0x504B5444, &failure)) throw failure;
  };
  auto points = [](const std::string& path) {
    KxDPoint list;
    list.AddPoint(tagPOINTD{1.5, 2.5});
    list.AddPoint(tagPOINTD{3.0, 4.0});
    list.Save(KxFilePath(path.c_str()), 0x504B5444);
  };
  auto preferences = [](const std::string& path) {
    KxPreferenceFile pref;
    pref.OpenPreferenceFile(1, KxFilePath(path.c_str()));
    pref.SetPreferenceFile("Value", 7);
    pref.ClosePreferenceFile();
  };
  auto document = [](const std::string& path) {
    Doc doc;
    doc.payload = 3;
    KxFilePath p(path.c_str());
    doc.OnSaveDocument(&p);
  };
  return {{"pressure curve", "curve.prs", curve},
          {"point list", "points.wdp", points},
          {"preference file", "prefs", preferences},
          {"document", "page.kxd", document}};
}

TEST_F(SaveFaults, AKilledSaveLeavesNothingOnceTheNextSaveIsDone) {
  for (const LibrarySaver& saver : LibrarySavers()) {
    SCOPED_TRACE(saver.what);
    pktest::ScratchFolder folder{"savekills", "/tmp"};
    const std::string path = folder.File(saver.file);
    const pktest::SaveKills kills = pktest::KillAtEverySaveStep(folder.Path(), [&] { saver.save(path); });
    EXPECT_GT(kills.points, 3);
    EXPECT_GT(kills.leftByKills, 0) << "no kill point left a temporary: the kills missed the save";
    for (const std::string& failure : kills.failures) ADD_FAILURE() << failure;
  }
}

TEST_F(SaveFaults, AFailedSaveNamesTheFileAndTheReason) {
  for (const LibrarySaver& saver : LibrarySavers()) {
    SCOPED_TRACE(saver.what);
    pktest::ScratchFolder folder{"savefail", "/tmp"};
    const std::string path = folder.File(saver.file);
    for (const std::string& failure : pktest::FailEveryKindOfSaveStep(folder.Path(), path, [&] { saver.save(path); }))
      ADD_FAILURE() << failure;
    EXPECT_TRUE(folder.Files().empty()) << "a failed save left files behind";
  }
  // The curve's own answer: false, and the reason as the last error.
  pktest::ScratchFolder folder{"savefail", "/tmp"};
  _PRESSURE_INFO info{};
  info.pointCount = 2;
  FaultScope scope(kQzOpWrite, ENOSPC);
  EXPECT_FALSE(KxPressure::SavePressureFile(KxFilePath(folder.File("c.prs").c_str()), &info, 0));
  EXPECT_EQ(qzGetLastError(), 112);
}

}  // namespace
