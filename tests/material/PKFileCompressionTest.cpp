/*
 * Drives PKFileCompression from both ends: Put and Pack turn scratch files into an archive, Unpack
 * turns an archive back into files, and Tree reduces a folder to a map that one comparison can
 * check. Archives that need exact or damaged bytes are put together with Bytes, whose calls chain
 * in file order: the header first, then the entries, with a folder's children straight after the
 * folder. Progress and cancelling are tested by handing Pack or Unpack a PKFileCompression whose
 * m_pProgress or m_pAbort is already set. Each test works in a ScratchFolder of its own, and the
 * destination folder exists before Unpack is called.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "KxException.h"
#include "KxFilePath.h"
#include "MaterialTestSupport.h"
#include "PKFileCompression.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "win32/commctrl.h"

using PKTOOL::PKFileCompression;
using namespace pktest;
namespace fs = std::filesystem;

namespace {

// Archive bytes written by hand, for what the packer never writes.
struct Bytes {
  std::vector<uint8_t> b;
  // Low byte first, whatever the host's byte order: 0x0102 is stored as 02 01.
  Bytes& U16(uint16_t v) { return Raw({uint8_t(v), uint8_t(v >> 8)}); }
  Bytes& U32(uint32_t v) { return Raw({uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
  // A 16-bit byte count and then the bytes, with no terminator, so a name may hold a NUL. The
  // count would wrap for a string of 65536 bytes or more.
  Bytes& Str(const std::string& s) {
    U16(static_cast<uint16_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Raw(std::initializer_list<uint8_t> v) {
    b.insert(b.end(), v);
    return *this;
  }
  // The first word comes out as the bytes A, Z, Z, Q because it is written low byte first. total
  // and count go in unchecked, and a negative value keeps its bit pattern: -1 becomes FF FF FF FF.
  Bytes& Header(int32_t total, int32_t count) { return U32(0x515A5A41).U32(0x100).U32(total).U32(count); }
  // children is only a promise: the caller must append that many entries next, or leave them out
  // to make a damaged archive.
  Bytes& Folder(const std::string& name, int32_t children) { return U16(1).Str(name).U32(children); }
  // A file entry: its section, then the compressed block of the content.
  Bytes& File(const std::string& name, const std::string& content, int32_t length = -1, uint32_t time = 0) {
    // The default -1 means the true size. Any other value is stored as it stands, so a case can
    // claim a wrong length; -2 is stored as 0xFFFFFFFE.
    const uint32_t stored = length == -1 ? static_cast<uint32_t>(content.size()) : static_cast<uint32_t>(length);
    // The section length covers the name's count, the name and three 32-bit fields, but not the
    // kind word or itself. For "a.txt" that is 2 + 5 + 12 = 19.
    U16(2).U32(static_cast<uint32_t>(2 + name.size() + 12)).Str(name).U32(stored).U32(time).U32(0x80);
    // With empty content no block follows, even if the stored length is above zero. Cases rely on
    // this to append a block of their own by hand.
    if (stored == 0 || content.empty()) return *this;
    uLongf n = compressBound(content.size());
    std::vector<uint8_t> z(n);
    // n goes in as the room in z and comes back as the size used, so just the first n bytes belong
    // in the archive.
    compress(z.data(), &n, reinterpret_cast<const Bytef*>(content.data()), content.size());
    U32(static_cast<uint32_t>(n));
    b.insert(b.end(), z.begin(), z.begin() + n);
    return *this;
  }
};

// Every entry below a folder: relative path to content ("/" for a folder).
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> tree;
  // The iterator does not descend into links to folders by default, so a link in the tree cannot
  // make this run in circles.
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    if (e.is_directory()) {
      tree[rel] = "/";
    } else {
      const auto bytes = ReadBytes(e.path().string());
      tree[rel] = std::string(bytes.begin(), bytes.end());
    }
  }
  return tree;
}

// Makes the parent folders first, so a test can name a deep path without preparing it.
void Put(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  WriteBytes(path, std::vector<uint8_t>(content.begin(), content.end()));
}

// Without a packer of the caller's, a fresh one with no settings is used. Errors thrown by the
// packer pass through to the test, which is why callers wrap this in CodeOf where they expect one.
bool Pack(const std::string& archive, const std::vector<std::string>& paths, PKFileCompression* with = nullptr) {
  PKFileCompression own;
  PKFileCompression& packer = with ? *with : own;
  std::vector<KxFilePath> list;
  for (const auto& p : paths) list.emplace_back(p.c_str());
  return packer.Pack(KxFilePath(archive.c_str()), list);
}

bool Unpack(const std::string& folder, const std::string& archive, PKFileCompression* with = nullptr) {
  PKFileCompression own;
  PKFileCompression& unpacker = with ? *with : own;
  return unpacker.Unpack(KxFilePath(folder.c_str()), KxFilePath(archive.c_str()));
}

}  // namespace

TEST(FolderArchive, FileEntryBytes) {
  ScratchFolder dir("pkarchive");
  Put(dir.File("a.txt"), "hello");
  // A fixed modification time makes the time field predictable: 1700000000 is 0x6553F100, stored
  // as 00 F1 53 65.
  const time_t when = 1700000000;
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.File("a.txt").c_str(), times, 0), 0);
  ASSERT_TRUE(Pack(dir.File("out.arc"), {dir.File("a.txt")}));
  const auto bytes = ReadBytes(dir.File("out.arc"));
  const std::vector<uint8_t> head = Bytes()
                                        .Raw({'A', 'Z', 'Z', 'Q', 0x00, 0x01, 0, 0})
                                        .U32(1)        // files below all entries
                                        .U32(1)        // top-level entries
                                        .U16(2)        // a file
                                        .U32(2 + 5 + 12)
                                        .Str("a.txt")
                                        .U32(5)
                                        .U32(static_cast<uint32_t>(when))
                                        .U32(0x80)     // a normal file
                                        .b;
  // The head is 16 bytes of header and 25 of entry, 41 in all. This must stop the test on a
  // shorter file, since the lines below read the head and the 4-byte block length without a check.
  ASSERT_GT(bytes.size(), head.size() + 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);
  // Then one compressed block: its length word and a zlib stream of the content.
  const uint8_t* block = bytes.data() + head.size();
  // The top byte is widened to unsigned before the shift, because shifting an int by 24 could
  // reach its sign bit.
  const uint32_t packed = block[0] | block[1] << 8 | block[2] << 16 | uint32_t(block[3]) << 24;
  // An exact match also proves that nothing follows the last block.
  ASSERT_EQ(head.size() + 4 + packed, bytes.size());
  char content[16] = {};
  uLongf n = sizeof content;
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(content), &n, block + 4, packed), Z_OK);
  EXPECT_EQ(std::string(content, n), "hello");
}

TEST(FolderArchive, NestedFoldersRoundTrip) {
  ScratchFolder dir("pkarchive");
  const std::string src = dir.File("src/story");
  // The contents differ on purpose: a long run that packs very well with a tail that would show a
  // cut, a large generated pattern, a short text and an empty file.
  Put(src + "/page0001/page.qpg", std::string(300000, 'p') + "end");
  const auto big = Pattern(700000, 9);
  Put(src + "/page0001/layer/0001.qly", std::string(big.begin(), big.end()));
  Put(src + "/page0002/layer/deep/deeper/note.txt", "deep");
  Put(src + "/.hidden", "kept");
  Put(src + "/empty.txt", "");
  // An empty folder has no file to bring it into being, so it must come back from its own entry.
  fs::create_directories(src + "/nothing");
  Put(dir.File("src/loose.bin"), "loose");
  chmod((src + "/page0002/layer/deep/deeper/note.txt").c_str(), 0444);

  ProgressRecorder bar;
  PKFileCompression packer;
  packer.m_pProgress = bar.Control();
  ASSERT_TRUE(Pack(dir.File("out.arc"), {src, dir.File("src/loose.bin")}, &packer));
  // Start, one step for each of the six files, end.
  std::vector<SentMessage> expected = {{PBM_SETPOS, 0, 0}, {PBM_SETRANGE32, 0, 6}, {PBM_SETSTEP, 1, 0}};
  // The six are page.qpg, 0001.qly, note.txt, .hidden, empty.txt and loose.bin. Folders send no
  // step, while the empty file does.
  for (int i = 0; i < 6; ++i) expected.push_back({PBM_STEPIT, 0, 0});
  expected.push_back({PBM_SETPOS, 0, 0});
  EXPECT_EQ(bar.Messages(), expected);

  fs::create_directories(dir.File("dst"));
  ASSERT_TRUE(Unpack(dir.File("dst"), dir.File("out.arc")));
  // Both trees start at "story" and "loose.bin": an entry is stored under its last path component,
  // without the folders above the listed path.
  auto want = Tree(dir.File("src"));
  want.erase("story/empty.txt");  // an empty file is listed but not made again
  EXPECT_EQ(Tree(dir.File("dst")), want);
  struct stat a, b;
  ASSERT_EQ(stat((src + "/page0001/page.qpg").c_str(), &a), 0);
  ASSERT_EQ(stat(dir.File("dst/story/page0001/page.qpg").c_str(), &b), 0);
  EXPECT_EQ(a.st_mtime, b.st_mtime);
  ASSERT_EQ(stat(dir.File("dst/story/page0002/layer/deep/deeper/note.txt").c_str(), &b), 0);
  EXPECT_EQ(b.st_mode & 0222, 0u) << "the read-only attribute comes back";
}

TEST(FolderArchive, ExistingFolderNameGoesToANumberedFolder) {
  ScratchFolder dir("pkarchive");
  Put(dir.File("src/pages/a.txt"), "new");
  ASSERT_TRUE(Pack(dir.File("out.arc"), {dir.File("src/pages")}));
  // The destination already has a "pages" folder, so the archive's top folder must go elsewhere
  // instead of merging. The old a.txt keeps its content and the new one lands in mt0001.
  Put(dir.File("dst/pages/a.txt"), "old");
  ASSERT_TRUE(Unpack(dir.File("dst"), dir.File("out.arc")));
  EXPECT_EQ(Tree(dir.File("dst")), (std::map<std::string, std::string>{
                                       {"pages", "/"}, {"pages/a.txt", "old"}, {"mt0001", "/"}, {"mt0001/a.txt", "new"}}));
}

TEST(FolderArchive, MissingListedPathIsLeftOut) {
  ScratchFolder dir("pkarchive");
  Put(dir.File("a.txt"), "a");
  // Missing paths stand both before and after the real one, so skipping has to work at either end
  // of the list. Neither of the header's counts may include them.
  ASSERT_TRUE(Pack(dir.File("out.arc"), {dir.File("gone"), dir.File("a.txt"), dir.File("gone2")}));
  fs::create_directories(dir.File("dst"));
  const auto bytes = ReadBytes(dir.File("out.arc"));
  // 16 bytes is the whole header; the two checks below read the low bytes of its third and fourth
  // words.
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(bytes[8], 1);   // total
  EXPECT_EQ(bytes[12], 1);  // entries
  ASSERT_TRUE(Unpack(dir.File("dst"), dir.File("out.arc")));
  EXPECT_EQ(Tree(dir.File("dst")), (std::map<std::string, std::string>{{"a.txt", "a"}}));
}

TEST(FolderArchive, CancelStopsBetweenFiles) {
  ScratchFolder dir("pkarchive");
  for (const char* name : {"1", "2", "3"}) Put(dir.File(std::string("src/") + name), std::string(1000, name[0]));
  ASSERT_TRUE(Pack(dir.File("whole.arc"), {dir.File("src")}));
  {
    StopAfter stop(1);
    PKFileCompression packer;
    packer.m_pAbort = &stop;
    EXPECT_FALSE(Pack(dir.File("cut.arc"), {dir.File("src")}, &packer));
    // Two calls for three files: the first lets a file through and the second stops the run, so
    // the third file is never asked about.
    EXPECT_EQ(stop.Calls(), 2);
    ASSERT_TRUE(dir.Exists("cut.arc")) << "the caller deletes a cancelled archive";
    EXPECT_LT(ReadBytes(dir.File("cut.arc")).size(), ReadBytes(dir.File("whole.arc")).size());
  }
  StopAfter stop(2);
  fs::create_directories(dir.File("dst"));
  PKFileCompression unpacker;
  unpacker.m_pAbort = &stop;
  EXPECT_FALSE(Unpack(dir.File("dst"), dir.File("whole.arc"), &unpacker));
  // Two of the three files were written before the stop. The count is compared and not the names,
  // because the order in which a folder is listed is not fixed.
  EXPECT_EQ(Tree(dir.File("dst/src")).size(), 2u);
}

TEST(FolderArchive, PackFailureDeletesOnlyItsOwnOutput) {
  ScratchFolder dir("pkarchive");
  // A file too long for the archive's 32-bit length (sparse: no disk used).
  { std::ofstream(dir.File("huge")); }
  // 1 << 31 is 2147483648, one more than a signed 32-bit length can hold. The shift is done in
  // off_t because it would not fit in an int.
  ASSERT_EQ(truncate(dir.File("huge").c_str(), off_t{1} << 31), 0);
  Put(dir.File("a.txt"), "a");
  EXPECT_EQ(CodeOf([&] { Pack(dir.File("out.arc"), {dir.File("a.txt"), dir.File("huge")}); }), KXERR_INVALID_PARAMETER);
  EXPECT_FALSE(dir.Exists("out.arc"));
  // A link to a folder above ends in an error, not in an endless walk.
  fs::create_directories(dir.File("loop/inner"));
  // loop/inner/up leads back to loop, so following it gives loop/inner/up/inner/up and so on
  // without end.
  fs::create_directory_symlink(dir.File("loop"), dir.File("loop/inner/up"));
  EXPECT_NE(CodeOf([&] { Pack(dir.File("out.arc"), {dir.File("loop")}); }), 0);
  EXPECT_FALSE(dir.Exists("out.arc"));
  // An archive path that names a folder is not made, and the folder stays.
  Put(dir.File("folder/keep"), "keep");
  // The output name is taken by a folder with content. Deleting the failed output must not reach
  // that folder.
  EXPECT_NE(CodeOf([&] { Pack(dir.File("folder"), {dir.File("a.txt")}); }), 0);
  EXPECT_TRUE(dir.Exists("folder/keep"));
}

TEST(FolderArchive, WrongMagicIsRefusedBeforeAnythingIsMade) {
  ScratchFolder dir("pkarchive");
  auto bytes = Bytes().Header(1, 1).Folder("made", 0).b;
  bytes[0] = 'B';
  WriteBytes(dir.File("bad.arc"), bytes);
  fs::create_directories(dir.File("dst"));
  // The expected code is 0, so the code alone could not tell this throw from no throw; FAIL marks
  // the second case.
  try {
    Unpack(dir.File("dst"), dir.File("bad.arc"));
    FAIL() << "no throw";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0);
  }
  EXPECT_TRUE(fs::is_empty(dir.File("dst")));
}

// Hostile archives end in a clean error and write nothing outside the
// destination folder, which sits beside a sentinel in the scratch folder.
TEST(FolderArchive, HostileArchivesAreRefused) {
  // The names try the ways out of the destination: parent parts, separators of both kinds, a
  // drive, an absolute path. The name with a NUL is built with an explicit length of 6, or it
  // would end at "ok". The 0x81 case catches a scan that takes the lead byte and the slash after
  // it as one character and so misses the separator. The counts and lengths promise more than the
  // file holds, such as a section of 3 bytes where its fields need 2 + 1 + 12 = 15.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"parent folder name", Bytes().Header(0, 1).Folder("..", 0).b},
      {"parent in a file name", Bytes().Header(1, 1).File("..", "x").b},
      {"separator in a name", Bytes().Header(1, 1).File("../sentinel/evil", "x").b},
      {"absolute name", Bytes().Header(1, 1).File("/tmp/evil", "x").b},
      {"backslash name", Bytes().Header(1, 1).File("..\\evil", "x").b},
      {"drive name", Bytes().Header(1, 1).File("C:evil", "x").b},
      {"current folder", Bytes().Header(0, 1).Folder(".", 0).b},
      {"empty name", Bytes().Header(1, 1).File("", "x").b},
      {"NUL in a name", Bytes().Header(1, 1).File(std::string("ok\0/..", 6), "x").b},
      {"separator after a lead byte", Bytes().Header(1, 1).Folder("ok", 1).File("\x81/..", "x").b},
      {"nested parent name", Bytes().Header(1, 1).Folder("ok", 1).File("../../sentinel/evil", "x").b},
      {"entry count beyond the file", Bytes().Header(0, 1000).b},
      {"negative entry count", Bytes().Header(0, -1).b},
      {"child count beyond the file", Bytes().Header(0, 1).Folder("ok", 0x7FFFFFFF).b},
      {"negative child count", Bytes().Header(0, 1).Folder("ok", -5).b},
      {"name length beyond the file", Bytes().Header(0, 1).U16(1).U16(5000).Raw({'a'}).b},
      {"section beyond the file", Bytes().Header(1, 1).U16(2).U32(0x7FFFFFF0).Str("a").b},
      {"section shorter than its fields", Bytes().Header(1, 1).U16(2).U32(3).Str("a").U32(0).U32(0).U32(0).b},
      {"negative file length", Bytes().Header(1, 1).File("a", "", -2).b},
      {"block count beyond the file", Bytes().Header(1, 1).File("a", "", 5).U32(0xFFFFFFF0).b},
      {"length beyond any inflation", Bytes().Header(1, 1).File("a", "", 0x7FFFFFFF).U32(4).Raw({1, 2, 3, 4}).b},
      {"stream shorter than its length", Bytes().Header(1, 1).File("a", "abc", 10).b},
      {"stream that is not zlib", Bytes().Header(1, 1).File("a", "", 4).U32(4).Raw({1, 2, 3, 4}).b},
      {"cut in the header", Bytes().Raw({'A', 'Z', 'Z', 'Q', 0, 1}).b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir("pkarchive");
    Put(dir.File("sentinel/keep"), "keep");
    fs::create_directories(dir.File("dst"));
    WriteBytes(dir.File("bad.arc"), c.bytes);
    // Taken after bad.arc is written, so the archive itself is part of both snapshots.
    const auto before = Tree(dir.Path());
    EXPECT_EQ(CodeOf([&] { Unpack(dir.File("dst"), dir.File("bad.arc")); }), KXERR_FILE_FORMAT);
    auto after = Tree(dir.Path());
    // Whatever was made below dst before the error is left out of the comparison. The key "dst"
    // has no slash and stays in, so the folder itself must survive.
    for (auto it = after.begin(); it != after.end();)
      it = it->first.rfind("dst/", 0) == 0 ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, before);
    // This path lies outside the scratch folder, where the snapshots cannot see it.
    EXPECT_FALSE(fs::exists("/tmp/evil"));
  }
}

TEST(FolderArchive, NestingIsBounded) {
  ScratchFolder dir("pkarchive");
  Bytes deep;
  deep.Header(0, 1);
  // The loop gives kMaxDepth folders with one child each and the line after it adds the innermost,
  // one level more than allowed.
  for (int i = 0; i < PKFileCompression::kMaxDepth; ++i) deep.Folder("d", 1);
  deep.Folder("d", 0);
  WriteBytes(dir.File("deep.arc"), deep.b);
  fs::create_directories(dir.File("dst"));
  EXPECT_EQ(CodeOf([&] { Unpack(dir.File("dst"), dir.File("deep.arc")); }), KXERR_FILE_FORMAT);
  // The deepest nesting allowed unpacks whole.
  Bytes fine;
  fine.Header(0, 1);
  // One turn fewer than above, so with the innermost folder the depth is exactly kMaxDepth.
  for (int i = 0; i < PKFileCompression::kMaxDepth - 1; ++i) fine.Folder("d", 1);
  fine.Folder("d", 0);
  WriteBytes(dir.File("fine.arc"), fine.b);
  fs::create_directories(dir.File("dst2"));
  ASSERT_TRUE(Unpack(dir.File("dst2"), dir.File("fine.arc")));
  std::string path = dir.File("dst2");
  for (int i = 0; i < PKFileCompression::kMaxDepth; ++i) path += "/d";
  EXPECT_TRUE(fs::is_directory(path));
}

TEST(FolderArchive, ExistingLinksAreNotFollowed) {
  ScratchFolder dir("pkarchive");
  Put(dir.File("outside/target"), "precious");
  fs::create_directories(dir.File("dst"));
  fs::create_symlink(dir.File("outside/target"), dir.File("dst/evil"));
  // The target does not exist, so a check that follows links would call the name free, and making
  // the folder or its file could then create something in outside.
  fs::create_symlink(dir.File("outside/none"), dir.File("dst/dangling"));
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"file over a link", Bytes().Header(1, 1).File("evil", "overwritten").b},
      {"folder over a dangling link", Bytes().Header(0, 1).Folder("dangling", 1).File("x", "x").b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir.File("bad.arc"), c.bytes);
    EXPECT_EQ(CodeOf([&] { Unpack(dir.File("dst"), dir.File("bad.arc")); }), KXERR_FILE_EXISTS);
    // The exact map shows both that target kept its content and that no "none" appeared beside it.
    EXPECT_EQ(Tree(dir.File("outside")), (std::map<std::string, std::string>{{"target", "precious"}}));
  }
}

TEST(FolderArchive, UnknownEntryKindsAndSectionTailsAreSkipped) {
  ScratchFolder dir("pkarchive");
  Bytes b;
  // The count of 3 includes the entry of kind 7, which is just its 16-bit kind with nothing after
  // it. The reader must go on with the very next word.
  b.Header(1, 3).U16(7);
  // A file section with four more header bytes than this reader knows.
  b.U16(2).U32(2 + 1 + 12 + 4).Str("f").U32(2).U32(0).U32(0x80).U32(0xDEADBEEF);
  uLongf n = compressBound(2);
  std::vector<uint8_t> z(n);
  compress(z.data(), &n, reinterpret_cast<const Bytef*>("ok"), 2);
  b.U32(static_cast<uint32_t>(n));
  b.b.insert(b.b.end(), z.begin(), z.begin() + n);
  b.Folder("empty", 0);
  WriteBytes(dir.File("x.arc"), b.b);
  fs::create_directories(dir.File("dst"));
  ASSERT_TRUE(Unpack(dir.File("dst"), dir.File("x.arc")));
  EXPECT_EQ(Tree(dir.File("dst")), (std::map<std::string, std::string>{{"f", "ok"}, {"empty", "/"}}));
}
