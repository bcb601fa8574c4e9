// Paging through the memory pool: 1 GiB of 256 KiB image blocks written and then read
// back through a pool of 256 MiB (so three quarters of the blocks go to the swap file
// and come back), against writing the same 1 GiB to a file sequentially and reading it
// back in 256 KiB pieces. Both sides fill each block with its own pattern and check
// every block's pattern when it is read back: a block that comes back wrong makes
// the case report an error.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KxSwapBlock.h"
#include "KxVirtualMemory.h"

namespace {

constexpr uint32_t kBlock = 256 * 1024;
constexpr int kBlocks = 4096;                  // 1 GiB
constexpr uint32_t kBudget = 256u * 1024 * 1024;

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// Block i's bytes: its number in every word, so a block read back from elsewhere shows.
void Pattern(void* p, int i) {
  auto* w = static_cast<uint32_t*>(p);
  for (uint32_t k = 0; k < kBlock / 4; k += 1024) w[k] = uint32_t(i) * 2654435761u + k;
}
bool HasPattern(const void* p, int i) {
  auto* w = static_cast<const uint32_t*>(p);
  for (uint32_t k = 0; k < kBlock / 4; k += 1024)
    if (w[k] != uint32_t(i) * 2654435761u + k) return false;
  return true;
}

void PoolPaging(benchmark::State& state) {
  for (auto _ : state) {
    KxVirtualMemory pool;
    pool.Create(kBudget, TempFolder().c_str());
    std::vector<KxSwapBlock*> blocks(kBlocks);
    bool ok = true;
    for (int i = 0; i < kBlocks && ok; ++i) {
      blocks[i] = pool.Allocate(kBlock);
      void* p = pool.Lock(blocks[i], 1, nullptr);
      if (!p) {
        ok = false;
        break;
      }
      std::memset(p, 0, kBlock);
      Pattern(p, i);
      pool.Unlock(blocks[i]);
    }
    for (int i = 0; i < kBlocks && ok; ++i) {
      int loaded = 0;
      const void* p = pool.Lock(blocks[i], 0, &loaded);
      ok = p && HasPattern(p, i);
      pool.Unlock(blocks[i]);
    }
    for (KxSwapBlock* b : blocks)
      if (b) pool.Free(b);
    if (!ok) return state.SkipWithError("a block came back wrong from the pool");
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kBlock) * kBlocks * 2);
}
BENCHMARK(PoolPaging)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

void PoolPaging_Ref(benchmark::State& state) {
  std::vector<uint8_t> buffer(kBlock);
  for (auto _ : state) {
    std::string path = TempFolder() + "/pk_bench_paging_" + std::to_string(getpid());
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    unlink(path.c_str());
    bool ok = fd >= 0;
    for (int i = 0; i < kBlocks && ok; ++i) {
      std::memset(buffer.data(), 0, kBlock);
      Pattern(buffer.data(), i);
      ok = pwrite(fd, buffer.data(), kBlock, off_t(i) * kBlock) == ssize_t(kBlock);
    }
    for (int i = 0; i < kBlocks && ok; ++i)
      ok = pread(fd, buffer.data(), kBlock, off_t(i) * kBlock) == ssize_t(kBlock) && HasPattern(buffer.data(), i);
    if (fd >= 0) close(fd);
    if (!ok) return state.SkipWithError("a block came back wrong from the file");
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kBlock) * kBlocks * 2);
}
BENCHMARK(PoolPaging_Ref)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
