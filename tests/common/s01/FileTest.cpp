// KxFile, KxFilePath disk operations and KxFindFile, in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "KxFile.h"
#include "KxFilePath.h"
#include "KxFindFile.h"
#include "KxTime.h"
#include "kxThrowError.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "qzw/qzLastError.h"
#include "win32/codepage.h"
#include "win32/shell.h"

namespace {

// Sets an environment variable for the scope, and puts back what was there.
class EnvironmentScope {
 public:
  // Copies the old value before setenv runs, because the pointer from getenv may not stay valid
  // once the variable is changed.
  EnvironmentScope(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old, m_had = true;
    setenv(name, value, 1);
  }
  // Also runs when a failed ASSERT leaves the scope early, so the later tests see the earlier
  // environment.
  ~EnvironmentScope() {
    if (m_had) setenv(m_name.c_str(), m_old.c_str(), 1);
    else unsetenv(m_name.c_str());
  }

 private:
  std::string m_name, m_old;
  // Tells a variable that was set to empty text from one that was not set; m_old is empty in both
  // cases.
  bool m_had = false;
};

class FileTest : public ::testing::Test {
 protected:
  // Sends temporary files and the trash into the scratch folder, away from the user's own. Both
  // variables stay set after the test, and the next SetUp overwrites them.
  void SetUp() override {
    // With an empty root the paths below would start at the file system's root, for example
    // "/tmp". A failure here keeps the test body from running.
    ASSERT_FALSE(root_.empty());
    setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
    mkdir((root_ + "/tmp").c_str(), 0755);
    // Only the name is set. The folder is not made here, so the code that needs it has to create
    // it.
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
  }

  std::string path(const std::string& rel) const { return root_ + "/" + rel; }
  // Replaces earlier content. The parent folder must exist; a failed write is not reported here
  // and shows only when the file is looked at.
  void write(const std::string& rel, const std::string& content) const {
    std::ofstream(path(rel), std::ios::binary) << content;
  }
  // A missing file reads as empty text, so tests that care about the difference ask exists() as
  // well.
  std::string read(const std::string& rel) const {
    std::ifstream in(path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Uses lstat, so a link counts as an entry of its own even when its target is gone.
  bool exists(const std::string& rel) const {
    struct stat st;
    return lstat(path(rel).c_str(), &st) == 0;
  }

  // Must stay declared before root_, which is initialised from it; members are built in the order
  // of their declaration.
  pktest::ScratchFolder scratch_{"pkfiletest-"};
  const std::string root_ = scratch_.Path();
};

TEST_F(FileTest, WriteReadSeekAndTruncate) {
  KxFile f;
  EXPECT_FALSE(f.IsValid());
  f.Create(path("a.bin").c_str(), 0x504B5444, 0x504B5444, KxFile::kRead | KxFile::kWrite, 0, CREATE_ALWAYS, 0x80);
  EXPECT_TRUE(f.IsValid());
  EXPECT_STREQ(f.GetFilePath(), path("a.bin").c_str());
  uint32_t done = 0;
  f.Write("hello world", 11, &done);
  EXPECT_EQ(done, 11u);
  EXPECT_EQ(f.GetLength(), 11u);
  EXPECT_EQ(f.GetPosition(), 11);
  // The second argument picks the origin: 0 is the start, 1 the current position and 2 the end, as
  // the seeks in this test and the next show.
  f.Seek(6, 0);
  char buf[8] = {};
  f.Read(buf, 5, nullptr);
  EXPECT_STREQ(buf, "world");
  // Reading 5 bytes from offset 6 left the position at 11. Going back 6 gives 5, and SetEOF cuts
  // the file there, which leaves "hello".
  f.Seek(-6, 1);
  f.SetEOF();
  EXPECT_EQ(f.GetLength(), 5u);
  // Reading past the end moves what there is and throws.
  f.Seek(0, 0);
  char big[16];
  // Asks for 16 bytes where 5 are left. The count is filled in although the call throws, so a
  // caller can still use the part that was read.
  EXPECT_EQ(pktest::CodeOf([&] { f.Read(big, 16, &done); }), ERROR_HANDLE_EOF);
  EXPECT_EQ(done, 5u);
  f.Close();
  EXPECT_FALSE(f.IsValid());
  EXPECT_TRUE(f.GetFilePath().IsEmpty());
  EXPECT_EQ(read("a.bin"), "hello");
}

TEST_F(FileTest, OffsetsBeyond4GiB) {
  KxFile f;
  f.Create(path("big.bin").c_str(), 0, 0, KxFile::kRead | KxFile::kWrite, 0, CREATE_ALWAYS, 0);
  // The offset is 5 GiB + 3. Cut to 32 bits it would be 1 GiB + 3, and the length check below
  // would show it. The operand is made 64 bits wide first because 5 << 30 does not fit an int.
  const int64_t far = (int64_t{5} << 30) + 3;
  f.Seek(far, 0);
  // One byte at this offset makes the file far + 1 bytes long; the gap before it is never written.
  f.Write("x", 1);
  EXPECT_EQ(f.GetLength(), static_cast<uint64_t>(far + 1));
  EXPECT_EQ(f.GetPosition(), far + 1);
  f.Seek(-1, 2);
  char c = 0;
  f.Read(&c, 1);
  EXPECT_EQ(c, 'x');
}

TEST_F(FileTest, OpenRefusesCreatingModesAndReportsMissingFiles) {
  KxFile f;
  // Open is only for files that are there. A creating mode is refused as a bad parameter, and the
  // check below shows that no file was made on the way.
  EXPECT_EQ(pktest::CodeOf([&] { f.Open(path("new.txt").c_str(), KxFile::kWrite, 0, CREATE_ALWAYS, 0); }),
            KXERR_INVALID_PARAMETER);
  EXPECT_EQ(pktest::CodeOf([&] { f.Open(path("new.txt").c_str(), KxFile::kWrite, 0, CREATE_NEW, 0); }),
            KXERR_INVALID_PARAMETER);
  EXPECT_FALSE(exists("new.txt"));
  EXPECT_EQ(pktest::CodeOf([&] { f.Open(path("new.txt").c_str()); }), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(f.IsValid());
  EXPECT_STREQ(f.GetFilePath(), path("new.txt").c_str());  // kept after a failure
  // A missing parent folder has another code than a missing file in an existing folder.
  EXPECT_EQ(pktest::CodeOf([&] { f.Open(path("no/such/new.txt").c_str()); }), ERROR_PATH_NOT_FOUND);
  write("exists.txt", "1");
  EXPECT_EQ(pktest::CodeOf([&] {
              f.Create(path("exists.txt").c_str(), 0, 0, KxFile::kWrite, 0, CREATE_NEW, 0);
            }),
            ERROR_FILE_EXISTS);
  EXPECT_EQ(pktest::CodeOf([&] { f.Open(root_.c_str()); }), ERROR_ACCESS_DENIED);  // a folder is no file
}

TEST_F(FileTest, FileAndFolderTimes) {
  setenv("TZ", "UTC", 1);
  // Makes the C library take up the changed TZ before times are converted.
  tzset();
  write("t.txt", "x");
  // Access and modification time get the same value, so the test does not depend on which of them
  // is read.
  struct utimbuf times = {1122465600, 1122465600};
  utime(path("t.txt").c_str(), &times);
  mkdir(path("dir").c_str(), 0755);
  utime(path("dir").c_str(), &times);
  for (const char* name : {"t.txt", "dir"}) {
    KxTime t;
    KxFilePath(path(name).c_str()).GetTime(t);
    EXPECT_EQ(t.GetTimeValue(), 1122465600) << name;
  }
  EXPECT_EQ(pktest::CodeOf([&] {
              KxTime t;
              KxFilePath(path("missing").c_str()).GetTime(t);
            }),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(FileTest, AttributesAndReadOnly) {
  write("f.txt", "x");
  write(".hidden", "x");
  mkdir(path("d").c_str(), 0755);
  // The folder is given with a trailing separator on purpose; IsFolder has to cope with it.
  KxFilePath file(path("f.txt").c_str()), hidden(path(".hidden").c_str()), dir(path("d/").c_str());
  EXPECT_TRUE(file.IsExistence());
  EXPECT_FALSE(KxFilePath().IsExistence());
  EXPECT_FALSE(file.IsFolder());
  EXPECT_TRUE(dir.IsFolder());
  // Being hidden follows from the leading dot of the name.
  EXPECT_TRUE(hidden.IsHidden());
  EXPECT_FALSE(file.IsHidden());
  EXPECT_FALSE(file.GetReadOnly());
  file.SetReadOnly(1);
  EXPECT_TRUE(file.GetReadOnly());
  file.SetReadOnly(1);  // already so: nothing written
  file.SetReadOnly(0);
  EXPECT_FALSE(file.GetReadOnly());
  // Asking for the kind of a missing entry throws. Only IsExistence answers a missing path with
  // false.
  EXPECT_EQ(pktest::CodeOf([&] { KxFilePath(path("nope").c_str()).IsFolder(); }), ERROR_FILE_NOT_FOUND);
  // The root has no name of its own to look at, so it is tried separately for both questions.
  EXPECT_TRUE(KxFilePath("/").IsFolder());
  EXPECT_FALSE(KxFilePath("/").IsHidden());
  EXPECT_EQ(pktest::CodeOf([&] { KxFilePath(path("nope").c_str()).SetReadOnly(1); }), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileTest, CopyAndMoveFiles) {
  write("src.txt", "source");
  write("dst.txt", "old");
  chmod(path("src.txt").c_str(), 0640);
  // The target comes first and the source second. A last argument of 1 refuses an existing target,
  // and 0 replaces it.
  EXPECT_EQ(pktest::CodeOf([&] { KxFilePath::CopyFileA(path("dst.txt").c_str(), path("src.txt").c_str(), 1); }),
            KXERR_FILE_EXISTS);
  EXPECT_EQ(read("dst.txt"), "old");
  KxFilePath::CopyFileA(path("dst.txt").c_str(), path("src.txt").c_str(), 0);
  EXPECT_EQ(read("dst.txt"), "source");
  struct stat st;
  stat(path("dst.txt").c_str(), &st);
  // The copy takes the permission bits of the source, even though dst.txt existed before with its
  // own.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(pktest::CodeOf([&] { KxFilePath::CopyFileA(path("x.txt").c_str(), path("missing").c_str(), 0); }),
            ERROR_FILE_NOT_FOUND);
  KxFilePath::CopyFileA(path("y.txt").c_str(), "Icon?", 0);  // skipped without error
  EXPECT_FALSE(exists("y.txt"));

  write("m.txt", "moved");
  EXPECT_EQ(pktest::CodeOf([&] { KxFilePath::MoveFileA(path("dst.txt").c_str(), path("m.txt").c_str(), 1); }),
            KXERR_FILE_EXISTS);
  KxFilePath::MoveFileA(path("dst.txt").c_str(), path("m.txt").c_str(), 0);
  EXPECT_EQ(read("dst.txt"), "moved");
  EXPECT_FALSE(exists("m.txt"));
  // A failed move keeps the target.
  EXPECT_NE(pktest::CodeOf([&] { KxFilePath::MoveFileA(path("dst.txt").c_str(), path("gone.txt").c_str(), 0); }), 0);
  EXPECT_EQ(read("dst.txt"), "moved");
  // No temporary files are left behind.
  KxFindFile find;
  int entries = 0;
  // IsParentFolder has to be true for "." as well as "..", or the count would be 4.
  for (bool more = find.First(root_.c_str()); more; more = find.Next())
    if (!find.IsParentFolder()) ++entries;
  EXPECT_EQ(entries, 3);  // tmp, src.txt and dst.txt
}

TEST_F(FileTest, FoldersAreCopiedMovedAndDeletedWhole) {
  mkdir(path("tree").c_str(), 0755);
  mkdir(path("tree/sub").c_str(), 0755);
  write("tree/sub/a.txt", "a");
  mkdir(path("outside").c_str(), 0755);
  write("outside/keep.txt", "keep");
  // The link leads out of the tree. Following it would copy the contents of "outside" here, and
  // delete them further down.
  symlink(path("outside").c_str(), path("tree/link").c_str());
  mkdir(path("dest").c_str(), 0755);
  // The source goes into the target under its own name, so "tree" becomes dest/tree. MoveFolder
  // below works the same way.
  KxFilePath::CopyFolder(path("dest").c_str(), path("tree").c_str(), 1);
  EXPECT_EQ(read("dest/tree/sub/a.txt"), "a");
  struct stat st;
  // Needs lstat, since stat would describe the folder behind the link.
  ASSERT_EQ(lstat(path("dest/tree/link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));  // copied as a link, not followed
  // The name dest/tree is now taken, and the last argument of 1 refuses to copy over it.
  EXPECT_EQ(pktest::CodeOf([&] { KxFilePath::CopyFolder(path("dest").c_str(), path("tree").c_str(), 1); }),
            KXERR_FILE_EXISTS);
  // A folder cannot go into its own sub-folder: the copy would keep finding what it had just
  // written. This holds even where replacing is allowed.
  EXPECT_NE(pktest::CodeOf([&] { KxFilePath::CopyFolder(path("tree/sub").c_str(), path("tree").c_str(), 0); }), 0);

  mkdir(path("dest2").c_str(), 0755);
  KxFilePath::MoveFolder(path("dest2").c_str(), path("dest/tree").c_str(), 0);
  EXPECT_FALSE(exists("dest/tree"));
  EXPECT_EQ(read("dest2/tree/sub/a.txt"), "a");

  // An argument of 0 deletes at once; 1 sends the entry to the trash, as a later test does.
  KxFilePath(path("dest2/tree").c_str()).Delete(0);
  EXPECT_FALSE(exists("dest2/tree"));
  EXPECT_EQ(read("outside/keep.txt"), "keep");  // the link's target survives
  KxFilePath(path("never").c_str()).Delete(0);  // nothing there: nothing happens
  KxFilePath().Delete(0);
}

// The shell's copy and move give a source whose name is taken a free name when
// asked to, so the entry there is neither merged into nor replaced.
TEST_F(FileTest, ACopyOntoATakenNameTakesAFreeNameWhenAskedTo) {
  // Builds the source list that SHFileOperationA expects: each path ends with a null and one more
  // null ends the list, so two sources give "first\0second\0\0". It returns the call's result,
  // where 0 means success.
  auto shell = [&](UINT function, std::vector<std::string> sources, const std::string& to, WORD flags) {
    std::string list;
    for (const std::string& s : sources) list += path(s) + '\0';
    list += '\0';
    // Kept in a variable because op holds only a pointer; a temporary string would be gone before
    // the call.
    const std::string destination = path(to);
    SHFILEOPSTRUCTA op{};
    op.wFunc = function;
    op.pFrom = list.c_str();
    op.pTo = destination.c_str();
    op.fFlags = flags;
    return SHFileOperationA(&op);
  };
  const WORD rename = FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION | FOF_RENAMEONCOLLISION | FOF_SILENT;
  mkdir(path("src").c_str(), 0755);
  mkdir(path("src/dots").c_str(), 0755);
  write("src/dots/a.tne", "new");
  mkdir(path("src/dots/inner").c_str(), 0755);
  write("src/dots/inner/b.tne", "b");
  mkdir(path("src/lines").c_str(), 0755);
  write("src/note.txt", "note");
  write("src/.hidden", "h");
  mkdir(path("out").c_str(), 0755);
  mkdir(path("out/dots").c_str(), 0755);
  write("out/dots/a.tne", "mine");
  write("out/note.txt", "my note");
  write("out/.hidden", "my h");

  // Several sources in one operation: the taken names get free ones, the others keep theirs.
  ASSERT_EQ(shell(FO_COPY, {"src/dots", "src/lines", "src/note.txt", "src/.hidden"}, "out", rename), 0);
  EXPECT_EQ(read("out/dots/a.tne"), "mine");
  EXPECT_FALSE(exists("out/dots/inner"));
  // Numbering starts at 2, and the whole sub-tree goes under the new name.
  EXPECT_EQ(read("out/dots (2)/a.tne"), "new");
  EXPECT_EQ(read("out/dots (2)/inner/b.tne"), "b");
  EXPECT_TRUE(exists("out/lines"));
  EXPECT_FALSE(exists("out/lines (2)"));
  EXPECT_EQ(read("out/note.txt"), "my note");
  // The number goes before the extension of a file.
  EXPECT_EQ(read("out/note (2).txt"), "note");
  EXPECT_EQ(read("out/.hidden"), "my h");
  // Nothing after a leading dot counts as an extension, so here the number goes at the end.
  EXPECT_EQ(read("out/.hidden (2)"), "h");
  // Again: the next free number.
  ASSERT_EQ(shell(FO_COPY, {"src/dots"}, "out", rename), 0);
  EXPECT_EQ(read("out/dots (3)/inner/b.tne"), "b");
  // A folder copied into its own parent is a copy beside it, not a copy into itself;
  // into its own sub-folder it is still refused, leaving no claimed name behind.
  ASSERT_EQ(shell(FO_COPY, {"src/lines"}, "src", rename), 0);
  EXPECT_TRUE(exists("src/lines (2)"));
  // Gives the target an entry named "dots", so the copy would need a free name there. The checks
  // after the refusal show that neither the free name nor the existing folder was used.
  mkdir(path("src/dots/inner/dots").c_str(), 0755);
  EXPECT_EQ(shell(FO_COPY, {"src/dots"}, "src/dots/inner", rename), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(exists("src/dots/inner/dots (2)"));
  EXPECT_FALSE(exists("src/dots/inner/dots/a.tne"));
  // A move takes a free name too and leaves nothing at the source.
  mkdir(path("away").c_str(), 0755);
  mkdir(path("away/dots").c_str(), 0755);
  write("away/dots/a.tne", "moved");
  // The name itself and the numbers 2 and 3 are taken by the copies above, so the moved folder
  // becomes "dots (4)".
  ASSERT_EQ(shell(FO_MOVE, {"away/dots"}, "out", rename), 0);
  EXPECT_FALSE(exists("away/dots"));
  EXPECT_EQ(read("out/dots (4)/a.tne"), "moved");
  EXPECT_EQ(read("out/dots/a.tne"), "mine");
  // Without the flag a folder is merged into the one of its name and its files replaced.
  ASSERT_EQ(shell(FO_COPY, {"src/dots"}, "out", FOF_NOCONFIRMATION | FOF_SILENT), 0);
  EXPECT_EQ(read("out/dots/a.tne"), "new");
  EXPECT_FALSE(exists("out/dots (5)"));
}

TEST_F(FileTest, DeleteToTheTrash) {
  write("trash-me.txt", "t");
  KxFilePath(path("trash-me.txt").c_str()).Delete(1);
  EXPECT_FALSE(exists("trash-me.txt"));
  // The trash lies under XDG_DATA_HOME, which SetUp only named, so the first deletion also has to
  // create these folders.
  EXPECT_EQ(read("data/Trash/files/trash-me.txt"), "t");
  std::string info = read("data/Trash/info/trash-me.txt.trashinfo");
  // The info file records where the entry came from, which is what restoring it needs.
  EXPECT_NE(info.find("Path=" + path("trash-me.txt")), std::string::npos);
  write("trash-me.txt", "u");  // a second entry of the same name gets its own
  KxFilePath(path("trash-me.txt").c_str()).Delete(1);
  // The trash puts its number after the whole name, extension included, unlike the shell copy with
  // its " (2)".
  EXPECT_EQ(read("data/Trash/files/trash-me.txt.2"), "u");
}

TEST_F(FileTest, Rename) {
  write("abc.txt", "x");
  KxFilePath p(path("abc.txt").c_str());
  p.Rename("ABC.txt");  // case only: nothing
  EXPECT_STREQ(p, path("abc.txt").c_str());
  EXPECT_TRUE(exists("abc.txt"));
  p.Rename("def.txt");
  EXPECT_STREQ(p, path("def.txt").c_str());
  EXPECT_TRUE(exists("def.txt"));
  EXPECT_FALSE(exists("abc.txt"));
  // The new name must be a single component, so a rename cannot move the file to another folder.
  EXPECT_EQ(pktest::CodeOf([&] { p.Rename("../escape.txt"); }), ERROR_INVALID_NAME);
  write("taken.txt", "t");
  // An existing file is not replaced. After the failure the object still names def.txt, the file
  // it stands for.
  EXPECT_EQ(pktest::CodeOf([&] { p.Rename("taken.txt"); }), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(read("taken.txt"), "t");
  EXPECT_STREQ(p, path("def.txt").c_str());
}

TEST_F(FileTest, CreateFolders) {
  KxFilePath d(path("d").c_str());
  d.CreateFolder();
  d.CreateFolder();  // already a folder: accepted
  write("file", "x");
  // An existing folder is accepted, but a file of that name is an error for both methods.
  EXPECT_EQ(pktest::CodeOf([&] { KxFilePath(path("file").c_str()).CreateFolder(); }), KXERR_FILE_EXISTS);
  EXPECT_EQ(pktest::CodeOf([&] { KxFilePath(path("file").c_str()).CreateFolder2(); }), KXERR_FILE_EXISTS);
  // CreateFolder makes only the last folder, and x is missing. CreateFolder2 on the next line
  // makes the missing parents too.
  EXPECT_EQ(pktest::CodeOf([&] { KxFilePath(path("x/y").c_str()).CreateFolder(); }), ERROR_PATH_NOT_FOUND);
  KxFilePath(path("x/y/z").c_str()).CreateFolder2();
  EXPECT_TRUE(KxFilePath(path("x/y/z").c_str()).IsFolder());
  KxFilePath(path("p/1/2/3/4").c_str()).CreateFolder2();  // four missing parents
  EXPECT_TRUE(exists("p/1/2/3/4"));
  // Here five parents are missing (q, 1, 2, 3 and 4), one more than in the accepted case above.
  // The refusal comes before anything is made, so q does not exist afterwards.
  EXPECT_EQ(pktest::CodeOf([&] { KxFilePath(path("q/1/2/3/4/5").c_str()).CreateFolder2(); }), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(exists("q"));
}

TEST_F(FileTest, TemporaryFiles) {
  KxFilePath own(path("doc.pkd").c_str());
  // With 1 the file goes into the folder of the current path, here the root of the scratch folder;
  // with 0 it goes into the temporary folder. On success the object holds the new file's path in
  // place of doc.pkd.
  ASSERT_TRUE(own.MakeTempPath("kxd", 1));
  KxString name;
  own.GetFileName(name);
  EXPECT_TRUE(std::regex_match(name.GetStr(), std::regex("kxd[0-9A-F]{4}\\.TMP"))) << name.GetStr();
  struct stat st;
  // The file is really created, empty and readable only by its owner, so the name is reserved as
  // soon as the call returns.
  ASSERT_EQ(stat(own, &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  KxFilePath folder;
  own.GetFolderPath(folder);
  EXPECT_STREQ(folder, root_.c_str());

  KxFilePath swap;
  ASSERT_TRUE(swap.MakeTempPath("SWP", 0));
  swap.GetFileName(name);
  EXPECT_TRUE(std::regex_match(name.GetStr(), std::regex("SWP[0-9A-F]{4}\\.TMP")));
  swap.GetFolderPath(folder);
  // The user's number is part of the folder name, so users who share a temporary folder do not
  // meet in one place.
  EXPECT_EQ(std::string(folder), root_ + "/tmp/pkmax-" + std::to_string(geteuid()));
  ASSERT_EQ(stat(folder, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  KxFilePath thumb;
  ASSERT_TRUE(thumb.MakeTempPath("thumb1", 0));
  thumb.GetFileName(name);
  // Only the first three characters of the prefix are used: "thumb1" gives "thu".
  EXPECT_EQ(std::string(name).substr(0, 3), "thu");

  // Two temporary files never share a name.
  KxFilePath second(path("doc.pkd").c_str());
  // The first file is still on the disk, so its name is taken when this one is chosen.
  ASSERT_TRUE(second.MakeTempPath("kxd", 1));
  EXPECT_FALSE(second == own);

  // A temporary folder that cannot be made, nor a private one in its place:
  // false, path unchanged.
  {
    // Blocks both places for a fallback as well; no folder can be created in /proc, even by root.
    // The block ends the two scopes before the last case.
    EnvironmentScope runtime("XDG_RUNTIME_DIR", "/proc/no-such-folder"), cache("XDG_CACHE_HOME", "/proc/no-such-folder");
    setenv("TMPDIR", "/proc/no-such-folder", 1);
    KxFilePath unchanged("/keep/me");
    EXPECT_FALSE(unchanged.MakeTempPath("SWP", 0));
    EXPECT_STREQ(unchanged, "/keep/me");
  }
  // A folder that cannot take the file: false, the path holds the folder.
  KxFilePath noFolder(path("missing/doc.pkd").c_str());
  EXPECT_FALSE(noFolder.MakeTempPath("kxd", 1));
  EXPECT_STREQ(noFolder, path("missing").c_str());
}

TEST_F(FileTest, TemporaryFolderOfAnotherKindIsRefused) {
  std::string base = root_ + "/tmp";
  // Gives the fallback a known place, so the test can tell where the file went.
  EnvironmentScope runtime("XDG_RUNTIME_DIR", (root_ + "/run").c_str());
  mkdir((root_ + "/run").c_str(), 0700);
  // A link planted where the private folder belongs is never followed: the
  // temporary file goes to a private folder of its own.
  symlink(root_.c_str(), (base + "/pkmax-" + std::to_string(geteuid())).c_str());
  // The planted link points to this folder, so a file made through it would add one entry. The
  // files in tmp and run are not counted, because the iterator does not go into sub-folders.
  const auto before = std::distance(std::filesystem::directory_iterator(root_), {});
  KxFilePath p;
  ASSERT_TRUE(p.MakeTempPath("SWP", 0));
  KxFilePath folder;
  p.GetFolderPath(folder);
  // A search with rfind limited to position 0 tests whether the text starts with the given prefix.
  EXPECT_EQ(std::string(folder).rfind(root_ + "/run/pkmax-", 0), 0u) << folder;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), before) << "a file went through the link";
}

// The usual temporary folder's name taken by what is not this user's private
// folder (another user's folder, made 0700 by them; a link; a file): a fresh
// private folder in the runtime folder takes its place, the same one for every
// later call; without a runtime folder one in the cache folder; without
// either, no folder, and the folder refused is named with the reason.
TEST_F(FileTest, ATakenTemporaryFolderGivesWayToAFreshPrivateOne) {
  const std::string usual = root_ + "/tmp/pkmax-" + std::to_string(geteuid());
  struct Case {
    const char* what;
    std::function<bool()> plant;  // false: cannot be made here
    // Has to return void, because the ASSERT in one of these functions leaves by a plain return;
    // it ends that function and not the test.
    std::function<void()> expectUntouched;
  };
  const Case cases[] = {
      {"another user's folder",
       [&] { return geteuid() == 0 && mkdir(usual.c_str(), 0700) == 0 && chown(usual.c_str(), 65534, 65534) == 0; },
       [&] {
         struct stat st;
         ASSERT_EQ(lstat(usual.c_str(), &st), 0);
         EXPECT_EQ(st.st_uid, 65534u);
         EXPECT_TRUE(std::filesystem::is_empty(usual));
       }},
      {"a link", [&] { return symlink((root_ + "/elsewhere").c_str(), usual.c_str()) == 0; },
       [&] { EXPECT_TRUE(std::filesystem::is_empty(root_ + "/elsewhere")); }},
      {"a file", [&] { return std::ofstream(usual).good(); }, [&] { EXPECT_TRUE(std::filesystem::is_regular_file(usual)); }},
  };
  // The link's target has to be there and empty before the loop, so that a file written through
  // the link would be seen.
  mkdir((root_ + "/elsewhere").c_str(), 0700);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before left behind, so a private folder found there cannot answer for
    // this one.
    std::filesystem::remove_all(root_ + "/run");
    std::filesystem::remove_all(root_ + "/cache");
    mkdir((root_ + "/run").c_str(), 0700);
    EnvironmentScope runtime("XDG_RUNTIME_DIR", (root_ + "/run").c_str()), cache("XDG_CACHE_HOME", (root_ + "/cache").c_str());
    // Removes a link itself and not what it points to, so "elsewhere" survives from case to case.
    std::filesystem::remove(usual);
    if (!c.plant()) {
      std::printf("%s: cannot be made by this user, left out\n", c.what);
      continue;
    }
    char first[MAX_PATH] = "", second[MAX_PATH] = "";
    ASSERT_GT(GetTempPathA(sizeof first, first), 0u);
    // Six varying characters end the name, so the folder cannot be known in advance. The path
    // comes back with a trailing separator.
    EXPECT_TRUE(std::regex_match(first, std::regex(root_ + "/run/pkmax-[A-Za-z0-9]{6}/"))) << first;
    struct stat st;
    // The folder must be a real one, owned by this user and closed to others. Those are the points
    // on which the planted entries fail.
    ASSERT_EQ(lstat(first, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A second call must find the folder again and not make another, or every call would leave a
    // new one behind.
    ASSERT_GT(GetTempPathA(sizeof second, second), 0u);
    EXPECT_STREQ(second, first);
    KxFilePath swap;
    ASSERT_TRUE(swap.MakeTempPath("SWP", 0));
    EXPECT_EQ(std::string(swap).rfind(first, 0), 0u) << swap;
    c.expectUntouched();

    // No runtime folder to take one: the cache folder, made when missing.
    std::filesystem::remove_all(root_ + "/run");
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    ASSERT_GT(GetTempPathA(sizeof first, first), 0u);
    EXPECT_TRUE(std::regex_match(first, std::regex(root_ + "/cache/pkmax-[A-Za-z0-9]{6}/"))) << first;
    EXPECT_EQ(pkTempPathRefused(nullptr), "");

    // Neither: no folder, and why.
    std::filesystem::remove_all(root_ + "/cache");
    // A plain file where the cache folder belongs keeps it from being created, and this works for
    // root too.
    std::ofstream(root_ + "/cache") << "a file";
    EXPECT_EQ(GetTempPathA(sizeof first, first), 0u);
    DWORD why = 0;
    // Names the usual folder and not one of the fallbacks, since that is the one the user can put
    // right.
    EXPECT_EQ(pkTempPathRefused(&why), usual);
    EXPECT_EQ(why, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    c.expectUntouched();
    std::filesystem::remove(root_ + "/cache");
  }
}

TEST_F(FileTest, NumberedNames) {
  // The number given is the first gap after the lowest one in use: 1, 2 and 5 give 3, while a lone
  // 3 gives 4 and not 1. Only the first run of digits counts, so page12a7 stands for 12. Prefix
  // and extension ignore case, and hidden names are skipped. With an extension, folders and files
  // of other kinds do not count either.
  struct Case {
    std::vector<std::string> files, folders;
    // The least width, filled with zeros: 4 becomes "004" at 3 digits, while 10 is not cut.
    int digits;
    const char* extension;
    const char* prefix;
    const char* expected;
  };
  const Case cases[] = {
      {{}, {}, 4, nullptr, "page", "page0001"},
      {{}, {"page0001", "page0002", "page0005"}, 4, nullptr, "page", "page0003"},
      {{}, {"page0003"}, 4, nullptr, "page", "page0004"},
      {{"page12a7"}, {}, 4, nullptr, "page", "page0013"},
      {{"jmw0001.tne", "jmw0002.txt"}, {"jmw0002.tne"}, 4, "tne", "jmw", "jmw0002.tne"},
      {{"1.qls", "2.qls", "3.QLS", ".4.qls"}, {}, 3, "qls", nullptr, "004.qls"},
      {{"5.x", "6.x", "8.x"}, {}, 2, "x", nullptr, "07.x"},
      {{"7.x", "7.x.bak"}, {}, 1, "x", nullptr, "8.x"},
      {{"Page0009"}, {}, 2, nullptr, "page", "page10"},
      {{"page99999999999999999999999"}, {}, 4, nullptr, "page", "page999999999999999999"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A folder for each case keeps the names of one from filling gaps in another.
    std::string dir = path("seq" + std::to_string(n++));
    mkdir(dir.c_str(), 0755);
    for (const auto& f : c.files) std::ofstream(dir + "/" + f) << "";
    for (const auto& f : c.folders) mkdir((dir + "/" + f).c_str(), 0755);
    KxFilePath p;
    EXPECT_TRUE(p.GetSequencialFilePath(dir.c_str(), c.digits, c.extension, c.prefix));
    EXPECT_EQ(std::string(p), dir + "/" + c.expected);
  }
  // The second form scans after the prefix.
  std::string dir = path("seq2");
  mkdir(dir.c_str(), 0755);
  std::ofstream(dir + "/2x7") << "";
  std::ofstream(dir + "/2x") << "";
  KxFilePath p;
  // Reads the number behind the prefix, so 2x7 counts as 7 and 8 is next.
  p.GetSequencialFilePath2(dir.c_str(), 1, nullptr, "2x");
  EXPECT_EQ(std::string(p), dir + "/2x8");
  // The first form reads from the start of the name and finds the 2 of the prefix itself, so it
  // goes on with 3.
  p.GetSequencialFilePath(dir.c_str(), 1, nullptr, "2x");
  EXPECT_EQ(std::string(p), dir + "/2x3");
}

// A copy or a new folder beside ones of the same name takes the first free
// "name(n)", from the number the caller starts at; a taken file counts too.
TEST_F(FileTest, AFreeNameInAFolderIsNumberedFromTheFirstNumberGiven) {
  mkdir(path("free").c_str(), 0755);
  const KxFilePath folder(path("free").c_str());
  // A name that is free comes back without a number. Nothing is created by asking; the next line
  // has to make the folder.
  EXPECT_EQ(std::string(KxFilePath::FreeNameIn(folder, "tones")), path("free/tones"));
  mkdir(path("free/tones").c_str(), 0755);
  EXPECT_EQ(std::string(KxFilePath::FreeNameIn(folder, "tones")), path("free/tones(1)"));
  // The number 1 is still free here, but the search begins at the 2 that was given.
  EXPECT_EQ(std::string(KxFilePath::FreeNameIn(folder, "tones", 2)), path("free/tones(2)"));
  write("free/tones(1)", "");
  mkdir(path("free/tones(2)").c_str(), 0755);
  EXPECT_EQ(std::string(KxFilePath::FreeNameIn(folder, "tones")), path("free/tones(3)"));
}

// A folder's contents, sub-folders whole, copied into another folder (not
// the folder itself); an empty folder copies nothing.
TEST_F(FileTest, AFoldersContentsAreCopiedIntoAnotherFolder) {
  mkdir(path("src").c_str(), 0755);
  mkdir(path("src/sub").c_str(), 0755);
  write("src/a.txt", "a");
  write("src/sub/b.txt", "b");
  mkdir(path("dst").c_str(), 0755);
  // The target comes first, as in the other copy functions, and has to be told apart from the
  // source by order alone.
  KxFilePath::CopyFolderContents(path("dst").c_str(), path("src").c_str());
  EXPECT_EQ(read("dst/a.txt"), "a");
  EXPECT_EQ(read("dst/sub/b.txt"), "b");
  EXPECT_FALSE(exists("dst/src")) << "the folder itself was copied, not its contents";
  EXPECT_EQ(read("src/a.txt"), "a");
  mkdir(path("empty").c_str(), 0755);
  mkdir(path("dst2").c_str(), 0755);
  KxFilePath::CopyFolderContents(path("dst2").c_str(), path("empty").c_str());
  EXPECT_FALSE(exists("dst2/empty"));
}

TEST_F(FileTest, FindFileEnumeratesAFolder) {
  mkdir(path("list").c_str(), 0755);
  mkdir(path("list/sub").c_str(), 0755);
  std::ofstream(path("list/a.txt")) << "";
  std::ofstream(path("list/.h")) << "";
  KxFindFile find;
  std::set<std::string> names;
  int folders = 0, hidden = 0;
  // First already stands on an entry, so the body runs before Next is called.
  for (bool more = find.First(path("list").c_str()); more; more = find.Next()) {
    if (find.IsParentFolder()) continue;
    KxString name;
    find.GetName(name);
    names.insert(name.GetStr());
    folders += find.IsFolder();
    hidden += find.IsHidden();
    EXPECT_EQ(std::string(find.GetFilePath()), path("list/") + name.GetStr());
  }
  // Compared as a set because a folder's entries come in no fixed order.
  EXPECT_EQ(names, (std::set<std::string>{"sub", "a.txt", ".h"}));
  EXPECT_EQ(folders, 1);
  EXPECT_EQ(hidden, 1);

  // A missing folder is reported by false and the last error and not by a throw. Next is then
  // harmless and gives false as well.
  EXPECT_FALSE(find.First(path("missing").c_str()));
  EXPECT_EQ(qzGetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(find.Next());

}

TEST_F(FileTest, CopiesOfAFindShareOneSearch) {
  mkdir(path("shared").c_str(), 0755);
  for (const char* name : {"a", "b", "c", "d"}) std::ofstream(path("shared/") + name) << "";
  auto name = [](const KxFindFile& f) {
    KxString n;
    f.GetName(n);
    return std::string(n.GetStr());
  };
  // Six entries with "." and ".."; each is seen once, by whichever object
  // takes it, also after the object that started the search is gone.
  std::multiset<std::string> seen;
  // Held by pointer so that the object which started the search can be destroyed in the middle of
  // it.
  auto first = std::make_unique<KxFindFile>();
  ASSERT_TRUE(first->First(path("shared").c_str()));
  seen.insert(name(*first));
  KxFindFile copy(*first);
  EXPECT_EQ(name(copy), name(*first));  // the copy holds the current entry too
  ASSERT_TRUE(copy.Next());
  seen.insert(name(copy));
  // The copy has moved the shared search on, so this takes the third entry and not the second
  // again.
  ASSERT_TRUE(first->Next());
  seen.insert(name(*first));
  KxFindFile assigned;
  assigned = *first;
  first.reset();
  // The search has to stay open as long as one object still shares it, although its first owner is
  // gone.
  ASSERT_TRUE(assigned.Next());
  seen.insert(name(assigned));
  assigned.Close();  // gives up its share only
  while (copy.Next()) seen.insert(name(copy));
  EXPECT_EQ(seen, (std::multiset<std::string>{".", "..", "a", "b", "c", "d"}));
  EXPECT_FALSE(assigned.Next());
}

TEST_F(FileTest, DiskQueries) {
  EXPECT_GT(KxFilePath::GetDiskFreeSpaceA(root_.c_str()), 0u);
  EXPECT_GE(KxFilePath::GetDiskSpace(root_.c_str()), KxFilePath::GetDiskFreeSpaceA(root_.c_str()));
  uint32_t sector = KxFilePath::GetDiskSectorSize(root_.c_str());
  EXPECT_GE(sector, 512u);
  // A cluster is made up of whole sectors, so the division leaves no rest.
  EXPECT_EQ(KxFilePath::GetDiskClusterSize(root_.c_str()) % sector, 0u);
  // A path that does not exist yet is asked about its nearest folder.
  EXPECT_GT(KxFilePath::GetDiskFreeSpaceA(path("not/yet/there").c_str()), 0u);
  // An empty path has no nearest folder to ask about; the answer is 0 and nothing is thrown.
  EXPECT_EQ(KxFilePath::GetDiskFreeSpaceA(""), 0u);
}

TEST_F(FileTest, SpecialFolders) {
  setenv("HOME", root_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", path("cfg").c_str(), 1);
  // Removed so that an inherited value cannot decide the answer; the folders and the settings file
  // made below are to do that.
  unsetenv("XDG_DOCUMENTS_DIR");
  mkdir(path("cfg").c_str(), 0755);
  KxFilePath p;
  p.SetDefaultPath();
  EXPECT_STREQ(p, root_.c_str());  // no Documents folder: the home folder
  mkdir(path("Documents").c_str(), 0755);
  p.SetDefaultPath();
  EXPECT_STREQ(p, path("Documents").c_str());
  // The setting wins over the existing Documents folder. The comment line is skipped and $HOME is
  // replaced by its value. Docs itself is not made by the test, so the entry is used without the
  // folder being there first.
  std::ofstream(path("cfg/user-dirs.dirs")) << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
  p.SetDefaultPath();
  EXPECT_STREQ(p, path("Docs").c_str());
  char buf[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, buf), S_OK);
  EXPECT_STREQ(buf, path("cfg").c_str());
  // The folder "data" is not there yet, and the create flag has to make it, as the check below
  // confirms.
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, buf), S_OK);
  EXPECT_STREQ(buf, path("data").c_str());
  EXPECT_TRUE(exists("data"));
  // An unknown folder number is refused by the return value.
  EXPECT_EQ(SHGetFolderPathA(nullptr, 0x77, nullptr, 0, buf), E_INVALIDARG);
}

TEST_F(FileTest, VersionInformationOfAModule) {
  // The platform test program carries a version resource (3.1.4.15).
  std::string module = std::string(PK_BINARY_DIR) + "/bin/test_platform_win32";
  struct stat st;
  // The module is built separately, so its absence skips the test and does not fail it.
  if (stat(module.c_str(), &st) != 0) GTEST_SKIP() << "test_platform_win32 not built";
  KxFilePath p(module.c_str());
  KxString out("old");
  // Null asks for the file version as four numbers with dots; a key asks for that text entry of
  // the resource.
  EXPECT_TRUE(p.GetVersionInfo(out, nullptr));
  EXPECT_STREQ(out, "3.1.4.15");
  EXPECT_TRUE(p.GetVersionInfo(out, "ProductVersion"));
  // The text comes back in the ANSI code page and is converted before it is compared with the
  // UTF-8 literal.
  EXPECT_EQ(pkAnsiToUtf8(out.GetStr()), "3.1 测试版");
  EXPECT_FALSE(p.GetVersionInfo(out, "NoSuchKey"));
  EXPECT_TRUE(out.IsEmpty());
  write("plain.txt", "no version here");
  // Filled again so that the last check shows the failed call clearing it, and not just text left
  // empty by the call before.
  out = "old";
  EXPECT_FALSE(KxFilePath(path("plain.txt").c_str()).GetVersionInfo(out, nullptr));
  EXPECT_TRUE(out.IsEmpty());
}

}  // namespace
