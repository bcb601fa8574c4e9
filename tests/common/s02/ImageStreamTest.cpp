// The image stream of tiled images: exact bytes, round trips, older pixel
// forms, and readers fed with damaged and random streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxRect.h"
#include "KxVMChunk.h"
#include "KxVirtualMemoryTestPool.h"
#include "KxZLib.h"
#include "PixelsTestSupport.h"
#include "PkThrownCode.h"
#include "qzw/qzMemory.h"

using namespace pixels_test;

namespace {

constexpr uint32_t kLittle = KxArchive::kLittleEndian;
constexpr uint32_t kBig = KxArchive::kBigEndian;

std::vector<uint8_t> Written(KxVOffscreen& image, int compress, uint32_t order = kLittle) {
  KxArchiveMem ar(KxArchive::kSaving | order, 0);
  KxVOffscreen::Write(ar, &image, compress);
  const uint8_t* p = static_cast<const uint8_t*>(ar.Lock());
  std::vector<uint8_t> bytes(p, p + ar.GetImageEnd());
  ar.Unlock();
  return bytes;
}

// Reads an image from the bytes; the caller owns the result.
ImagePtr ReadBack(const std::vector<uint8_t>& bytes, uint32_t order = kLittle) {
  EnsurePool();
  KxArchiveMem ar;
  QZHANDLE block = qzAlloc(static_cast<uint32_t>(bytes.size() + 1), 0, nullptr);
  if (!bytes.empty()) std::memcpy(qzLock(block), bytes.data(), bytes.size());
  qzUnlock(block);
  ar.Attach(block, static_cast<uint32_t>(bytes.size()));
  ar.SetMode(KxArchive::kLoading | order);
  return ImagePtr(KxVOffscreen::Read(ar));
}

int ReadError(const std::vector<uint8_t>& bytes) {
  return pktest::CodeOf([&] { ReadBack(bytes); });
}

// Little-endian stream building for hand-made streams.
struct StreamBuilder {
  std::vector<uint8_t> bytes;
  std::vector<size_t> open;
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) { U8(v & 0xFF), U8(v >> 8); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void Raw(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
  void Begin() {
    open.push_back(bytes.size());
    U32(0);
  }
  void End() {
    const size_t at = open.back();
    open.pop_back();
    const uint32_t length = static_cast<uint32_t>(bytes.size() - at - 4);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(length >> (8 * i));
  }
  void Header(uint16_t version, int w, int h, int depth, double res, int n, uint8_t form) {
    Begin();
    U16(version);
    U32(w), U32(h), U32(depth);
    F64(res);
    U32(n);
    U8(form);
    End();
  }
};

uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

TEST(ImageStreamTest, EmptyImageIsTheHeaderAlone) {
  ImagePtr image = MakeImage(8, 1000, 700, 600.0);
  StreamBuilder want;
  want.Begin();
  want.Header(0x0100, 1000, 700, 8, 600.0, 0, 0);
  want.End();
  EXPECT_EQ(Written(*image, 1), want.bytes);
  ImagePtr back = ReadBack(want.bytes);
  EXPECT_EQ(back->GetWidth(), 1000);
  EXPECT_EQ(back->GetHeight(), 700);
  EXPECT_EQ(back->GetBitCount(), 8);
  EXPECT_EQ(back->GetResolution(), 600.0);
  EXPECT_TRUE(ExistingBlocks(*back).empty());
}

TEST(ImageStreamTest, ExtentHoldsTheExistingBlocksAndAbsentOnesCostAByte) {
  ImagePtr image = MakeImage(8, 1000, 700, 350.0);
  SetPixel(*image, 1, 2, 200);
  SetPixel(*image, 999, 699, 17);
  const std::vector<uint8_t> bytes = Written(*image, 0);
  // outer length, header section (4 + 27), extent section (4 + 17), blocks.
  size_t at = 4 + 4 + 27;
  ASSERT_EQ(LE32(bytes, at), 17u);
  EXPECT_EQ(LE32(bytes, at + 4), 0u);
  EXPECT_EQ(LE32(bytes, at + 8), 0u);
  EXPECT_EQ(LE32(bytes, at + 12), 1000u);
  EXPECT_EQ(LE32(bytes, at + 16), 700u);
  EXPECT_EQ(bytes[at + 20], 0);  // not compressed
  EXPECT_EQ(LE32(bytes, 4 + 4 + 2 + 12 + 8), 12u);  // n
  at += 4 + 17;
  const uint32_t blocksLength = LE32(bytes, at);
  at += 4;
  EXPECT_EQ(blocksLength, 10 + 2 * (1 + 4 + 65536u));
  int present = 0;
  for (int i = 0; i < 12; ++i) {
    if (bytes[at++] == 0) continue;
    ++present;
    EXPECT_TRUE(i == 0 || i == 11) << i;
    EXPECT_EQ(LE32(bytes, at), 65536u);
    at += 4 + 65536;
  }
  EXPECT_EQ(present, 2);
  EXPECT_EQ(at, bytes.size());
}

class RoundTripTest : public ::testing::TestWithParam<int> {};

TEST_P(RoundTripTest, EveryDepthReadsBackByteForByte) {
  const int depth = GetParam();
  for (uint32_t order : {kLittle, kBig}) {
    for (int compress : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "order " << order << " compress " << compress);
      ImagePtr image = MakeImage(depth, 600, 300, 72.5);
      Rng rng(static_cast<uint32_t>(depth * 10 + compress));
      for (int i = 0; i < 400; ++i)
        SetPixel32(*image, 300 + rng.Below(300), rng.Below(300), rng.Next());
      SetPixel32(*image, 3, 4, 0xFF000000);  // block 0; block 3 stays absent
      ImagePtr back = ReadBack(Written(*image, compress, order), order);
      EXPECT_EQ(back->GetBitCount(), depth);
      EXPECT_EQ(back->GetResolution(), 72.5);
      EXPECT_EQ(ExistingBlocks(*back), ExistingBlocks(*image));
      for (int index : ExistingBlocks(*image)) {
        const int x = (index % 3) * 256, y = (index / 3) * 256;
        EXPECT_EQ(BlockBytes(*back, x, y), BlockBytes(*image, x, y)) << index;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, RoundTripTest, ::testing::Values(1, 2, 8, 16, 24, 32));

TEST(ImageStreamTest, WriteKeepsAnEnclosingLock) {
  ImagePtr image = MakeImage(8, 600, 300);
  SetPixel(*image, 400, 10, 5);
  SetPixel(*image, 10, 10, 6);
  KxVOffscreenAutoLock outer(image.get(), 10, 10, 0);
  Written(*image, 1);
  EXPECT_EQ(image->GetLockCount(), 1);
  EXPECT_EQ(image->GetCursorPosX(), 10);
  EXPECT_EQ(image->Get8BitColor(), 6);
}

// A stream of one block at (0, 0) with the given block data.
std::vector<uint8_t> OneBlockStream(int depth, uint8_t form, const std::vector<uint8_t>& data,
                                    uint16_t version = 0x0100) {
  StreamBuilder s;
  s.Begin();
  s.Header(version, 10, 10, depth, 0.0, 1, form);
  s.Begin();
  s.U32(0), s.U32(0), s.U32(10), s.U32(10), s.U8(0);
  s.End();
  s.Begin();
  s.U8(1);
  s.U32(static_cast<uint32_t>(data.size()));
  s.Raw(data);
  s.End();
  s.End();
  return s.bytes;
}

TEST(ImageStreamTest, OlderPixelFormsAreReversed) {
  std::vector<uint8_t> data32(262144, 0);
  const uint8_t first[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  std::memcpy(data32.data(), first, 8);
  ImagePtr image = ReadBack(OneBlockStream(32, 1, data32));
  std::vector<uint8_t> block = BlockBytes(*image, 0, 0);
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8),
            (std::vector<uint8_t>{40, 30, 20, 10, 80, 70, 60, 50}));
  // The writer's own form 3 is taken as it is.
  image = ReadBack(OneBlockStream(32, 3, data32));
  block = BlockBytes(*image, 0, 0);
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8),
            std::vector<uint8_t>(first, first + 8));

  std::vector<uint8_t> data24(196608, 0);
  std::memcpy(data24.data(), first, 6);
  data24[768] = 1, data24[770] = 3;  // first pixel of the second row
  image = ReadBack(OneBlockStream(24, 2, data24));
  block = BlockBytes(*image, 0, 0);
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 6),
            (std::vector<uint8_t>{30, 20, 10, 60, 50, 40}));
  EXPECT_EQ(block[768], 3);
  EXPECT_EQ(block[770], 1);
  // Form 2 means reversed only for 24-bit images.
  image = ReadBack(OneBlockStream(32, 2, data32));
  EXPECT_EQ(BlockBytes(*image, 0, 0)[0], 10);
}

// A compressed block whose stream inflates to less than a block reads as its
// bytes followed by zeros, also when the memory the block gets held other
// pixels before (the reader writes blocks whole instead of clearing them).
TEST(ImageStreamTest, ShortBlockStreamReadsZerosPastItsEnd) {
  EnsurePool();
  KxVirtualMemory* pool = kxGetVirtualMemory();
  const uint32_t slot = 256 * 256;
  // Take every free slot of the block's size with blocks of 0xAB, then give
  // back one in a chunk that stays: the next block made gets that memory.
  std::vector<ImagePtr> dirty;
  auto addDirty = [&] {
    ImagePtr im = MakeImage(8, 256, 256);
    im->RectFill(KxRect(0, 0, 256, 256), 0, 0x00545454);  // density 0xAB
    dirty.push_back(std::move(im));
  };
  auto anyFree = [&] {
    for (int i = 0; i < pool->GetChunkCount(slot); ++i)
      if (pool->GetChunk(slot, i)->HasFreeSlot()) return true;
    return false;
  };
  while (anyFree()) addDirty();
  addDirty();
  addDirty();
  dirty.pop_back();

  const std::vector<uint8_t> payload(1000, 0x11);
  KxZLib zlib;
  void* packed = nullptr;
  uint32_t packedBytes = 0;
  zlib.Compress(&packed, const_cast<uint8_t*>(payload.data()), 1000, &packedBytes, 0);
  std::vector<uint8_t> block(static_cast<uint8_t*>(packed), static_cast<uint8_t*>(packed) + packedBytes);
  qzFreePtr(packed);
  StreamBuilder s;
  s.Begin();
  s.Header(0x0100, 10, 10, 8, 0.0, 1, 0);
  s.Begin();
  s.U32(0), s.U32(0), s.U32(10), s.U32(10), s.U8(1);
  s.End();
  s.Begin();
  s.U8(1);
  s.U32(slot);
  s.Raw(block);
  s.End();
  s.End();

  ImagePtr image = ReadBack(s.bytes);
  const std::vector<uint8_t> bytes = BlockBytes(*image, 0, 0);
  ASSERT_EQ(bytes.size(), slot);
  EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 1000, 0x11), 1000);
  EXPECT_EQ(std::count(bytes.begin() + 1000, bytes.end(), 0), static_cast<long>(slot - 1000));
}

TEST(ImageStreamTest, VersionsAndContradictionsAreCheckedErrors) {
  const std::vector<uint8_t> data(65536, 7);
  EXPECT_EQ(ReadError(OneBlockStream(8, 0, data, 0x0105)), 0);
  EXPECT_EQ(ReadError(OneBlockStream(8, 0, data, 0x0200)), 0x2001000C);
  // A depth without an image class, a block size that is not the depth's.
  EXPECT_EQ(ReadError(OneBlockStream(7, 0, data)), 0x2001000B);
  EXPECT_EQ(ReadError(OneBlockStream(16, 0, data)), 0x2001000B);
  EXPECT_EQ(ReadError(OneBlockStream(8, 0, std::vector<uint8_t>(65535, 7))), 0x2001000B);

  auto stream = [](int w, int h, int n, int l, int t, int r, int b) {
    StreamBuilder s;
    s.Begin();
    s.Header(0x0100, w, h, 1, 0.0, n, 0);
    s.Begin();
    s.U32(l), s.U32(t), s.U32(r), s.U32(b), s.U8(0);
    s.End();
    s.Begin();
    for (int i = 0; i < n; ++i) s.U8(0);
    s.End();
    s.End();
    return s.bytes;
  };
  EXPECT_EQ(ReadError(stream(300, 300, 4, 0, 0, 300, 300)), 0);
  EXPECT_EQ(ReadError(stream(300, 300, 5, 0, 0, 300, 300)), 0x2001000B);  // more than the extent holds
  EXPECT_EQ(ReadError(stream(300, 300, 1, 0, 0, 512, 300)), 0x2001000B);  // extent past the image
  EXPECT_EQ(ReadError(stream(300, 300, 1, 256, 0, 256, 300)), 0x2001000B);  // empty extent
  EXPECT_EQ(ReadError(stream(-5, 300, 0, 0, 0, 0, 0)), 0x2001000B);
  EXPECT_EQ(ReadError(stream(1 << 30, 1 << 30, 0, 0, 0, 0, 0)), 0x2001000B);  // absurd size
  EXPECT_EQ(ReadError(stream(300, 300, -1, 0, 0, 300, 300)), 0x2001000B);
}

// A valid stream of several blocks and depths, damaged in many ways: every
// read must either give an image or throw a KxException, never crash, read
// past the data or leak (the sanitizer build checks the last two).
TEST(ImageStreamTest, DamagedAndRandomStreamsFailCleanly) {
  std::vector<std::vector<uint8_t>> seeds;
  for (int depth : {1, 8, 24, 32}) {
    ImagePtr image = MakeImage(depth, 520, 300);
    image->RectFill(KxRect(0, 0, 40, 40), 0, 0xFF204060);
    image->RectFill(KxRect(500, 280, 520, 300), 0, 0x80FFFFFF);
    seeds.push_back(Written(*image, 1));
    if (depth == 8) seeds.push_back(Written(*image, 0));
  }
  Rng rng(20261213);
  int failures = 0, successes = 0;
  auto attempt = [&](const std::vector<uint8_t>& bytes) {
    try {
      ImagePtr image = ReadBack(bytes);
      ++successes;
    } catch (const KxException&) {
      ++failures;
    }
  };
  for (const std::vector<uint8_t>& seed : seeds) {
    // Every truncation near the structure, then a spread of others.
    for (size_t cut = 0; cut < seed.size(); cut += (cut < 120 ? 1 : 1 + seed.size() / 97))
      attempt(std::vector<uint8_t>(seed.begin(), seed.begin() + cut));
    // Random bytes flipped, mostly in the header and section lengths.
    for (int round = 0; round < 150; ++round) {
      std::vector<uint8_t> bytes = seed;
      const int flips = 1 + rng.Below(4);
      for (int f = 0; f < flips; ++f) {
        const size_t at = rng.Below(3) ? rng.Below(std::min<int>(100, bytes.size()))
                                       : rng.Below(static_cast<int>(bytes.size()));
        bytes[at] = static_cast<uint8_t>(rng.Next());
      }
      attempt(bytes);
    }
  }
  // Random streams with a plausible start.
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes(static_cast<size_t>(rng.Below(300)));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng.Next());
    if (bytes.size() > 8 && round % 2) {
      bytes[0] = static_cast<uint8_t>(bytes.size() - 4), bytes[1] = bytes[2] = bytes[3] = 0;
      bytes[4] = 27, bytes[5] = bytes[6] = bytes[7] = 0;
    }
    attempt(bytes);
  }
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes, 0);
}

}  // namespace

namespace {

// An image of many more blocks than a small pool holds pages them to the swap
// file; writing it brings them in one at a time and reads every one back.
TEST(ImageStreamTest, WritesAnImageLargerThanItsPool) {
  KxVirtualMemoryTestPool small(1 << 20);  // sixteen 8-bit blocks
  ImagePtr image(KxVOffscreen::CreateOffscreen(8));
  image->Create(small.get(), 256 * 8, 256 * 5, 300.0);
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    for (int index = 0; index < 40; ++index) {
      image->MoveCursor((index % 8) * 256 + index % 7, (index / 8) * 256 + index % 5);
      image->Set8BitColor(static_cast<uint8_t>(index + 1));
    }
  }
  const std::vector<uint8_t> bytes = Written(*image, 1);
  EXPECT_LE(small->GetUsedPhysicalMemorySize(), 1u << 20);
  ImagePtr back = ReadBack(bytes);
  EXPECT_EQ(ExistingBlocks(*back), ExistingBlocks(*image));
  for (int index = 0; index < 40; ++index) {
    const int x = (index % 8) * 256 + index % 7, y = (index / 8) * 256 + index % 5;
    EXPECT_EQ(Pixel(*back, x, y), static_cast<uint32_t>(index + 1)) << index;
    EXPECT_EQ(Pixel(*back, x + 1, y), 0u) << index;
  }
}

}  // namespace
