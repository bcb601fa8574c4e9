// KxZLib against direct zlib calls at the same level, on 256 KiB image-like
// blocks (a tiled image block of 256 x 256 pixels at 32 bits). Each case "X"
// has its reference "X_Ref"; scripts/bench.sh prints the ratios. Before the timing,
// each level's KxZLib block is inflated back to the source, and its size must be
// zlib's compress2 size plus at most 16 bytes of framing.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "KxZLib.h"
#include "qzw/qzMemory.h"

namespace {

constexpr uint32_t kBlock = 256 * 1024;

// Smooth gradients, flat paper and a little noise, like a scanned page.
const std::vector<uint8_t>& imageBlock() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> b(kBlock);
    std::mt19937 rng(7);
    for (uint32_t i = 0; i < kBlock; ++i) {
      uint32_t x = (i / 4) % 256, y = (i / 4) / 256;
      uint8_t v = (y / 64) % 2 ? 255 : uint8_t((x + y) / 2 + rng() % 5);
      b[i] = (i % 4 == 3) ? 255 : v;
    }
    return b;
  }();
  return data;
}

// KxZLib's block at the level round-trips and is zlib's stream in size (plus framing).
bool SameAsZlib(int level) {
  const auto& src = imageBlock();
  KxZLib z;
  z.SetCompressionLevel(level);
  void* block = nullptr;
  uint32_t written = 0;
  z.Compress(&block, const_cast<uint8_t*>(src.data()), kBlock, &written, 1);
  std::vector<uint8_t> back(kBlock);
  z.Decompress(block, back.data(), kBlock, 1);
  qzFreePtr(block);
  uLongf size = compressBound(kBlock);
  std::vector<Bytef> ref(size);
  compress2(ref.data(), &size, src.data(), kBlock, level);
  return back == src && written >= size && written <= size + 16;
}

void KxZLibCompress(benchmark::State& state) {
  if (!SameAsZlib(int(state.range(0)))) return state.SkipWithError("KxZLib's block differs from zlib's");
  const auto& src = imageBlock();
  KxZLib z;
  z.SetCompressionLevel(int(state.range(0)));
  for (auto _ : state) {
    void* block = nullptr;
    uint32_t written = 0;
    z.Compress(&block, const_cast<uint8_t*>(src.data()), kBlock, &written, 1);
    benchmark::DoNotOptimize(block);
    qzFreePtr(block);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlock);
}

void KxZLibCompress_Ref(benchmark::State& state) {
  const auto& src = imageBlock();
  for (auto _ : state) {
    uLongf size = compressBound(kBlock);
    auto* out = static_cast<Bytef*>(std::malloc(size));
    compress2(out, &size, src.data(), kBlock, int(state.range(0)));
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlock);
}

void KxZLibDecompress(benchmark::State& state) {
  if (!SameAsZlib(int(state.range(0)))) return state.SkipWithError("KxZLib's block differs from zlib's");
  const auto& src = imageBlock();
  KxZLib z;
  z.SetCompressionLevel(int(state.range(0)));
  void* block = nullptr;
  z.Compress(&block, const_cast<uint8_t*>(src.data()), kBlock, nullptr, 1);
  std::vector<uint8_t> out(kBlock);
  for (auto _ : state) {
    z.Decompress(block, out.data(), kBlock, 1);
    benchmark::DoNotOptimize(out.data());
  }
  qzFreePtr(block);
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlock);
}

void KxZLibDecompress_Ref(benchmark::State& state) {
  const auto& src = imageBlock();
  uLongf size = compressBound(kBlock);
  std::vector<Bytef> stream(size);
  compress2(stream.data(), &size, src.data(), kBlock, int(state.range(0)));
  std::vector<uint8_t> out(kBlock);
  for (auto _ : state) {
    uLongf outSize = kBlock;
    uncompress(out.data(), &outSize, stream.data(), size);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlock);
}

}  // namespace

BENCHMARK(KxZLibCompress)->Arg(-1)->Arg(1);
BENCHMARK(KxZLibCompress_Ref)->Arg(-1)->Arg(1);
BENCHMARK(KxZLibDecompress)->Arg(-1)->Arg(1);
BENCHMARK(KxZLibDecompress_Ref)->Arg(-1)->Arg(1);
