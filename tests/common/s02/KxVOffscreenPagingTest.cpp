// Tiled images in a pool far smaller than their blocks: content survives paging out and back
// at every depth, dropped temporary blocks come back cleared, and blocks that cannot be
// brought in throw instead of leaving a null address to write through.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PkImage.h"
#include "PkThrownCode.h"
#include "KxException.h"
#include "KxSwapBlock.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemoryTestPool.h"

namespace {

using Image = PkImagePtr;

Image MakeImage(KxVirtualMemory* pool, int depth, int width, int height) {
  Image image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(pool, width, height, 600.0);
  return image;
}

using pktest::CodeOf;

uint32_t Hash(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ (h >> 12);
}

class Paging : public ::testing::TestWithParam<int> {};

TEST_P(Paging, EveryBlockReadsBackAfterBeingPagedOut) {
  const int depth = GetParam();
  // Room for six of the image's 32 blocks.
  KxVirtualMemoryTestPool pool(6 * 256 * 32 * depth);
  const int width = 2048, height = 1024;
  Image image = MakeImage(pool.get(), depth, width, height);
  std::vector<uint32_t> expected;
  {
    // Rows are written left to right with the stepping cursor, so every block is entered
    // many times and the pool must page blocks out while the image is being written.
    KxVOffscreenAutoLock lock(image.get(), 1);
    for (int y = 0; y < height; y += 37) {
      image->MoveCursor(0, y);
      for (int x = 0; x < width; ++x) {
        if (x % 11 == y % 11) {
          image->SetColor(image->MakeNativeColor(Hash(x, y)));
          expected.push_back(image->GetColor());
        }
        image->NextCursorX();
      }
    }
  }
  EXPECT_GT(pool->GetUsedDiskSize(), 0u);
  EXPECT_LE(pool->GetUsedPhysicalMemorySize(), pool->GetPhysicalMemorySize());
  EXPECT_EQ(pool->GetUsedBlockCount(), 32u);

  size_t i = 0;
  KxVOffscreenAutoLock lock(image.get(), 0);
  for (int y = 0; y < height; y += 37) {
    for (int x = 0; x < width; ++x) {
      if (x % 11 != y % 11) continue;
      image->MoveCursor(x, y);
      ASSERT_EQ(image->GetColor(), expected[i]) << "depth " << depth << " at " << x << "," << y;
      ++i;
    }
  }
  EXPECT_EQ(i, expected.size());
}

INSTANTIATE_TEST_SUITE_P(AllDepths, Paging, ::testing::Values(1, 2, 8, 16, 24, 32));

TEST(KxVOffscreenPagingTest, DroppedTemporaryBlocksComeBackCleared) {
  KxVirtualMemoryTestPool pool(1 << 20);  // 16 blocks of 8 bits
  Image image = MakeImage(pool.get(), 8, 2048, 1024);
  image->AllowBreak(1);
  image->SetClearColor(static_cast<uint8_t>(0));
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    for (int by = 0; by < 4; ++by) {
      for (int bx = 0; bx < 8; ++bx) {
        for (int x = 0; x < 256; ++x) {
          image->MoveCursor(bx * 256 + x, by * 256);
          image->Set8BitColor(200);
        }
      }
    }
  }
  EXPECT_EQ(pool->GetUsedDiskSize(), 0u);  // temporary blocks are never written
  int dropped = 0;
  KxVOffscreenAutoLock lock(image.get(), 0);
  for (int index = 0; index < 32; ++index) {
    const bool wasResident = image->IsBlockOnMemory(index);
    const int x0 = (index % 8) * 256, y0 = (index / 8) * 256;
    image->MoveCursor(x0 + 17, y0);
    const uint8_t top = image->Get8BitColor();
    if (wasResident) {
      EXPECT_EQ(top, 200);
    } else {
      ++dropped;
      // Memory that held another block's pixels is cleared, never shown.
      EXPECT_EQ(top, 0) << index;
      EXPECT_EQ(image->CheckAreaType(index), KxVOffscreen::AREA_EXIST);
    }
  }
  EXPECT_GT(dropped, 0);
}

TEST(KxVOffscreenPagingTest, ABlockThatCannotBeReadBackThrows) {
  KxVirtualMemoryTestPool pool(4 << 20);
  Image image = MakeImage(pool.get(), 8, 512, 256);
  {
    KxVOffscreenAutoLock lock(image.get(), 5, 5, 1);
    image->Set8BitColor(40);
    image->MoveCursor(300, 5);
    image->Set8BitColor(41);
  }
  image->UnloadAllBlock();
  KxSwapBlock* record = image->GetBlock(1)->GetSwapBlock();
  ASSERT_TRUE(record->IsSwapped());
  const uint64_t begin = record->GetBeginPos(), end = record->GetEndPos();
  record->SetExtent(1ull << 40, (1ull << 40) + record->GetSize());

  EXPECT_EQ(CodeOf([&] { KxVOffscreenAutoLock lock(image.get(), 300, 5, 1); }), KxVirtualMemory::kErrorSwapFile);
  EXPECT_EQ(image->GetLockCount(), 0);
  EXPECT_EQ(image->GetWriteFlag(), 0);

  // Inside an enclosing lock the failing inner lock gives the outer cursor back.
  image->Lock(5, 5, 0);
  EXPECT_EQ(CodeOf([&] { KxVOffscreenAutoLock lock(image.get(), 300, 5, 1); }), KxVirtualMemory::kErrorSwapFile);
  EXPECT_EQ(image->GetLockCount(), 1);
  EXPECT_EQ(image->Get8BitColor(), 40);
  EXPECT_EQ(CodeOf([&] { image->MoveCursor(301, 5); }), KxVirtualMemory::kErrorSwapFile);
  EXPECT_EQ(image->GetCurrentAddress(), nullptr);
  image->Set8BitColor(99);  // no address: nothing is written anywhere
  image->Unlock();
  EXPECT_EQ(record->IsLocked(), 0);

  record->SetExtent(begin, end);
  KxVOffscreenAutoLock lock(image.get(), 300, 5, 0);
  EXPECT_EQ(image->Get8BitColor(), 41);
}

TEST(KxVOffscreenPagingTest, NoRoomForANewBlockThrowsAndReleasesTheLock) {
  KxVirtualMemoryTestPool pool(192 * 1024);  // one 24-bit block
  Image holder = MakeImage(pool.get(), 24, 256, 256);
  Image other = MakeImage(pool.get(), 24, 256, 256);
  KxVOffscreenAutoLock held(holder.get(), 0, 0, 1);
  ASSERT_NE(holder->GetCurrentAddress(), nullptr);
  EXPECT_EQ(CodeOf([&] { KxVOffscreenAutoLock lock(other.get(), 0, 0, 1); }), 8);
  EXPECT_EQ(other->GetLockCount(), 0);
  EXPECT_EQ(other->GetBlockExist(0), 0);
  held.Unlock();
  KxVOffscreenAutoLock lock(other.get(), 0, 0, 1);
  EXPECT_NE(other->GetCurrentAddress(), nullptr);
  EXPECT_EQ(holder->IsBlockOnMemory(0), 0);  // paged out to make room
}

}  // namespace
