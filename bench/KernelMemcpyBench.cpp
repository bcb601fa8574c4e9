// Every compositing kernel against a memcpy of its destination block, to show how close to
// the memory limit each runs. One iteration restores the destination block (256 x 256
// pixels; 128, 64, 32 for the 1/8, 1/16, 1/32 steps, so that sources stay at 1024 a side)
// from a fresh copy, that memcpy being the baseline timed on the thread's CPU clock, and then
// runs the kernel on it. The counter x_memcpy is kernel time / memcpy time over all
// iterations, both measured in the same loop so that load on the machine weighs on both
// alike. Reduced steps read an n x n source cell per destination pixel; magnify uses f = 2.
// Before the timing each kernel's block is checked once against the reference walkers' block
// (the process-wide switch off), byte for byte, and the memcpy's against its source.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "KernelCatalogue.h"
#include "PKKernelSwitch.h"

using namespace PKTOOL;

namespace {

constexpr int kEdge = 256;  // destination pixels a side

int64_t threadNanos() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void KernelVsMemcpy(benchmark::State& state, const PKKernelEntry* k) {
  const int n = k->step >= 2 ? k->step : 1;
  const int f = 2;
  const int edge = n >= 8 ? kEdge * 4 / n : kEdge;
  const int srcEdge = k->step == 0 ? edge / f + 2 : edge * n;
  std::mt19937 rng(11);
  // Line art and tone: runs of empty source bytes between inked ones.
  const int ss = (srcEdge * k->depth + 7) / 8 + 8;
  std::vector<uint8_t> src(size_t(ss) * size_t(srcEdge + 1));
  for (size_t i = 0; i < src.size(); ++i) src[i] = (i / 16) % 3 == 0 ? 0 : uint8_t(rng());
  // Destination: one pixel in 7 covered, the others fresh white.
  const int ds = edge * k->dstBpp, ms = edge;
  std::vector<uint8_t> fresh(size_t(ds) * size_t(edge), 255), dst(fresh.size());
  if (k->dstBpp > 1)
    for (size_t p = 0; p < fresh.size() / size_t(k->dstBpp); ++p)
      fresh[p * size_t(k->dstBpp) + (k->dstBpp == 4 ? 3 : 0)] = p % 7 == 0 ? 255 : 0;
  std::vector<uint8_t> mask(size_t(ms) * size_t(edge));
  for (auto& m : mask) m = uint8_t(rng() % 3);

  PKKernelRun r{};
  r.rc = k->step == 0 ? RECT{0, 0, edge, edge} : RECT{0, 0, edge * n, edge * n};
  r.dst = dst.data();
  r.mask = mask.data();
  r.src = src.data();
  r.ds = ds; r.ms = ms; r.ss = ss;
  r.c1 = 0xFF202020u;
  r.c2 = 0xFF808080u;
  r.f = f;
  r.extra = k->extra ? 128 : 0;

  // The specialised kernel's block against the reference walkers' block on the same input.
  std::memcpy(dst.data(), fresh.data(), dst.size());
  k->call(r);
  const std::vector<uint8_t> fast = dst;
  std::memcpy(dst.data(), fresh.data(), dst.size());
  PKSetSpecialisedKernels(false);
  k->call(r);
  PKSetSpecialisedKernels(true);
  if (fast != dst) return state.SkipWithError("the kernel's block differs from the reference walkers'");
  std::memcpy(dst.data(), fresh.data(), dst.size());
  if (dst != fresh) return state.SkipWithError("the memcpy's block differs from its source");

  int64_t copyNs = 0, kernelNs = 0;
  for (auto _ : state) {
    const int64_t t0 = threadNanos();
    std::memcpy(dst.data(), fresh.data(), dst.size());
    benchmark::ClobberMemory();
    const int64_t t1 = threadNanos();
    k->call(r);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    kernelNs += threadNanos() - t1;
    copyNs += t1 - t0;
  }
  state.counters["x_memcpy"] = copyNs > 0 ? double(kernelNs) / double(copyNs) : 0.0;
}

// Registers one benchmark per kernel of the table.
const bool kRegistered = [] {
  for (const PKKernelEntry& k : PKKernelCatalogue())
    benchmark::RegisterBenchmark((std::string("Memcpy/") + k.name).c_str(), KernelVsMemcpy, &k);
  return true;
}();

}  // namespace
