// Preference files: entry bytes, value kinds, lookups in any order, the merge
// on writing, and damaged files (bad size words, truncation).
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "PkThrownCode.h"
#include "PkScratchFolder.h"
#include "KxException.h"
#include "KxPreferenceFile.h"
#include "KxRecords.h"
#include "KxString.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr auto thrownCode = pktest::CodeOf;

// A scratch folder under /tmp, named the way these tests use it.
struct TempDir : pktest::ScratchFolder {
  TempDir() : ScratchFolder("kxpref", "/tmp") {}
  // The call is qualified because this File hides the base function of the same name.
  KxFilePath File(const char* name) const { return KxFilePath(ScratchFolder::File(name).c_str()); }
  // The base class is constructed before this member, so Path() is ready to use here.
  const std::string path = Path();
};

Bytes readFile(const KxFilePath& path) {
  // A file that cannot be opened yields no bytes, so a missing file and an empty one look the same
  // to the caller.
  std::ifstream f(static_cast<const char*>(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void writeFile(const KxFilePath& path, const Bytes& bytes) {
  std::ofstream f(static_cast<const char*>(path), std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One raw entry: label, size word, value bytes.
Bytes entry(const std::string& label, uint16_t size, const Bytes& value) {
  // Numbers are stored high byte first and the label has no terminator, only its length. The size
  // word is written as given and is not checked against the value.
  Bytes b{uint8_t(label.size() >> 8), uint8_t(label.size())};
  std::copy(label.begin(), label.end(), std::back_inserter(b));
  b.push_back(uint8_t(size >> 8));
  b.push_back(uint8_t(size));
  b.insert(b.end(), value.begin(), value.end());
  return b;
}

// The left side is taken by value, so a chain of entries can be joined without changing any named
// operand.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(KxPreferenceFile, EntryBytesOfEachKind) {
  TempDir dir;
  KxFilePath path = dir.File("Pref.wpf");
  {
    KxPreferenceFile pref;
    EXPECT_EQ(pref.OpenPreferenceFile(1, path), 1);
    pref.SetPreferenceFile("PrefUndoCount", 20);
    pref.SetPreferenceFile("S", short(-2));
    // Empty text is stored as a single space with size 1, not as a value of size 0.
    pref.SetPreferenceFile("T", "");
    // Doubles are stored as text without a terminator. The default format keeps one decimal, so
    // 12.34 becomes "12.3" and loses precision.
    pref.SetPreferenceFile("D", 12.34);
    pref.SetPreferenceFile("N", _QZNUMBER{12, {'A', 'B', 0, 0}});
    // A color has no entry of its own: it becomes four 2-byte entries whose labels add _A, _R, _G
    // and _B.
    pref.SetPreferenceFile("C", tagQZRGBCOLOR16{1, 2, 3, 4});
  }  // written on destruction
  Bytes expect = entry("PrefUndoCount", 4, {0, 0, 0, 0x14}) + entry("S", 2, {0xFF, 0xFE}) +
                 entry("T", 1, {' '}) + entry("D", 4, {'1', '2', '.', '3'}) +
                 entry("N", 8, {0, 0, 0, 12, 'A', 'B', 0, 0}) + entry("C_A", 2, {0, 1}) +
                 entry("C_R", 2, {0, 2}) + entry("C_G", 2, {0, 3}) + entry("C_B", 2, {0, 4});
  EXPECT_EQ(readFile(path), expect);
  // Only the finished file may remain in the folder, with no temporary file beside it.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"Pref.wpf"});
}

TEST(KxPreferenceFile, ValuesReadBackInAnyOrder) {
  TempDir dir;
  KxFilePath path = dir.File("p");
  KxPreferenceFile pref;
  pref.OpenPreferenceFile(1, path);
  pref.SetPreferenceFile("Int", -5);
  // This value is above the largest signed 32-bit int, so it checks that the four bytes come back
  // unsigned.
  pref.SetPreferenceFile("UInt", 4000000000u);
  pref.SetPreferenceFile("Long", -70000L);
  pref.SetPreferenceFile("UShort", (unsigned short)65535);
  pref.SetPreferenceFile("Text", "line\r\nnext");
  pref.SetPreferenceFile("Empty", (const char*)nullptr);
  pref.SetPreferenceFile("Block", 3, "xyz");
  pref.SetPreferenceFile("Num", _QZNUMBER{7, {'Z', 0, 0, 0}});
  pref.SetPreferenceFile("Dbl", 2.5, "%.3f");
  pref.SetPreferenceFile("Color", tagQZRGBCOLOR16{10, 20, 30, 40});
  pref.SetPreferenceFile("Int", 99);  // a label given twice is stored twice
  // Closing writes the entries and leaves the object free to be opened again, here in mode 0 for
  // reading.
  pref.ClosePreferenceFile();
  EXPECT_FALSE(pref.IsValid());

  ASSERT_EQ(pref.OpenPreferenceFile(0, path), 1);
  KxString text("x");
  // Text is the fifth entry and is asked for first, so later lookups of earlier labels show that a
  // search does not just go on from the last hit.
  EXPECT_TRUE(pref.GetPreferenceFile("Text", text));
  EXPECT_STREQ(text.GetStr(), "line\r\nnext");
  int i = 0;
  EXPECT_TRUE(pref.GetPreferenceFile("Int", i));
  EXPECT_EQ(i, -5);  // the first of the two
  unsigned int ui = 0;
  EXPECT_TRUE(pref.GetPreferenceFile("UInt", ui));
  EXPECT_EQ(ui, 4000000000u);
  long l = 0;
  EXPECT_TRUE(pref.GetPreferenceFile("Long", l));
  EXPECT_EQ(l, -70000L);
  unsigned short us = 0;
  EXPECT_TRUE(pref.GetPreferenceFile("UShort", us));
  EXPECT_EQ(us, 65535);
  EXPECT_TRUE(pref.GetPreferenceFile("Empty", text));
  EXPECT_STREQ(text.GetStr(), "");
  char buf[8] = "zzzzzzz";
  // The buffer form returns the stored space as it is, while the KxString form above turns it into
  // an empty string.
  EXPECT_TRUE(pref.GetPreferenceFile("Empty", buf, int(sizeof buf)));
  EXPECT_STREQ(buf, " ");
  // The size counts the terminator, so 4 leaves room for three characters.
  EXPECT_TRUE(pref.GetPreferenceFile("Text", buf, 4));
  EXPECT_STREQ(buf, "lin");  // cut and terminated
  char block[3];
  EXPECT_TRUE(pref.GetPreferenceFile("Block", 3, block));
  EXPECT_EQ(std::memcmp(block, "xyz", 3), 0);
  // A block is found only when the requested size equals the stored one; asking for 2 of 3 bytes
  // fails.
  EXPECT_FALSE(pref.GetPreferenceFile("Block", 2, block));
  _QZNUMBER num{};
  EXPECT_TRUE(pref.GetPreferenceFile("Num", num));
  EXPECT_EQ(num.number, 7);
  EXPECT_EQ(num.suffix[0], 'Z');
  double d = 0;
  EXPECT_TRUE(pref.GetPreferenceFile("Dbl", d));
  EXPECT_EQ(d, 2.5);
  tagQZRGBCOLOR16 c{};
  EXPECT_TRUE(pref.GetPreferenceFile("Color", c));
  EXPECT_EQ(c.A + c.R + c.G + c.B, 100);
  // The sum above would not notice swapped channels, so one channel is checked by itself.
  EXPECT_EQ(c.B, 40);
}

TEST(KxPreferenceFile, MismatchedOrMissingEntriesLeaveTheValue) {
  TempDir dir;
  KxFilePath path = dir.File("p");
  writeFile(path, entry("Short", 2, {0, 5}) + entry("C_A", 2, {0, 1}) + entry("C_R", 2, {0, 2}) +
                      entry("C_B", 2, {0, 4}) + entry("Two", 2, {0, 9}));
  KxPreferenceFile pref;
  ASSERT_EQ(pref.OpenPreferenceFile(0, path), 1);
  int i = 42;
  // The label exists, but its 2-byte value does not match a 4-byte int, so the lookup fails as if
  // it were missing.
  EXPECT_FALSE(pref.GetPreferenceFile("Short", i));
  EXPECT_EQ(i, 42);
  unsigned int ui = 42;  // a 4-byte kind never reads a 2-byte value
  EXPECT_FALSE(pref.GetPreferenceFile("Two", ui));
  EXPECT_EQ(ui, 42u);
  EXPECT_FALSE(pref.GetPreferenceFile("Nope", i));
  tagQZRGBCOLOR16 c{9, 9, 9, 9};
  EXPECT_FALSE(pref.GetPreferenceFile("C", c));  // "_G" is missing
  // Three of the four channels are in the file, yet none may be copied: four times the initial 9
  // is still 36.
  EXPECT_EQ(c.A + c.R + c.G + c.B, 36);
  short s = 0;
  EXPECT_TRUE(pref.GetPreferenceFile("Short", s));
  EXPECT_EQ(s, 5);
  // Open for reading: setters are refused.
  EXPECT_EQ(thrownCode([&] { pref.SetPreferenceFile("X", 1); }), 0x20010008);
}

TEST(KxPreferenceFile, WritingMergesWithTheExistingFile) {
  TempDir dir;
  KxFilePath path = dir.File("p");
  {
    KxPreferenceFile pref;
    pref.OpenPreferenceFile(1, path);
    pref.SetPreferenceFile("A", 1);
    pref.SetPreferenceFile("B", 2);
    pref.SetPreferenceFile("C", 3);
  }
  {
    KxPreferenceFile pref;
    pref.OpenPreferenceFile(1, path);
    // This session sets only A and C, so B can reach the new file only by being carried over from
    // the old one.
    pref.SetPreferenceFile("A", 10);
    pref.SetPreferenceFile("C", 30);
    int v = 0;
    EXPECT_FALSE(pref.GetPreferenceFile("B", v));  // open for writing: no lookups
  }
  // New entries come first in the order they were set, followed by the old entries whose labels
  // were not set again.
  EXPECT_EQ(readFile(path), entry("A", 4, {0, 0, 0, 10}) + entry("C", 4, {0, 0, 0, 30}) + entry("B", 4, {0, 0, 0, 2}));
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"p"});
}

TEST(KxPreferenceFile, BadSizeWordsNeitherHangNorDropEntries) {
  TempDir dir;
  KxFilePath path = dir.File("p");
  // 40000 does not fit a signed 16-bit number and would read as -25536, which would send a reader
  // backwards.
  Bytes big(40000, 0xAB);
  Bytes file = entry("Zero", 0, {}) + entry("Big", 40000, big) + entry("Last", 4, {0, 0, 0, 7});
  writeFile(path, file);
  {
    KxPreferenceFile pref;
    ASSERT_EQ(pref.OpenPreferenceFile(0, path), 1);
    int v = 0;
    // Finding Last means stepping over both the size of 0 and the size of 40000 by the right
    // distance.
    EXPECT_TRUE(pref.GetPreferenceFile("Last", v));
    EXPECT_EQ(v, 7);
  }
  {
    KxPreferenceFile pref;
    pref.OpenPreferenceFile(1, path);
    pref.SetPreferenceFile("New", 1);
  }
  // The merge must carry over the odd entries byte for byte behind the new one, even though a
  // setter would refuse such sizes.
  EXPECT_EQ(readFile(path), entry("New", 4, {0, 0, 0, 1}) + file);
}

TEST(KxPreferenceFile, TruncatedFileKeepsItsWholeEntries) {
  TempDir dir;
  KxFilePath path = dir.File("p");
  Bytes file = entry("First", 2, {0, 3}) + entry("Cut", 4, {0, 0, 0, 9});
  // This removes two of Cut's four value bytes, so its size word promises more than the file
  // holds.
  file.resize(file.size() - 2);
  writeFile(path, file);
  KxPreferenceFile pref;
  ASSERT_EQ(pref.OpenPreferenceFile(0, path), 1);
  short s = 0;
  EXPECT_TRUE(pref.GetPreferenceFile("First", s));
  EXPECT_EQ(s, 3);
  int v = 5;
  EXPECT_FALSE(pref.GetPreferenceFile("Cut", v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(pref.HasPreference("First"));
  EXPECT_FALSE(pref.HasPreference("Cut"));
  EXPECT_FALSE(pref.IsWhole());
  pref.ClosePreferenceFile();

  // Empty file: every lookup is false.
  writeFile(path, {});
  ASSERT_EQ(pref.OpenPreferenceFile(0, path), 1);
  EXPECT_FALSE(pref.GetPreferenceFile("First", s));
  EXPECT_TRUE(pref.IsWhole());
  pref.ClosePreferenceFile();

  // Whole only when the entries end exactly at the end of the file.
  const Bytes whole = entry("First", 2, {0, 3}) + entry("Zero", 0, {});
  // The cases are a complete file, one stray byte, a label length without a size word, and a lone
  // entry with an empty label. The last one ends exactly at the end of the file but still does not
  // count as whole.
  const struct {
    Bytes bytes;
    bool whole;
  } cases[] = {{whole, true}, {whole + Bytes{0}, false}, {whole + Bytes{0, 0}, false}, {Bytes{0, 0, 0, 0}, false}};
  for (const auto& c : cases) {
    writeFile(path, c.bytes);
    ASSERT_EQ(pref.OpenPreferenceFile(0, path), 1);
    EXPECT_EQ(pref.IsWhole(), c.whole) << c.bytes.size() << " bytes";
    // Entries before the stray bytes stay readable, so Zero is found in each case that begins with
    // the whole file. The four-byte case holds no such entry.
    EXPECT_EQ(pref.HasPreference("Zero"), c.whole || c.bytes.size() > whole.size());
    pref.ClosePreferenceFile();
  }
}

TEST(KxPreferenceFile, RefusedValuesAndStates) {
  TempDir dir;
  KxPreferenceFile pref;
  EXPECT_EQ(thrownCode([&] { pref.SetPreferenceFile("X", 1); }), 0x20010008);  // nothing open
  // A missing file is reported by the return value 0 when opening for reading, not by an
  // exception.
  EXPECT_EQ(pref.OpenPreferenceFile(0, dir.File("missing")), 0);
  EXPECT_FALSE(pref.IsValid());

  ASSERT_EQ(pref.OpenPreferenceFile(1, dir.File("p")), 1);
  // 32768 bytes is one more than the longest value accepted; the 32767 stored below is the limit
  // itself.
  EXPECT_EQ(thrownCode([&] { pref.SetPreferenceFile("Big", std::string(32768, 'x').c_str()); }), 0x20010008);
  EXPECT_EQ(thrownCode([&] { pref.SetPreferenceFile("D", 1.0, "%s"); }), 0x20010008);
  // One double is passed, so a format must hold exactly one conversion, and one for a
  // floating-point value.
  EXPECT_EQ(thrownCode([&] { pref.SetPreferenceFile("D", 1.0, "%f %f"); }), 0x20010008);
  EXPECT_EQ(thrownCode([&] { pref.SetPreferenceFile("", 1); }), 0x20010008);
  EXPECT_EQ(thrownCode([&] { pref.SetPreferenceFile("B", 0, "x"); }), 0x20010008);
  // The refusals above leave the file open and usable, so this value is still written.
  pref.SetPreferenceFile("Ok", std::string(32767, 'y').c_str());
  pref.ClosePreferenceFile();

  // Nothing of the refused values reached the file.
  ASSERT_EQ(pref.OpenPreferenceFile(0, dir.File("p")), 1);
  KxString t;
  EXPECT_TRUE(pref.GetPreferenceFile("Ok", t));
  EXPECT_EQ(t.GetLength(), 32767);
  EXPECT_FALSE(pref.GetPreferenceFile("Big", t));
  pref.ClosePreferenceFile();

  // A folder that does not exist: closing throws and leaves nothing behind.
  ASSERT_EQ(pref.OpenPreferenceFile(1, KxFilePath((dir.path + "/no/such/p").c_str())), 1);
  pref.SetPreferenceFile("A", 1);
  // Opening for writing succeeded although the folder is missing, because the failure only shows
  // when closing writes the file. The object must count as closed even so.
  EXPECT_NE(thrownCode([&] { pref.ClosePreferenceFile(); }), 0);
  EXPECT_FALSE(pref.IsValid());
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"p"});
}

TEST(KxPreferenceFile, DamagedFilesAreReadAndMergedSafely) {
  // Valid files with random bytes changed and cut short: lookups and the merge
  // must end (no hang) and touch nothing outside the data (sanitizer builds);
  // every entry before the first damaged byte is found and carried over intact.
  TempDir dir;
  KxFilePath path = dir.File("p");
  // The fixed seed makes each run damage the files in the same way, so a failing round can be
  // repeated.
  std::mt19937 rng(2024);
  Bytes good;
  std::vector<size_t> ends;
  for (int i = 0; i < 20; ++i) {
    good = good + entry("Key" + std::to_string(i), 4, {0, 0, 0, uint8_t(i)});
    // Records where each entry ends. Entries with one-digit keys take 12 bytes and the others 13,
    // so the ends run 12, 24, up to 120, then 133, up to 250.
    ends.push_back(good.size());
  }
  const Bytes fresh = entry("Fresh", 4, {0, 0, 0, 1});
  for (int round = 0; round < 100; ++round) {
    Bytes file = good;
    // The result may equal the file size, in which case the file stays undamaged.
    size_t firstDamage = rng() % (file.size() + 1);
    // The cut falls at or after the first damaged position, so the bytes before it are always
    // kept.
    file.resize(firstDamage + rng() % (file.size() - firstDamage + 1));
    // XOR with a value from 1 to 255 always changes the byte, which a plain random byte would not
    // guarantee.
    if (firstDamage < file.size()) file[firstDamage] ^= uint8_t(1 + rng() % 255);
    // Up to two more bytes are overwritten, all behind the first damaged one. The size check also
    // keeps the modulo below from dividing by zero.
    for (size_t k = rng() % 3; k > 0 && firstDamage + 1 < file.size(); --k)
      file[firstDamage + 1 + rng() % (file.size() - firstDamage - 1)] = uint8_t(rng());
    writeFile(path, file);
    // With damage at byte 30, the entries ending at 12 and 24 count as intact, so this becomes 2.
    size_t intact = 0;  // entries wholly before the damage
    while (intact < ends.size() && ends[intact] <= firstDamage) ++intact;
    {
      KxPreferenceFile pref;
      ASSERT_EQ(pref.OpenPreferenceFile(0, path), 1);
      for (size_t i = 0; i < 20; ++i) {
        int v = -1;
        bool found = pref.GetPreferenceFile(("Key" + std::to_string(i)).c_str(), v);
        // Later keys are looked up too, but with no expected result, since damage may hide or
        // alter them; the call only has to return.
        if (i < intact) {
          EXPECT_TRUE(found);
          EXPECT_EQ(v, int(i));
        }
      }
    }
    {
      KxPreferenceFile pref;
      pref.OpenPreferenceFile(1, path);
      pref.SetPreferenceFile("Fresh", 1);
    }
    Bytes merged = readFile(path);
    size_t keep = intact ? ends[intact - 1] : 0;
    // This must stop the test on failure, because the comparisons below read that many bytes from
    // the merged file.
    ASSERT_GE(merged.size(), fresh.size() + keep);
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), merged.begin()));
    EXPECT_TRUE(std::equal(good.begin(), good.begin() + long(keep), merged.begin() + long(fresh.size())));
    // The merge may drop damaged data but must not add any beyond the new entry.
    EXPECT_LE(merged.size(), fresh.size() + file.size());
  }
}

}  // namespace
