// The memory pool: budgets, swap-file creation and clean-up, chunk slots, paging blocks
// out to make room and bringing them back.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "PkThrownCode.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxSwap.h"
#include "KxSwapBlock.h"
#include "KxVMChunk.h"
#include "KxVirtualMemoryTestPool.h"
#include "qzw/qzSpare.h"

namespace {

constexpr uint32_t K = 1024;
constexpr uint32_t kBlock24 = 192 * K;

using pktest::CodeOf;

void Fill(KxVirtualMemory* pool, KxSwapBlock* block, uint8_t value) {
  void* p = pool->Lock(block, 1, nullptr);
  ASSERT_NE(p, nullptr);
  std::memset(p, value, block->GetSize());
  pool->Unlock(block);
}

TEST(KxVirtualMemoryBudgetTest, MemorySettingsGiveTheirBudgets) {
  constexpr uint64_t GB = 1ull << 30;
  struct Case {
    uint64_t total, available;
    int mode, percentage;
    uint64_t expected;
  } cases[] = {
      {GB, GB / 4, 0, 0, GB / 2},              // half the total
      {8 * GB, GB, 0, 0, 0x7FFFFFFF},          // capped
      {GB, GB, 1, 10, GB / 100 * 20},          // at least 20 %
      {GB, GB, 1, 95, GB / 100 * 80},          // at most 80 %
      {GB, GB, 1, 50, GB / 100 * 50},
      {GB, GB, 2, 50, 0},                      // unknown mode
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kxComputeAllocateMemorySize(c.total, c.available, c.mode, c.percentage), c.expected)
        << c.mode << " " << c.percentage;
  }
  EXPECT_GT(kxGetAllocateMemorySize(0, 0), 0u);
  EXPECT_LE(kxGetAllocateMemorySize(0, 0), 0x7FFFFFFFu);
}

TEST(KxVirtualMemoryCreateTest, RemovesOnlyItsOwnLeftOverSwapFiles) {
  KxVirtualMemoryTestPool scratch(1 << 20);
  const std::filesystem::path dir = scratch.folder();
  for (const char* name : {"SWPa1B2c3.tmp", "SWPZZZZZZ.tmp", "SWP1A2B.tmp", "oldSWP.dat", "swp1.tmp", "SWPa1B2c3.tmpx"}) {
    std::ofstream(dir / name) << "x";
  }
  std::filesystem::create_directory(dir / "SWPdir000.tmp");
  std::filesystem::create_symlink(dir / "oldSWP.dat", dir / "SWPlink00.tmp");

  KxVirtualMemory pool;
  pool.Create(1 << 20, dir.c_str());
  for (const char* gone : {"SWPa1B2c3.tmp", "SWPZZZZZZ.tmp"}) EXPECT_FALSE(std::filesystem::exists(dir / gone)) << gone;
  for (const char* kept : {"SWP1A2B.tmp", "oldSWP.dat", "swp1.tmp", "SWPa1B2c3.tmpx", "SWPdir000.tmp", "SWPlink00.tmp"}) {
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir / kept))) << kept;
  }
}

TEST(KxVirtualMemoryCreateTest, FailuresThrowTheSwapFileCodes) {
  KxVirtualMemoryTestPool scratch(1 << 20);
  KxVirtualMemory missing;
  // No unique name can be made in a folder that is not there.
  EXPECT_EQ(CodeOf([&] { missing.Create(1 << 20, (scratch.folder() + "/none").c_str()); }),
            KxVirtualMemory::kErrorSwapName);
  EXPECT_EQ(missing.GetPhysicalMemorySize(), 0u);
  // After a failure a later creation may succeed.
  missing.Create(1 << 20, scratch.folder().c_str());
  EXPECT_EQ(missing.GetPhysicalMemorySize(), 1u << 20);
  // A pool keeps its one swap file.
  EXPECT_EQ(CodeOf([&] { missing.Create(1 << 20, scratch.folder().c_str()); }), KxVirtualMemory::kErrorSwapFile);

  if (geteuid() != 0) {  // permissions do not bind the super-user
    const std::string locked = scratch.folder() + "/locked";
    std::filesystem::create_directory(locked);
    chmod(locked.c_str(), 0500);
    KxVirtualMemory unnamed;
    EXPECT_EQ(CodeOf([&] { unnamed.Create(1 << 20, locked.c_str()); }), KxVirtualMemory::kErrorSwapName);
    chmod(locked.c_str(), 0700);
  }
}

TEST(KxVirtualMemoryCreateTest, UnitSizesAreThePageSizeOnceCreated) {
  KxVirtualMemory fresh;
  EXPECT_EQ(fresh.GetMinimumUnitSize(), 0x8000u);
  KxVirtualMemoryTestPool pool(1 << 20);
  EXPECT_EQ(pool->GetMinimumUnitSize(), static_cast<uint32_t>(sysconf(_SC_PAGESIZE)));
}

TEST(KxVirtualMemoryChunkTest, SlotsComeFromChunksAndChunksGoBackWhenEmpty) {
  KxVirtualMemoryTestPool pool(8 << 20);
  std::vector<KxSwapBlock*> blocks;
  for (int i = 0; i < 129; ++i) blocks.push_back(pool->Allocate(8 * K));
  EXPECT_EQ(pool->GetChunkCount(8 * K), 2);
  // A new chunk hands out its highest slot first.
  EXPECT_EQ(blocks[0]->GetMemory().slot, 127);
  EXPECT_EQ(blocks[128]->GetMemory().chunk, pool->GetChunk(8 * K, 1));
  EXPECT_EQ(blocks[128]->GetMemory().slot, 127);

  // Within a chunk the slot freed last is handed out first.
  const int slotA = blocks[5]->GetMemory().slot;
  const int slotB = blocks[9]->GetMemory().slot;
  pool->Free(blocks[5]);
  pool->Free(blocks[9]);
  blocks[5] = pool->Allocate(8 * K);
  EXPECT_EQ(blocks[5]->GetMemory().slot, slotB);
  blocks[9] = pool->Allocate(8 * K);
  EXPECT_EQ(blocks[9]->GetMemory().slot, slotA);

  // Emptying the first chunk returns it; the second moves up.
  KxVMChunk* second = pool->GetChunk(8 * K, 1);
  for (int i = 0; i < 128; ++i) pool->Free(blocks[static_cast<size_t>(i)]);
  EXPECT_EQ(pool->GetChunkCount(8 * K), 1);
  EXPECT_EQ(pool->GetChunk(8 * K, 0), second);
  pool->Free(blocks[128]);
  EXPECT_EQ(pool->GetChunkCount(8 * K), 0);
  EXPECT_EQ(pool->GetUsedBlockCount(), 0u);
  EXPECT_EQ(pool->GetUsedPhysicalMemorySize(), 0u);
}

// A pool lets the utility library keep the chunks it empties, up to its budget, so that
// the next chunk reuses their memory.
TEST(KxVirtualMemoryChunkTest, EmptiedChunksAreKeptForTheNextUpToTheBudget) {
  const size_t before = qzGetSpareLimit();
  qzSetSpareLimit(0);
  {
    KxVirtualMemoryTestPool pool(8 << 20);
    EXPECT_GE(qzGetSpareLimit(), size_t{pool->GetPhysicalMemorySize()});
    std::vector<KxSwapBlock*> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(pool->Allocate(256 * K));
    ASSERT_EQ(pool->GetChunkCount(256 * K), 1);
    for (KxSwapBlock* b : blocks) pool->Free(b);
    EXPECT_EQ(pool->GetChunkCount(256 * K), 0);
    EXPECT_GE(qzGetSpareBytes(), size_t{KxVMChunk::kChunkBytes});
    const size_t kept = qzGetSpareBytes();
    KxSwapBlock* again = pool->Allocate(256 * K);
    EXPECT_EQ(qzGetSpareBytes(), kept - KxVMChunk::kChunkBytes);
    pool->Free(again);
  }
  qzSetSpareLimit(before);
}

TEST(KxVirtualMemoryChunkTest, OtherSizesGetABlockOfTheirOwn) {
  KxVirtualMemoryTestPool pool(8 << 20);
  KxSwapBlock* b = pool->Allocate(kBlock24);
  EXPECT_EQ(b->GetMemory().chunk, nullptr);
  EXPECT_NE(b->GetMemory().ownBlock, nullptr);
  EXPECT_EQ(pool->GetUsedPhysicalMemorySize(), kBlock24);
  pool->Free(b);
}

TEST(KxVirtualMemoryPagingTest, TwoBlockBudgetPagesTheOlderOneOut) {
  KxVirtualMemoryTestPool pool(2 * kBlock24);
  ASSERT_EQ(pool->GetPhysicalMemorySize(), 2 * kBlock24);
  KxSwapBlock* a = pool->Allocate(kBlock24);
  KxSwapBlock* b = pool->Allocate(kBlock24);
  Fill(pool.get(), a, 0xA1);
  Fill(pool.get(), b, 0xB2);
  KxSwapBlock* c = pool->Allocate(kBlock24);
  EXPECT_FALSE(a->IsOnMemory());
  EXPECT_TRUE(a->IsSwapped());
  EXPECT_TRUE(b->IsOnMemory());
  EXPECT_EQ(pool->GetUsedPhysicalMemorySize(), 2 * kBlock24);

  // The paged-out block comes back with its content (b, now the oldest, leaves).
  int loaded = 0;
  auto* p = static_cast<uint8_t*>(pool->Lock(a, 0, &loaded));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(p[0], 0xA1);
  EXPECT_EQ(p[kBlock24 - 1], 0xA1);
  EXPECT_FALSE(b->IsOnMemory());
  // Locking a resident block leaves the loaded flag alone.
  loaded = 0;
  pool->Lock(a, 0, &loaded);
  EXPECT_EQ(loaded, 0);
  pool->Unlock(a);

  // With both resident blocks locked no room can be made: Allocate throws 8 ...
  pool->Lock(c, 1, nullptr);
  pool->Lock(a, 0, nullptr);
  EXPECT_EQ(CodeOf([&] { pool->Allocate(kBlock24); }), 8);
  EXPECT_EQ(pool->GetUsedBlockCount(), 3u);
  // ... while Lock brings the paged-out block in over the budget.
  p = static_cast<uint8_t*>(pool->Lock(b, 0, nullptr));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[100], 0xB2);
  EXPECT_EQ(pool->GetUsedPhysicalMemorySize(), 3 * kBlock24);
  EXPECT_EQ(pool->GetFreePhysicalMemorySize(), 0u);
  // Once the locks are gone the next allocation pages out until the budget holds again.
  for (KxSwapBlock* x : {a, b, c}) pool->Unlock(x);
  KxSwapBlock* d = pool->Allocate(kBlock24);
  EXPECT_EQ(pool->GetUsedPhysicalMemorySize(), 2 * kBlock24);
  for (KxSwapBlock* x : {a, b, c, d}) pool->Free(x);
  EXPECT_EQ(pool->GetUsedPhysicalMemorySize(), 0u);
  EXPECT_EQ(pool->GetUsedDiskSize(), 0u);
}

TEST(KxVirtualMemoryPagingTest, ALockedBlockKeepsItsWholeChunkResident) {
  KxVirtualMemoryTestPool pool(4 << 20);
  KxSwapBlock* a = pool->Allocate(64 * K);
  KxSwapBlock* b = pool->Allocate(64 * K);
  ASSERT_EQ(a->GetMemory().chunk, b->GetMemory().chunk);
  pool->Lock(b, 1, nullptr);
  EXPECT_EQ(pool->GetCache().Request(pool->GetSwap(), 8 << 20), 0);
  EXPECT_TRUE(a->IsOnMemory());
  EXPECT_TRUE(b->IsOnMemory());
  pool->Unlock(b);
  EXPECT_EQ(pool->GetCache().Request(pool->GetSwap(), 4 << 20), 1);
  EXPECT_FALSE(a->IsOnMemory());
  EXPECT_FALSE(b->IsOnMemory());
  pool->Free(a);
  pool->Free(b);
}

TEST(KxVirtualMemoryPagingTest, TheFirstPassTakesOnlyTemporaryBlocks) {
  KxVirtualMemoryTestPool pool(3 * kBlock24);
  KxSwapBlock* keep = pool->Allocate(kBlock24);
  KxSwapBlock* temp = pool->Allocate(kBlock24);
  temp->SetTemporary(1);
  // Room for one block: the older non-temporary block stays, the temporary one goes.
  KxSwapBlock* third = pool->Allocate(kBlock24);
  KxSwapBlock* fourth = pool->Allocate(kBlock24);
  EXPECT_TRUE(keep->IsOnMemory());
  EXPECT_FALSE(temp->IsOnMemory());
  EXPECT_FALSE(temp->IsSwapped());

  // A chunk shared by a temporary and a non-temporary block is skipped in the first pass,
  // so the second pass takes the oldest block, which is `keep`.
  KxVirtualMemoryTestPool chunked(1 << 20);
  KxSwapBlock* x = chunked->Allocate(64 * K);
  KxSwapBlock* y = chunked->Allocate(64 * K);
  x->SetTemporary(1);
  KxSwapBlock* own = chunked->Allocate(kBlock24);
  own->SetTemporary(0);
  ASSERT_EQ(chunked->GetCache().Request(chunked->GetSwap(), chunked->GetFreePhysicalMemorySize() + 64 * K), 1);
  EXPECT_FALSE(x->IsOnMemory());  // the whole chunk went, oldest first
  EXPECT_FALSE(y->IsOnMemory());
  EXPECT_TRUE(own->IsOnMemory());
  for (KxSwapBlock* b : {x, y, own}) chunked->Free(b);
  for (KxSwapBlock* b : {keep, temp, third, fourth}) pool->Free(b);
}

TEST(KxVirtualMemoryPagingTest, OnlyLockedOrProtectedBlocksLeaveNoRoom) {
  KxVirtualMemoryTestPool pool(2 * kBlock24);
  KxSwapBlock* a = pool->Allocate(kBlock24);
  KxSwapBlock* b = pool->Allocate(kBlock24);
  pool->Lock(a, 0, nullptr);
  b->SetAbsoluteProtect(1);
  EXPECT_EQ(pool->GetCache().Request(pool->GetSwap(), kBlock24), 0);
  EXPECT_EQ(pool->Purge(a), 0);  // locked
  EXPECT_EQ(pool->Purge(b), 0);  // protected: stays
  EXPECT_TRUE(b->IsOnMemory());
  pool->Unlock(a);
  EXPECT_EQ(pool->Purge(a), 1);
  EXPECT_EQ(pool->Purge(nullptr), 1);
  pool->Free(a);
  pool->Free(b);
}

TEST(KxVirtualMemoryPagingTest, AFailedReadGivesNullAndChangesNothing) {
  KxVirtualMemoryTestPool pool(4 << 20);
  KxSwapBlock* a = pool->Allocate(64 * K);
  Fill(pool.get(), a, 7);
  ASSERT_EQ(pool->Purge(a), 1);
  const uint32_t used = pool->GetUsedPhysicalMemorySize();
  // An extent far past the end of the file cannot be read.
  const uint64_t begin = a->GetBeginPos();
  const uint64_t end = a->GetEndPos();
  a->SetExtent(1ull << 40, (1ull << 40) + a->GetSize());
  int loaded = 0;
  EXPECT_EQ(pool->Lock(a, 1, &loaded), nullptr);
  EXPECT_EQ(pool->GetLastLockError(), KxVirtualMemory::kErrorSwapFile);
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(a->IsOnMemory());
  EXPECT_EQ(a->GetEditFlag(), 0);
  EXPECT_EQ(pool->GetUsedPhysicalMemorySize(), used);
  EXPECT_EQ(pool->GetChunkCount(64 * K), 0);
  a->SetExtent(begin, end);
  pool->Free(a);
}

TEST(KxVirtualMemoryPagingTest, AFailedWriteKeepsTheBlockResidentAndEdited) {
  KxVirtualMemoryTestPool pool(2 * kBlock24);
  KxSwapBlock* blocks[4];
  for (int i = 0; i < 4; ++i) {
    blocks[i] = pool->Allocate(kBlock24);
    Fill(pool.get(), blocks[i], static_cast<uint8_t>(i + 1));
  }
  // The first two were written out and fill the file; the file may not grow now.
  ASSERT_EQ(pool->GetSwapFileSize(), 2u * kBlock24);
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 2 * kBlock24;
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_EQ(CodeOf([&] { pool->Allocate(kBlock24); }), 8);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_TRUE(blocks[2]->IsOnMemory());
  EXPECT_EQ(blocks[2]->GetEditFlag(), 1);
  EXPECT_EQ(pool->GetUsedBlockCount(), 4u);

  // With room on the volume again the same request pages it out.
  KxSwapBlock* e = pool->Allocate(kBlock24);
  EXPECT_FALSE(blocks[2]->IsOnMemory());
  auto* p = static_cast<uint8_t*>(pool->Lock(blocks[2], 0, nullptr));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[kBlock24 / 2], 3);
  pool->Unlock(blocks[2]);
  for (KxSwapBlock* b : blocks) pool->Free(b);
  pool->Free(e);
}

TEST(KxVirtualMemoryTest, ProcessWidePoolIsCreatedOnce) {
  KxVirtualMemory* pool = kxGetVirtualMemory();
  ASSERT_NE(pool, nullptr);
  if (pool->GetPhysicalMemorySize() != 0) GTEST_SKIP() << "needs a process whose pool is not made yet";

  KxVirtualMemoryTestPool scratch(1 << 20);
  KxFilePath missing((scratch.folder() + "/none").c_str());
  _CREATEVMPARAM param{16, &missing, 1, 20};
  EXPECT_EQ(CodeOf([&] { kxCreateVirtualMemory(&param); }), KxVirtualMemory::kErrorSwapName);
  EXPECT_EQ(pool->GetPhysicalMemorySize(), 0u);

  // A failed creation is tried again by the next call.
  KxFilePath folder(scratch.folder().c_str());
  param.pSwapFolder = &folder;
  kxCreateVirtualMemory(&param);
  const uint32_t budget = pool->GetPhysicalMemorySize();
  EXPECT_GT(budget, 0u);
  EXPECT_LE(budget, static_cast<uint32_t>(kxGetAllocateMemorySize(1, 20)));
  EXPECT_TRUE(std::filesystem::is_empty(scratch.folder()));  // the swap file has no name
  // Emptied chunks stay with the process up to the budget.
  EXPECT_GE(qzGetSpareLimit(), size_t{budget});

  _CREATEVMPARAM other{16, nullptr, 0, 0};
  kxCreateVirtualMemory(&other);
  EXPECT_EQ(pool->GetPhysicalMemorySize(), budget);
  EXPECT_EQ(pool, kxGetVirtualMemory());
}

}  // namespace
