// Utility library services: blocks, text, numbers, path parts and files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "PkScratchFolder.h"
#include "qzw/qzAbort.h"
#include "qzw/qzFile.h"
#include "qzw/qzLastError.h"
#include "qzw/qzMemory.h"
#include "qzw/qzSpare.h"
#include "qzw/qzNumber.h"
#include "qzw/qzPath.h"
#include "qzw/qzString.h"
#include "qzw/qzSystemError.h"
#include "win32/codepage.h"
#include "win32/resources.h"
#include "win32/shell.h"

namespace {

// Exercises both kinds of block, by handle and by plain pointer. The error variable starts at -1,
// so the 0 checked below must have been written by qzAlloc itself.
TEST(QzMemoryTest, BlocksKnowTheirSizeAndStartZeroed) {
  int err = -1;
  QZHANDLE h = qzAlloc(100, 0, &err);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(qzGetHandleSize(h), 100u);
  auto* p = static_cast<unsigned char*>(qzLock(h));
  // A handle's value is the address of its data, so locking gives back the same address.
  EXPECT_EQ(static_cast<void*>(p), static_cast<void*>(h));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0);
  std::memset(p, 0xAB, 100);
  // A second lock with no unlock between: a lock that counted would still be held after the single
  // unlock that follows.
  qzLock(h);
  qzUnlock(h);  // one unlock releases every lock
  EXPECT_FALSE(qzIsLocked(h));
  // Growing from 100 to 200 bytes keeps bytes 0 to 99 and zeroes 100 to 199. The handle is taken
  // anew from the result, and the data pointer from a new lock, because the block may move.
  h = qzReAlloc(h, 200, 0, &err);
  ASSERT_NE(h, nullptr);
  p = static_cast<unsigned char*>(qzLock(h));
  EXPECT_EQ(p[99], 0xAB);
  EXPECT_EQ(p[100], 0);
  EXPECT_EQ(p[199], 0);
  // The block is still locked here; freeing it needs no unlock first, and freeing null does
  // nothing.
  qzFree(h);
  qzFree(nullptr);

  void* f = qzAllocPtr(10, QZ_ALLOC_COPY, nullptr);
  EXPECT_EQ(qzGetPtrSize(f), 10u);
  f = qzReAllocPtr(f, 3, 0, nullptr);
  EXPECT_EQ(qzGetPtrSize(f), 3u);
  qzFreePtr(f);
  // A request for no bytes still gives a real pointer that has to be freed. Its size reads 0, as
  // it does for null, so the size alone cannot tell the two apart.
  void* z = qzAllocPtr(0, 0, nullptr);
  EXPECT_NE(z, nullptr);
  EXPECT_EQ(qzGetPtrSize(z), 0u);
  qzFreePtr(z);
  EXPECT_EQ(qzGetPtrSize(nullptr), 0u);
}

// Large movable blocks are kept for reuse after they are freed; a reused one
// starts zeroed and unlocked like a new one.
TEST(QzMemoryTest, ReusedLargeBlocksStartZeroed) {
  const uint32_t size = 0x100000;
  QZHANDLE first = qzAlloc(size, 0, nullptr);
  ASSERT_NE(first, nullptr);
  // The fill makes a reused block that was not cleared show up in the count below. The lock is
  // never released, so the later unlocked check also proves that reuse resets the lock.
  std::memset(qzLock(first), 0xAB, size);
  qzFree(first);
  QZHANDLE again = qzAlloc(size, 0, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, first);  // the freed block came back
  EXPECT_FALSE(qzIsLocked(again));
  EXPECT_EQ(qzGetHandleSize(again), size);
  const auto* bytes = static_cast<const uint8_t*>(qzLock(again));
  // Counting the bytes gives one failure with a total, where a check per byte could report up to
  // 1048576 of them.
  size_t nonZero = 0;
  for (uint32_t i = 0; i < size; ++i) nonZero += bytes[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  qzFree(again);
}

// A block asked for uncleared is reused as it was left: no pass over its bytes, unlocked and
// of its size all the same; the next block asked for plainly starts zeroed again.
TEST(QzMemoryTest, UnclearedBlocksAreReusedAsTheyWereLeft) {
  const uint32_t size = 0x100000;
  QZHANDLE first = qzAlloc(size, QZ_ALLOC_UNCLEARED, nullptr);
  ASSERT_NE(first, nullptr);
  std::memset(qzLock(first), 0xAB, size);
  qzFree(first);
  QZHANDLE again = qzAlloc(size, QZ_ALLOC_UNCLEARED, nullptr);
  ASSERT_EQ(again, first);
  EXPECT_FALSE(qzIsLocked(again));
  EXPECT_EQ(qzGetHandleSize(again), size);
  const auto* bytes = static_cast<const uint8_t*>(qzLock(again));
  // The first and last bytes stand for the whole block: clearing from either end would change one
  // of them.
  EXPECT_EQ(bytes[0], 0xAB);
  EXPECT_EQ(bytes[size - 1], 0xAB);
  qzFree(again);
  // The block just freed is full of 0xAB, so if it is the one handed out here it must be cleared
  // first. Which block comes back is not checked, only what it holds.
  QZHANDLE plain = qzAlloc(size, 0, nullptr);
  ASSERT_NE(plain, nullptr);
  const auto* zeroed = static_cast<const uint8_t*>(qzLock(plain));
  size_t nonZero = 0;
  for (uint32_t i = 0; i < size; ++i) nonZero += zeroed[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  qzFree(plain);
}

// Freed large blocks are kept up to the limit in all; lowering the limit frees
// the surplus.
TEST(QzMemoryTest, FreedLargeBlocksAreKeptUpToTheLimit) {
  const uint32_t size = 0x100000;
  // The limit is shared by the whole process, so the old value is kept and put back at the end.
  const size_t before = qzGetSpareLimit();
  // A limit of 0 drops whatever earlier tests left spare, so the byte counts below start from
  // nothing.
  qzSetSpareLimit(0);
  EXPECT_EQ(qzGetSpareBytes(), 0u);
  // Room for two and a half blocks, 2621440 bytes: two take 2097152, and a third would need
  // 3145728.
  qzSetSpareLimit(2 * size + size / 2);
  QZHANDLE blocks[3];
  for (QZHANDLE& b : blocks) {
    b = qzAlloc(size, 0, nullptr);
    ASSERT_NE(b, nullptr);
  }
  // Freed in array order, so the first two are kept and the third is the one without room.
  for (QZHANDLE b : blocks) qzFree(b);
  EXPECT_EQ(qzGetSpareBytes(), 2u * size);  // the third did not fit
  // With room for one block the earlier freed one goes: blocks[0] is dropped and blocks[1] stays,
  // as the next allocation shows.
  qzSetSpareLimit(size);
  EXPECT_EQ(qzGetSpareBytes(), size_t{size});
  // The kept one serves the next allocation of its size.
  QZHANDLE again = qzAlloc(size, 0, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, blocks[1]);
  EXPECT_EQ(qzGetSpareBytes(), 0u);
  qzFree(again);
  // A block grown to its size goes back to the C heap, with room to keep it.
  qzSetSpareLimit(4 * size);
  QZHANDLE grown = qzAlloc(0x10000, 0, nullptr);
  ASSERT_NE(grown, nullptr);
  grown = qzReAlloc(grown, size, 0, nullptr);
  ASSERT_NE(grown, nullptr);
  // Read after the growth, so that the free is the only step between the two readings.
  const size_t kept = qzGetSpareBytes();
  qzFree(grown);
  EXPECT_EQ(qzGetSpareBytes(), kept);
  qzSetSpareLimit(before);
  EXPECT_EQ(qzGetSpareLimit(), before);
}

TEST(QzStringTest, DoubleByteTest) {
  // "a", a double-byte character, "b", a lone lead byte at the end.
  const char text[] = "a\xD6\xD0" "b\xD6";
  // One entry for each byte including the terminator: 'a', the lead and trail bytes, 'b', the lone
  // lead byte, and the zero. The lone lead byte is false because only the terminator follows it.
  // The literal above is in two pieces because 'b' is a hex digit and would otherwise join the
  // \xD0 escape.
  const bool expected[] = {false, true, true, false, false, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(qzIsDoubleByteCheckEx(text, i) != 0, expected[i]) << i;
  EXPECT_FALSE(qzIsDoubleByteCheckEx(text, -1));
  EXPECT_FALSE(qzIsDoubleByteCheckEx(nullptr, 0));
  // The trail byte of "\x95\x5C" is '\' and still part of the character.
  EXPECT_TRUE(qzIsDoubleByteCheckEx("\x95\x5C", 1));
}

// Only digits count: a leading zero is fine, but a sign, a letter or an empty string is not.
TEST(QzStringTest, NumberStrings) {
  EXPECT_TRUE(qzIsOnlyNumberString("0123"));
  EXPECT_FALSE(qzIsOnlyNumberString(""));
  EXPECT_FALSE(qzIsOnlyNumberString("12a"));
  EXPECT_FALSE(qzIsOnlyNumberString("-1"));
}

TEST(QzStringTest, StringTablesByVariant) {
  static const char kEn[] = "English";
  static const char kJa[] = "日本語";
  static const char kOnlyEn[] = "Only English";
  static const PkResourceEntry kEntries[] = {
      {PK_RT_STRING, PK_LANG_EN_US, 1, kEn, sizeof kEn},
      {PK_RT_STRING, PK_LANG_JA_JP, 1, kJa, sizeof kJa},
      {PK_RT_STRING, PK_LANG_EN_US, 2, kOnlyEn, sizeof kOnlyEn},
  };
  // The last value is the number of entries and has to follow kEntries when a row is added.
  static const PkResourceModule kModule = {"test", kEntries, 3};
  // Under a handle of its own: the executable's compiled resources stay in place for the
  // other tests of the process.
  HMODULE self = reinterpret_cast<HMODULE>(const_cast<PkResourceModule*>(&kModule));
  pkRegisterResources(self, &kModule);
  // The destructor takes the module out again on every way out of the test, including the early
  // return of a failed ASSERT.
  struct Unregister {
    HMODULE module;
    ~Unregister() { pkUnregisterResources(module); }
  } unregister{self};
  char buf[64];
  // The result is the length without the terminator, 7 for "English".
  EXPECT_EQ(qzLoadString(self, 1, QZ_STRTABLE_UI, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "English");
  EXPECT_GT(qzLoadString(self, 1, QZ_STRTABLE_JAPANESE, buf, sizeof buf), 0);
  EXPECT_EQ(pkAnsiToUtf8(buf), "日本語");
  // The UI variant follows the interface language, while the Japanese and English variants name
  // their language whatever the interface uses.
  pkSetUILanguage(PK_LANG_JA_JP);
  qzLoadString(self, 1, QZ_STRTABLE_UI, buf, sizeof buf);
  EXPECT_EQ(pkAnsiToUtf8(buf), "日本語");
  qzLoadString(self, 1, QZ_STRTABLE_ENGLISH, buf, sizeof buf);
  EXPECT_STREQ(buf, "English");
  qzLoadString(self, 2, QZ_STRTABLE_UI, buf, sizeof buf);  // falls back to English
  EXPECT_STREQ(buf, "Only English");
  pkSetUILanguage(PK_LANG_EN_US);
  // Cut to the buffer, terminated, never inside a double-byte character.
  EXPECT_EQ(qzLoadString(self, 1, QZ_STRTABLE_JAPANESE, buf, 4), 2);
  // A buffer of 4 has room for 3 bytes and the terminator. The third byte would be the first half
  // of the second character, so only one character, 2 bytes, is copied.
  EXPECT_EQ(std::strlen(buf), 2u);
  // An unknown id gives 0 and empties the buffer, so no text from the earlier load remains.
  EXPECT_EQ(qzLoadString(self, 99, 0, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
}

// Values beyond the int range stop at its nearest end, and NaN becomes 0.
TEST(QzNumberTest, RoundingIsHalfAwayFromZero) {
  const struct {
    double in;
    int out;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {1.4999, 1}, {-0.5, -1}, {0.49, 0}, {1e20, INT32_MAX}, {-1e20, INT32_MIN}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(qzDouble2Int(c.in), c.out) << c.in;
  EXPECT_EQ(qzDouble2Short(40000.0), 32767);
  EXPECT_EQ(qzDouble2Short(-1.5), -2);
}

TEST(QzNumberTest, MulDiv) {
  EXPECT_EQ(qzMulDiv(7, 1, 2), 4);    // 3.5 -> 4
  EXPECT_EQ(qzMulDiv(-7, 1, 2), -4);  // -3.5 -> -4
  EXPECT_EQ(qzMulDiv(7, 1, -2), -4);
  EXPECT_EQ(qzMulDiv(100000, 100000, 1000), 10000000);  // no 32-bit overflow
  // Both a zero divisor and a result beyond 32 bits give -1. That is also a valid quotient, so the
  // result alone does not prove a failure.
  EXPECT_EQ(qzMulDiv(1, 1, 0), -1);
  EXPECT_EQ(qzMulDiv(INT32_MAX, 4, 1), -1);
}

TEST(QzNumberTest, Geometry) {
  POINT p = {10, 0}, c = {0, 0};
  // Screen y grows downwards, so a quarter turn takes (10, 0) to (0, -10).
  qzRotatePoint(&p, &c, 90);  // counter-clockwise on screen: up
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, -10);
  EXPECT_NEAR(qzRotCalc(0, 0, 0, -1), M_PI / 2, 1e-12);
  // Straight down is 3/4 of a turn, not minus a quarter: the angle is given as a positive one.
  // qzRotNormal brings -M_PI / 2 to the same value by adding a full turn.
  EXPECT_NEAR(qzRotCalc(0, 0, 0, 1), 3 * M_PI / 2, 1e-12);
  EXPECT_NEAR(qzRotNormal(-M_PI / 2), 3 * M_PI / 2, 1e-12);
  EXPECT_DOUBLE_EQ(qzPointLength(0, 0, 3, 4), 5.0);
  POINT a = {0, 0}, b = {3, -3}, m;
  // The exact middle is (1.5, -1.5); halves go away from zero, giving (2, -2).
  qzCalcMidPoint(&m, &a, &b);
  EXPECT_EQ(m.x, 2);
  EXPECT_EQ(m.y, -2);
  int w = 80, h = 60;
  // The size goes in as the box and comes out as the picture fitted inside it, proportions kept.
  // For 400 x 100 in 80 x 60 the scales are 0.2 and 0.6; the smaller gives 80 x 20. For 100 x 400
  // they are 0.8 and 0.15, giving 15 x 60.
  qzCalcThumbSize(400, 100, &w, &h);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 20);
  w = 80, h = 60;
  qzCalcThumbSize(100, 400, &w, &h);
  EXPECT_EQ(w, 15);
  EXPECT_EQ(h, 60);
  RECT r;
  qzSetRect(&r, 1, 2, 3, 4);
  qzOffsetRect(&r, 10, 20);
  EXPECT_EQ(r.left, 11);
  EXPECT_EQ(r.bottom, 24);
}

TEST(QzPathTest, Parts) {
  // A trailing slash is ignored, the root has no name and is its own folder, only the last dot
  // starts an extension, and a dot that begins the name starts none.
  const struct {
    const char* path;
    const char* name;
    const char* folder;
    const char* stem;
    const char* ext;
  } cases[] = {
      {"/a/b/c.txt", "c.txt", "/a/b", "c", "txt"},
      {"/a/b/", "b", "/a", "b", ""},
      {"/a", "a", "/", "a", ""},
      {"/", "", "/", "", ""},
      {"rel.x.y", "rel.x.y", "", "rel.x", "y"},
      {"/d/.profile", ".profile", "/d", ".profile", ""},
  };
  char buf[64];
  for (const auto& c : cases) {
    // All the calls share one buffer, so an empty part must be written as an empty string or the
    // previous result would show through.
    qzGetFileNamefromFullPath(c.path, buf, sizeof buf);
    EXPECT_STREQ(buf, c.name) << c.path;
    qzGetFolderfromFullPath(c.path, buf, sizeof buf);
    EXPECT_STREQ(buf, c.folder) << c.path;
    qzGetFileNameDelExt(c.path, buf, sizeof buf);
    EXPECT_STREQ(buf, c.stem) << c.path;
    qzCopyExtension(c.path, buf, sizeof buf);
    EXPECT_STREQ(buf, c.ext) << c.path;
  }
  // The name needs 7 bytes with its terminator. A part that does not fit is refused and the buffer
  // emptied, not cut short.
  EXPECT_FALSE(qzGetFileNamefromFullPath("/abcdef", buf, 4));
  EXPECT_STREQ(buf, "");
  char p[32] = "/a/b.txt";
  EXPECT_TRUE(qzwChangeFileType(p, sizeof p, "jpg"));
  EXPECT_STREQ(p, "/a/b.jpg");
  // "/a/b.jpeg" takes 10 bytes with its terminator, one more than allowed, and the refused change
  // leaves the path as it was.
  EXPECT_FALSE(qzwChangeFileType(p, 9, "jpeg"));
  EXPECT_STREQ(p, "/a/b.jpg");
}

TEST(QzFileTest, ErrorsAndLastError) {
  pktest::ScratchFolder scratch("qzfile-", "/tmp");
  ASSERT_FALSE(scratch.Path().empty());
  const char* dir = scratch.Path().c_str();
  std::string file = std::string(dir) + "/f";
  HANDLE h;
  int err = 0;
  ASSERT_TRUE(qzOpenFile(file.c_str(), &h, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, 0, 0, 0, &err));
  DWORD done = 0;
  EXPECT_TRUE(qzWriteFile(h, "abc", 3, &done, &err));
  // Plants a stale error, so the 0 read below must come from the size query.
  qzSetLastError(99);
  EXPECT_EQ(qzGetFileSize(h), 3u);
  EXPECT_EQ(qzGetLastError(), 0);  // successful queries leave it 0
  // The position is 3 after the write, so going back 10 from it would land before the start of the
  // file.
  EXPECT_FALSE(qzSeekFile(h, -10, 1, &err));
  EXPECT_EQ(err, ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(qzSeekFile(h, 0, 0, &err));
  char buf[8];
  // A read that gets fewer bytes than asked counts as failed, yet the 3 bytes there are read and
  // counted. A caller has to look at the count as well as the result.
  EXPECT_FALSE(qzReadFile(h, buf, 8, &done, &err));
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(err, ERROR_HANDLE_EOF);
  EXPECT_TRUE(qzFlushFile(h));
  EXPECT_TRUE(qzCloseFile(h));
  EXPECT_FALSE(qzReadFile(INVALID_HANDLE_VALUE, buf, 1, &done, &err));
  EXPECT_EQ(err, ERROR_INVALID_HANDLE);
  // The file exists by now, so CREATE_NEW must fail, and the handle left from the earlier open is
  // overwritten with the invalid value.
  EXPECT_FALSE(qzOpenFile(file.c_str(), &h, GENERIC_WRITE, 0, CREATE_NEW, 0, 0, 0, &err));
  EXPECT_EQ(err, ERROR_FILE_EXISTS);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(qzCreateFolder(file.c_str(), &err));
  EXPECT_EQ(err, ERROR_ALREADY_EXISTS);
  std::string renamed = std::string(dir) + "/g";
  // The new name comes first and the old one second.
  EXPECT_TRUE(qzChangeFileName(renamed.c_str(), file.c_str(), &err));
  EXPECT_TRUE(qzDeleteFile(renamed.c_str(), &err));
  EXPECT_FALSE(qzDeleteFile(renamed.c_str(), &err));
  EXPECT_EQ(err, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(qzGetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(QzFileTest, DeleteOnCloseLeavesNothingBehind) {
  pktest::ScratchFolder dir("qzfile-");
  ASSERT_FALSE(dir.Path().empty());
  std::string file = dir.File("swap.tmp");
  HANDLE h;
  int err = 0;
  ASSERT_TRUE(qzOpenFile(file.c_str(), &h, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_NO_BUFFERING, 0,
                         0x53574150, &err));
  struct stat st;
  EXPECT_NE(stat(file.c_str(), &st), 0);  // the name is gone at once
  DWORD done = 0;
  char out[4] = {};
  // The open handle goes on writing, seeking and reading though the file no longer has a name.
  EXPECT_TRUE(qzWriteFile(h, "swap", 4, &done, &err));
  EXPECT_TRUE(qzSeekFile(h, 0, 0, &err));
  EXPECT_TRUE(qzReadFile(h, out, 4, &done, &err));
  EXPECT_EQ(std::string(out, 4), "swap");
  qzCloseFile(h);
  EXPECT_TRUE(dir.Files().empty());  // nothing left in the folder
}

TEST(QzFileTest, NonAsciiNamesReachTheKernelAsUtf8) {
  pktest::ScratchFolder scratch("qzfile-", "/tmp");
  ASSERT_FALSE(scratch.Path().empty());
  const char* dir = scratch.Path().c_str();
  // The library takes and returns names in the ANSI code page, while stat below needs the UTF-8
  // bytes that are on disk.
  std::string ansi = std::string(dir) + "/" + pkUtf8ToAnsi("中文.txt");
  HANDLE h;
  int err = 0;
  ASSERT_TRUE(qzOpenFile(ansi.c_str(), &h, GENERIC_WRITE, 0, CREATE_ALWAYS, 0, 0, 0, &err));
  qzCloseFile(h);
  struct stat st;
  EXPECT_EQ(stat((std::string(dir) + "/中文.txt").c_str(), &st), 0);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((std::string(dir) + "/*.txt").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::string(data.cFileName), pkUtf8ToAnsi("中文.txt"));
  EXPECT_FALSE(FindNextFileA(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindClose(find));  // a stale handle is refused
}

TEST(ShellTimeTest, FileTimeConversions) {
  FILETIME ft = pkUnixTimeToFileTime(0, 0);
  // A FILETIME counts 100 ns steps from 1601 in two 32-bit halves; the expected value is the
  // 11644473600 seconds from then to 1970.
  uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  EXPECT_EQ(v, 116444736000000000ull);
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(st.wYear, 1970);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDayOfWeek, 4);  // a Thursday
  // The third field is the day of the week, which SystemTimeToFileTime ignores. A leap day with
  // milliseconds shows that the round trip loses neither.
  SYSTEMTIME leap = {2004, 2, 0, 29, 23, 59, 58, 250};
  FILETIME back;
  ASSERT_TRUE(SystemTimeToFileTime(&leap, &back));
  ASSERT_TRUE(FileTimeToSystemTime(&back, &st));
  EXPECT_EQ(st.wDay, 29);
  EXPECT_EQ(st.wMilliseconds, 250);
  SYSTEMTIME bad = {2004, 13, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &back));
}

TEST(QzAbortTest, InstalledTestIsAsked) {
  EXPECT_EQ(qzAbort(), 0);
  // Setting a test returns the one before it, which is put back below so that later tests are not
  // told to abort.
  QZABORTPROC old = qzSetAbortProc([] { return 1; });
  EXPECT_EQ(qzAbort(), 1);
  EXPECT_EQ(qzAbortEx(), 1);
  qzSetAbortProc(old);
  EXPECT_EQ(qzAbort(), 0);
}

TEST(QzSystemErrorTest, KnownAndUnknownCodes) {
  char buf[128];
  EXPECT_GT(qzGetSystemErrorText(2, buf, sizeof buf), 0);
  // An unknown code gives length 0 and an empty buffer.
  EXPECT_EQ(qzGetSystemErrorText(123456, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qzGetSystemErrorText(8, buf, 5), 4);  // cut and terminated
  // The texts are in the interface's language, and a cut never splits a
  // double-byte character.
  EXPECT_EQ(qzGetSystemErrorText(87, buf, sizeof buf), int(pkUtf8ToAnsi("参数不正确。").size()));
  EXPECT_EQ(std::string(buf), pkUtf8ToAnsi("参数不正确。"));
  // Three bytes of room hold one double-byte character, so 2 are written and the third stays
  // unused.
  EXPECT_EQ(qzGetSystemErrorText(8, buf, 4), 2);
}

}  // namespace
