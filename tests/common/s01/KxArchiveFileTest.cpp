// File archive: the cache against a real file, sections larger than the
// cache, reading past the end, and closing without a flush.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "PkThrownCode.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxString.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kGenericRead = int(0x80000000u);
constexpr int kGenericWrite = 0x40000000;

constexpr auto thrownCode = pktest::CodeOf;

class TempFile {
public:
  TempFile() {
    char tmpl[] = "/tmp/kxarfXXXXXX";
    int fd = mkstemp(tmpl);
    close(fd);
    name = tmpl;
    path = KxFilePath(tmpl);
  }
  ~TempFile() { std::remove(name.c_str()); }
  Bytes Read() const {
    std::ifstream f(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
  }
  std::string name;
  KxFilePath path;
};

void create(KxArchiveFile& ar, const TempFile& f) {
  ar.FileCreate(f.path, 0, 0, kGenericWrite, 2, 2, 0);
}
void open(KxArchiveFile& ar, const TempFile& f) { ar.FileOpen(f.path, kGenericRead, 1, 3, 0); }

TEST(KxArchiveFile, SectionsLargerThanTheCacheRoundTrip) {
  // A 4096-byte cache and sections of up to 100000 bytes: length words are
  // patched in the file as well as in the cache.
  TempFile f;
  std::mt19937 rng(99);
  std::vector<std::vector<uint32_t>> sections;
  {
    KxArchiveFile ar(1, 4096);
    create(ar, f);
    for (int s = 0; s < 20; ++s) {
      std::vector<uint32_t> values(rng() % 25000);
      for (auto& v : values) v = rng();
      ar.BeginSection();
      ar << uint32_t(values.size());
      for (auto v : values) ar << v;
      ar.BeginSection();  // an empty inner section at the end
      ar.EndSection();
      ar.EndSection();
      sections.push_back(values);
    }
    ar << "end";
    ar.DoFlush();
    ar.FileClose();
  }
  KxArchiveFile in;  // loading, big-endian, 512000-byte cache
  open(in, f);
  EXPECT_EQ(in.GetLength(), uint32_t(f.Read().size()));
  for (size_t s = 0; s < sections.size(); ++s) {
    in.BeginSection();
    EXPECT_EQ(in.GetSectionSize(), 4 + 4 * sections[s].size() + 4);
    uint32_t n = 0;
    in >> n;
    ASSERT_EQ(n, sections[s].size());
    // Read every value of even sections; skip odd ones after the first value.
    for (uint32_t i = 0; i < (s % 2 ? std::min<uint32_t>(n, 1) : n); ++i) {
      uint32_t v = 0;
      in >> v;
      ASSERT_EQ(v, sections[s][i]);
    }
    in.EndSection();
  }
  KxString tail;
  in >> tail;
  EXPECT_STREQ(tail.GetStr(), "end");
  uint8_t c = 0;
  EXPECT_EQ(thrownCode([&] { in >> c; }), 0x20010008);
}

TEST(KxArchiveFile, ReadingOneBytePastTheLengthThrows) {
  TempFile f;
  {
    KxArchiveFile ar(1, 512000);
    create(ar, f);
    ar << 1 << 2;
    ar.DoFlush();
  }
  KxArchiveFile in(2, 512000);
  open(in, f);
  int a = 0, b = 0, c = 77;
  in >> a >> b;
  EXPECT_EQ(a + b, 3);
  EXPECT_EQ(thrownCode([&] { in >> c; }), 0x20010008);
  EXPECT_EQ(c, 77);
  EXPECT_EQ(thrownCode([&] { in << 5; }), 0x20010008);  // a loading archive takes no writes
}

TEST(KxArchiveFile, ClosingDoesNotFlush) {
  TempFile f;
  {
    KxArchiveFile ar(1, 512000);
    create(ar, f);
    ar << 1;
    ar.DoFlush();
    ar << 2;  // stays in the cache
    ar.FileClose();
  }
  EXPECT_EQ(f.Read(), (Bytes{0, 0, 0, 1}));
}

TEST(KxArchiveFile, UncachedArchiveSeeksAndPatches) {
  TempFile f;
  {
    KxArchiveFile ar(1 | 4, 0);
    create(ar, f);
    ar.BeginSection();
    ar << short(0x0100);
    ar.BeginSection();
    ar << (unsigned char)0x2A;
    ar.EndSection();
    ar.EndSection();
  }
  EXPECT_EQ(f.Read(), (Bytes{7, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0x2A}));
  KxArchiveFile in(4, 0);
  open(in, f);
  EXPECT_EQ(in.Seek(4, 0), 4u);
  short s = 0;
  in >> s;
  EXPECT_EQ(s, 0x0100);
  EXPECT_EQ(in.Seek(100, 1), 11u);  // clamped to the length
}

}  // namespace
