// The swap file: sizes, extents (first fit in list order, merging), growth, transfers, and
// paging single blocks out.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "KxGarbage.h"
#include "KxSwap.h"
#include "KxSwapBlock.h"
#include "KxVirtualMemoryTestPool.h"
#include "PkScratchFolder.h"

namespace {

constexpr uint32_t K = 1024;

struct Extent {
  uint64_t begin, end;
  bool operator==(const Extent& o) const { return begin == o.begin && end == o.end; }
};

std::vector<Extent> FreeExtents(const KxSwap& swap) {
  std::vector<Extent> out;
  const KxGarbage* g = swap.GetGarbage();
  for (int i = 0; i < g->GetCount(); ++i) out.push_back({g->GetAt(i).GetBeginPos(), g->GetAt(i).GetEndPos()});
  return out;
}

class SwapFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(folder.empty());
  }
  void TearDown() override {
    swap.Destroy();
  }
  void Make(uint32_t size, uint32_t sector = 512) {
    uint32_t s = size;
    ASSERT_EQ(swap.CreateWithSectorSize(&s, folder.c_str(), sector), 1);
  }
  KxSwapBlock* Written(uint32_t size, uint8_t fill) {
    KxSwapBlock* b = swap.Allocate(size);
    std::vector<uint8_t> data(b->GetSize(), fill);
    EXPECT_EQ(swap.Write(data.data(), b), 1);
    return b;
  }
  pktest::ScratchFolder scratch{"pkswap", std::filesystem::temp_directory_path().string()};
  std::string folder = scratch.Path();
  KxSwap swap;
};

TEST(KxSwapSizeTest, CreationSizeRoundsToSectors) {
  struct Case {
    uint64_t requested;
    uint32_t sector;
    uint64_t expected;
  } cases[] = {
      {0x7FFFFFFF, 512, 0x80000000ull - 1024},  // too large: whole quotient minus one sector
      {1000000, 512, 1000448},
      {1048576, 512, 1048576},
      {1, 4096, 4096},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KxSwap::RoundCreateSize(c.requested, c.sector), c.expected) << c.requested;
  }
}

TEST_F(SwapFile, FileIsPrivateAndLeavesNoName) {
  Make(1 << 20);
  EXPECT_EQ(swap.GetSwapSize(), 1u << 20);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(SwapFile, CreationFailsInAMissingFolder) {
  uint32_t size = 1 << 20;
  EXPECT_EQ(swap.CreateWithSectorSize(&size, (folder + "/missing").c_str(), 512), 0);
  EXPECT_FALSE(swap.IsOpen());
  EXPECT_EQ(swap.Allocate(8192), nullptr);
}

TEST_F(SwapFile, RecordSizesRoundUpToSectors) {
  Make(1 << 20);
  KxSwapBlock* b = swap.Allocate(1000);
  EXPECT_EQ(b->GetSize(), 1024u);
  EXPECT_FALSE(b->IsSwapped());
  EXPECT_FALSE(b->IsOnMemory());
  EXPECT_EQ(swap.GetUsedBlockCount(), 1u);
}

TEST_F(SwapFile, FirstWritesTakeExtentsAndReleasesMergeInListOrder) {
  Make(1 << 20);
  KxSwapBlock* a = Written(64 * K, 1);
  KxSwapBlock* b = Written(64 * K, 2);
  KxSwapBlock* c = Written(64 * K, 3);
  EXPECT_EQ(a->GetBeginPos(), 0u);
  EXPECT_EQ(b->GetBeginPos(), 64u * K);
  EXPECT_EQ(c->GetBeginPos(), 128u * K);
  EXPECT_EQ(c->GetEndPos(), 192u * K);
  EXPECT_EQ(swap.GetUsedTotalSize(), 192u * K);

  swap.Deallocate(b);
  swap.Deallocate(a);
  EXPECT_EQ(FreeExtents(swap), (std::vector<Extent>{{192 * K, 1024 * K}, {0, 128 * K}}));
  EXPECT_EQ(swap.GetUsedTotalSize(), 64u * K);
  EXPECT_EQ(swap.GetUsedBlockCount(), 1u);

  // Releasing the last one joins both neighbours into one extent.
  swap.Deallocate(c);
  EXPECT_EQ(FreeExtents(swap), (std::vector<Extent>{{0, 1024 * K}}));
}

TEST_F(SwapFile, FirstFitFollowsListOrderAndExactFitsLeaveTheList) {
  Make(1 << 20);
  KxSwapBlock* a = Written(64 * K, 1);
  Written(64 * K, 2);
  swap.Deallocate(a);  // list: [128K, 1M), [0, 64K)
  KxSwapBlock* d = Written(64 * K, 4);
  EXPECT_EQ(d->GetBeginPos(), 128u * K);  // the first extent in the list, not the lowest
  KxSwapBlock* big = Written(832 * K, 5);  // exactly the rest of [192K, 1M)
  EXPECT_EQ(big->GetBeginPos(), 192u * K);
  EXPECT_EQ(FreeExtents(swap), (std::vector<Extent>{{0, 64 * K}}));
}

TEST_F(SwapFile, GrowsByWholeStepsAndAnEndExtentGrowsWithTheFile) {
  Make(256 * K);
  Written(192 * K, 1);  // leaves [192K, 256K)
  // 128K does not fit: the file grows by one step and the end extent serves the write.
  KxSwapBlock* b = Written(128 * K, 2);
  EXPECT_EQ(swap.GetSwapSize(), 512u * K);
  EXPECT_EQ(b->GetBeginPos(), 192u * K);
  EXPECT_EQ(FreeExtents(swap), (std::vector<Extent>{{320 * K, 512 * K}}));
  // A block larger than a step grows the file by the smallest whole number of steps.
  KxSwapBlock* c = Written(600 * K, 3);
  EXPECT_EQ(swap.GetSwapSize(), 512u * K + 768u * K);
  EXPECT_EQ(c->GetBeginPos(), 320u * K);
}

TEST_F(SwapFile, ContentReadsBackAndAnUnwrittenBlockReadsNothing) {
  Make(1 << 20);
  KxSwapBlock* a = Written(8 * K, 0x5A);
  std::vector<uint8_t> back(8 * K, 0);
  ASSERT_EQ(swap.Read(back.data(), a), 1);
  EXPECT_EQ(back, std::vector<uint8_t>(8 * K, 0x5A));

  // A second write goes to the same place.
  const uint64_t begin = a->GetBeginPos();
  std::vector<uint8_t> again(8 * K, 0x11);
  ASSERT_EQ(swap.Write(again.data(), a), 1);
  EXPECT_EQ(a->GetBeginPos(), begin);
  ASSERT_EQ(swap.Read(back.data(), a), 1);
  EXPECT_EQ(back, again);

  KxSwapBlock* never = swap.Allocate(8 * K);
  std::vector<uint8_t> untouched(8 * K, 0xEE);
  EXPECT_EQ(swap.Read(untouched.data(), never), 0);
  EXPECT_EQ(untouched, std::vector<uint8_t>(8 * K, 0xEE));
}

TEST(KxGarbageTest, EnlargeWithoutAnEndExtentAppendsOne) {
  KxGarbage g;
  g.Create(1000);
  uint64_t pos = 0;
  ASSERT_EQ(g.Request(&pos, 1000), 1);  // exact: the list is empty now
  EXPECT_EQ(g.GetCount(), 0);
  EXPECT_EQ(g.Request(&pos, 1), 0);
  g.Enlarge(500, 1000);
  ASSERT_EQ(g.GetCount(), 1);
  EXPECT_EQ(g.GetAt(0).GetBeginPos(), 1000u);
  EXPECT_EQ(g.GetAt(0).GetSize(), 500u);
  KxGarbage copy(g);
  EXPECT_EQ(copy.GetCount(), 1);
  EXPECT_EQ(copy.GetAt(0).GetEndPos(), 1500u);
}

TEST(KxGarbageTest, ManyExtentsSpanSeveralPages) {
  // Every other 10-byte piece freed: 300 separate extents, more than one page of objects.
  KxGarbage g;
  for (uint64_t i = 0; i < 300; ++i) g.Add(i * 20, i * 20 + 10, 10);
  EXPECT_EQ(g.GetCount(), 300);
  // Filling the holes merges everything into one extent.
  for (uint64_t i = 0; i < 299; ++i) g.Add(i * 20 + 10, i * 20 + 20, 10);
  ASSERT_EQ(g.GetCount(), 1);
  EXPECT_EQ(g.GetAt(0).GetBeginPos(), 0u);
  EXPECT_EQ(g.GetAt(0).GetEndPos(), 5990u);
  EXPECT_EQ(g.GetAt(0).GetSize(), 5990u);
}

TEST(KxSwapBlockTest, PurgeDropsTemporaryBlocksAndKeepsProtectedOnes) {
  KxVirtualMemoryTestPool pool(4 << 20);
  KxSwap* swap = pool->GetSwap();

  KxSwapBlock* temp = pool->Allocate(64 * K);
  temp->SetEditFlag(1);
  temp->SetTemporary(1);
  EXPECT_EQ(temp->Purge(swap, pool.get()), 1);
  EXPECT_FALSE(temp->IsOnMemory());
  EXPECT_FALSE(temp->IsSwapped());  // dropped, never written
  EXPECT_EQ(temp->GetEditFlag(), 0);

  KxSwapBlock* kept = pool->Allocate(64 * K);
  kept->SetEditFlag(1);
  kept->SetAbsoluteProtect(1);
  EXPECT_EQ(kept->Purge(swap, pool.get()), 0);
  EXPECT_TRUE(kept->IsOnMemory());
  EXPECT_TRUE(kept->IsSwapped());  // written all the same
  EXPECT_EQ(kept->GetEditFlag(), 0);

  pool->Free(temp);
  pool->Free(kept);
}

}  // namespace
