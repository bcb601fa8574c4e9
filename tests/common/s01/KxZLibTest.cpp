// Compressed blocks: round trips over the piece size, the three output forms,
// byte order of the length word, bounded decompression, corrupt input, and
// exchange with an independent zlib (python3's zlib module), and whole blocks in
// memory read exactly as zlib reads them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "PkThrownCode.h"
#include "PkScratchFolder.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxZLib.h"
#include "qzw/qzMemory.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr auto thrownCode = pktest::CodeOf;

// Something like a scanned page: smooth gradients with a little noise and a
// few flat areas.
Bytes imageLike(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) {
    size_t x = (i / 4) % 256, y = (i / 4) / 256;
    uint8_t v = (y / 64) % 2 ? 255 : uint8_t((x + y) / 2 + (rng() % 5));
    b[i] = (i % 4 == 3) ? 255 : v;
  }
  return b;
}

Bytes randomBytes(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(size);
  for (auto& c : b) c = uint8_t(rng());
  return b;
}

uint32_t lengthWord(const uint8_t* p, bool bigEndian) {
  return bigEndian ? uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]
                   : uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

Bytes memBytes(KxArchiveMem& ar) {
  auto* p = static_cast<uint8_t*>(ar.Lock());
  Bytes b(p, p + ar.GetImageEnd());
  ar.Unlock();
  return b;
}

TEST(KxZLib, RoundTripInEveryFormAcrossPieceBoundaries) {
  const size_t sizes[] = {0, 1, 1000, 262143, 262144, 262145, 700000};
  KxZLib z;
  for (size_t size : sizes) {
    for (bool random : {false, true}) {
      Bytes src = random ? randomBytes(size, unsigned(size)) : imageLike(size, unsigned(size));
      SCOPED_TRACE(testing::Message() << "size " << size << (random ? " random" : " image"));
      for (int bigEndian : {0, 1}) {
        // Fixed block: exactly N + 4 bytes.
        void* block = nullptr;
        uint32_t written = 0;
        z.Compress(&block, src.data(), uint32_t(size), &written, bigEndian);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(qzGetPtrSize(block), written);
        EXPECT_EQ(lengthWord(static_cast<uint8_t*>(block), bigEndian) + 4, written);
        Bytes out(size + 1, 0xEE);
        z.Decompress(block, out.data(), uint32_t(size), bigEndian);
        EXPECT_TRUE(std::equal(src.begin(), src.end(), out.begin()));
        EXPECT_EQ(out[size], 0xEE);

        // Movable block: may be larger, same content.
        QZHANDLE h = nullptr;
        uint32_t writtenH = 0;
        z.CompressToHandle(h, src.data(), uint32_t(size), &writtenH, bigEndian);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(writtenH, written);
        EXPECT_GE(qzGetHandleSize(h), writtenH);
        EXPECT_EQ(std::memcmp(qzLock(h), block, written), 0);
        qzFree(h);
        qzFreePtr(block);
      }
      // Archive form, in the archive's byte order, followed by more data.
      for (uint32_t order : {4u, 8u}) {
        KxArchiveMem ar(1 | order, 0);
        uint32_t written = 0;
        z.Compress(ar, src.data(), uint32_t(size), &written);
        ar << 0x600DF00D;
        Bytes stored = memBytes(ar);
        EXPECT_EQ(lengthWord(stored.data(), order == 8) + 4, written);
        ar.SetMode(2 | order);
        Bytes out(size);
        z.Decompress(ar, out.data(), uint32_t(size));
        EXPECT_EQ(out, src);
        uint32_t sentinel = 0;
        ar >> sentinel;
        EXPECT_EQ(sentinel, 0x600DF00Du);
      }
    }
  }
}

TEST(KxZLib, EmptyInputGivesEmptyStream) {
  KxZLib z;
  void* block = nullptr;
  uint32_t written = 0;
  z.Compress(&block, nullptr, 0, &written, 1);
  EXPECT_EQ(written, 12u);  // an empty zlib stream is 8 bytes
  uint8_t dest = 0x5A;
  z.Decompress(block, &dest, 1, 1);
  EXPECT_EQ(dest, 0x5A);
  z.Decompress(block, nullptr, 0, 1);
  qzFreePtr(block);
}

TEST(KxZLib, LengthWordFollowsTheRequestedOrder) {
  KxZLib z;
  Bytes src = imageLike(5000, 1);
  void* be = nullptr;
  void* le = nullptr;
  uint32_t n1 = 0, n2 = 0;
  z.Compress(&be, src.data(), 5000, &n1, 1);
  z.Compress(&le, src.data(), 5000, &n2, 0);
  ASSERT_EQ(n1, n2);
  auto* b = static_cast<uint8_t*>(be);
  auto* l = static_cast<uint8_t*>(le);
  EXPECT_EQ(b[0], l[3]);
  EXPECT_EQ(b[3], l[0]);
  EXPECT_EQ(std::memcmp(b + 4, l + 4, n1 - 4), 0);
  qzFreePtr(be);
  qzFreePtr(le);

  // A big-endian archive block read by a little-endian archive: the length
  // word no longer fits the data, and nothing is inflated.
  KxArchiveMem ar(1 | 8, 0);
  z.Compress(ar, src.data(), 5000, nullptr);
  ar.SetMode(2 | 4);
  Bytes out(5000, 0);
  EXPECT_EQ(thrownCode([&] { z.Decompress(ar, out.data(), 5000); }), 0x20010008);
  EXPECT_EQ(out, Bytes(5000, 0));
}

TEST(KxZLib, DestinationTooSmallFailsWithoutWritingPastIt) {
  KxZLib z;
  Bytes src = imageLike(1000, 2);
  void* block = nullptr;
  uint32_t written = 0;
  z.Compress(&block, src.data(), 1000, &written, 0);
  Bytes out(1100, 0xEE);
  EXPECT_EQ(thrownCode([&] { z.Decompress(block, out.data(), 999, 0); }), 8);
  for (size_t i = 999; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;
  qzFreePtr(block);
}

TEST(KxZLib, CorruptAndTruncatedStreamsFail) {
  KxZLib z;
  Bytes src = randomBytes(3000, 3);
  void* block = nullptr;
  uint32_t written = 0;
  z.Compress(&block, src.data(), 3000, &written, 1);
  Bytes good(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + written);
  qzFreePtr(block);
  Bytes out(3000);

  Bytes corrupt = good;
  corrupt[4 + 100] ^= 0xFF;
  EXPECT_EQ(thrownCode([&] { z.Decompress(corrupt.data(), out.data(), 3000, 1); }), 8);

  Bytes badHeader = good;
  badHeader[4] = 0;
  EXPECT_EQ(thrownCode([&] { z.Decompress(badHeader.data(), out.data(), 3000, 1); }), 8);

  // The length word claims fewer bytes than the stream has: truncated stream.
  Bytes truncated = good;
  uint32_t n = written - 4 - 10;
  truncated[0] = uint8_t(n >> 24), truncated[1] = uint8_t(n >> 16), truncated[2] = uint8_t(n >> 8),
  truncated[3] = uint8_t(n);
  EXPECT_EQ(thrownCode([&] { z.Decompress(truncated.data(), out.data(), 3000, 1); }), 8);

  // The same through an archive, where the stream ends before the block does.
  KxArchiveMem ar(1 | 8, 0);
  ar.Write(truncated.data(), n + 4);
  ar.SetMode(2 | 8);
  EXPECT_EQ(thrownCode([&] { z.Decompress(ar, out.data(), 3000); }), 8);
}

TEST(KxZLib, DamagedBlocksFailCleanly) {
  // Bytes of a good block changed at random: every outcome is a clean error 8
  // or a successful inflate that stayed inside the destination.
  KxZLib z;
  Bytes src = imageLike(20000, 5);
  void* block = nullptr;
  uint32_t written = 0;
  z.Compress(&block, src.data(), uint32_t(src.size()), &written, 1);
  Bytes good(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + written);
  qzFreePtr(block);
  std::mt19937 rng(77);
  Bytes out(src.size() + 64);
  for (int round = 0; round < 300; ++round) {
    Bytes bad = good;
    bad[4 + rng() % (bad.size() - 4)] ^= uint8_t(1 + rng() % 255);
    std::fill(out.begin(), out.end(), 0xEE);
    KxArchiveMem ar(1 | 8, 0);
    ar.Write(bad.data(), uint32_t(bad.size()));
    ar.SetMode(2 | 8);
    int code = thrownCode([&] { z.Decompress(ar, out.data(), uint32_t(src.size())); });
    EXPECT_TRUE(code == 0 || code == 8) << code;
    for (size_t i = src.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);
  }
}

// One compressor keeps its state from block to block: each block is the block a fresh one
// makes, whatever came before it.
TEST(KxZLib, EachBlockOfOneCompressorIsTheBlockOfAFreshOne) {
  KxZLib reused;
  for (size_t size : {size_t(300000), size_t(70000), size_t(0), size_t(5000)}) {
    SCOPED_TRACE(size);
    Bytes src = imageLike(size, unsigned(size) + 3);
    void *a = nullptr, *b = nullptr;
    uint32_t na = 0, nb = 0;
    reused.Compress(&a, src.data(), uint32_t(size), &na, 0);
    KxZLib().Compress(&b, src.data(), uint32_t(size), &nb, 0);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(a), static_cast<uint8_t*>(a) + na),
              Bytes(static_cast<uint8_t*>(b), static_cast<uint8_t*>(b) + nb));
    qzFreePtr(a);
    qzFreePtr(b);
  }
}

TEST(KxZLib, LevelIsPassedToZlib) {
  Bytes src = imageLike(200000, 4);
  KxZLib z;
  EXPECT_EQ(z.GetCompressionLevel(), -1);
  uint32_t stored = 0, best = 0;
  void* b = nullptr;
  z.SetCompressionLevel(0);
  z.Compress(&b, src.data(), uint32_t(src.size()), &stored, 1);
  qzFreePtr(b);
  z.SetCompressionLevel(9);
  z.Compress(&b, src.data(), uint32_t(src.size()), &best, 1);
  qzFreePtr(b);
  EXPECT_GT(stored, src.size());  // level 0 only stores
  EXPECT_LT(best, stored / 2);
  z.SetCompressionLevel(42);
  EXPECT_EQ(thrownCode([&] { z.Compress(&b, src.data(), 10, nullptr, 1); }), 8);
}

// ---- exchange with an independent zlib ---------------------------------------

// A scratch folder under /tmp, named the way these tests use it.
struct TempDir : pktest::ScratchFolder {
  TempDir() : ScratchFolder("kxzlib", "/tmp") {}
  std::string operator/(const std::string& name) const { return File(name); }
  const std::string path = Path();
};

void writeFile(const std::string& path, const void* data, size_t size) {
  std::ofstream f(path, std::ios::binary);
  f.write(static_cast<const char*>(data), std::streamsize(size));
}

Bytes readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Runs the helper script with the given arguments, without a shell; returns
// its exit status.
int runPython(const std::vector<std::string>& args) {
  std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  std::string script = std::string(PK_SOURCE_DIR) + "/tests/common/s01/zlib_interop.py";
  std::vector<char*> argv{python.data(), script.data()};
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KxZLib, BlocksAreReadByAnIndependentZlibAndTheOtherWayRound) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  KxZLib z;
  for (size_t size : {size_t(0), size_t(262144), size_t(600000)}) {
    for (int level : {1, 9}) {
      SCOPED_TRACE(testing::Message() << "size " << size << " level " << level);
      Bytes src = imageLike(size, unsigned(size + level));
      z.SetCompressionLevel(level);
      void* block = nullptr;
      uint32_t written = 0;
      z.Compress(&block, src.data(), uint32_t(size), &written, level == 1);
      writeFile(dir.path + "/a", block, written);
      qzFreePtr(block);
      ASSERT_EQ(runPython({"unpack", dir.path + "/a", dir.path + "/b", level == 1 ? "big" : "little"}), 0);
      EXPECT_EQ(readFile(dir.path + "/b"), src);

      // A stream made by the other zlib, framed as a block, inflates here.
      writeFile(dir.path + "/a", src.data(), src.size());
      ASSERT_EQ(runPython({"pack", dir.path + "/a", dir.path + "/b", std::to_string(level)}), 0);
      Bytes stream = readFile(dir.path + "/b");
      const uint32_t n = uint32_t(stream.size());
      Bytes framed{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
      std::copy(stream.begin(), stream.end(), std::back_inserter(framed));
      Bytes out(size);
      z.Decompress(framed.data(), out.data(), uint32_t(size), 0);
      EXPECT_EQ(out, src);
    }
  }
}

// A whole block in memory reads exactly as zlib reads it: every kind of stream zlib
// writes (stored, fixed and dynamic codes, each strategy, small windows) inflates to
// its data, and a damaged or truncated block fails here exactly when zlib fails on it,
// with the same bytes when both succeed and nothing written past the destination.
TEST(KxZLib, BlocksInMemoryReadAsZlibReadsThem) {
  auto frame = [](const Bytes& stream) {
    const uint32_t n = uint32_t(stream.size());
    Bytes block = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    block.insert(block.end(), stream.begin(), stream.end());
    return block;
  };
  auto zlibStream = [](const Bytes& src, int level, int windowBits, int strategy) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
    Bytes out(deflateBound(&zs, uLong(src.size())));
    zs.next_in = const_cast<Bytef*>(src.data());
    zs.avail_in = uInt(src.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
  };
  struct Kind {
    int level, windowBits, strategy;
  } const kinds[] = {{0, 15, Z_DEFAULT_STRATEGY}, {1, 15, Z_DEFAULT_STRATEGY}, {6, 15, Z_DEFAULT_STRATEGY},
                     {9, 15, Z_DEFAULT_STRATEGY}, {6, 9, Z_DEFAULT_STRATEGY},  {6, 12, Z_FILTERED},
                     {6, 15, Z_HUFFMAN_ONLY},     {6, 15, Z_RLE},              {6, 15, Z_FIXED}};
  KxZLib z;
  std::mt19937 rng(41);
  for (size_t size : {size_t(0), size_t(1), size_t(65536), size_t(300000)}) {
    for (bool random : {false, true}) {
      const Bytes src = random ? randomBytes(size, unsigned(size) + 7) : imageLike(size, unsigned(size) + 7);
      for (const Kind& k : kinds) {
        SCOPED_TRACE(testing::Message() << "size " << size << (random ? " random" : " image") << " level "
                                        << k.level << " window " << k.windowBits << " strategy " << k.strategy);
        const Bytes stream = zlibStream(src, k.level, k.windowBits, k.strategy);
        // The block may hold bytes behind the stream's end: they are not read.
        for (size_t trailing : {size_t(0), size_t(9)}) {
          Bytes block = frame(stream);
          block.insert(block.end(), trailing, 0x5A);
          block[0] = uint8_t(block.size() - 4), block[1] = uint8_t((block.size() - 4) >> 8),
          block[2] = uint8_t((block.size() - 4) >> 16), block[3] = uint8_t((block.size() - 4) >> 24);
          Bytes out(size + 16, 0xEE);
          z.Decompress(block.data(), out.data(), uint32_t(size + 16), 0);
          EXPECT_EQ(z.GetDecompressedSize(), size);
          EXPECT_TRUE(std::equal(src.begin(), src.end(), out.begin()));
          EXPECT_EQ(std::count(out.begin() + size, out.end(), 0xEE), 16);
        }
        if (size != 65536 || random) continue;
        // Damaged copies: a byte changed, or the stream cut short (its length word says so).
        for (int round = 0; round < 150; ++round) {
          Bytes bad = stream;
          if (round % 3 == 0)
            bad.resize(rng() % bad.size());
          else
            bad[rng() % bad.size()] ^= uint8_t(1 + rng() % 255);
          Bytes expected(size);
          uLongf expectedSize = uLongf(size);
          const bool zlibReads = uncompress(expected.data(), &expectedSize, bad.data(), uLong(bad.size())) == Z_OK;
          Bytes block = frame(bad);
          Bytes out(size + 16, 0xEE);
          const int code = thrownCode([&] { z.Decompress(block.data(), out.data(), uint32_t(size), 0); });
          ASSERT_EQ(code == 0, zlibReads) << "round " << round << " code " << code;
          if (code == 0) {
            ASSERT_EQ(z.GetDecompressedSize(), expectedSize);
            ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + expectedSize, out.begin()));
          } else {
            ASSERT_EQ(code, 8);
          }
          ASSERT_EQ(std::count(out.begin() + size, out.end(), 0xEE), 16) << "round " << round;
        }
      }
    }
  }
}

}  // namespace
