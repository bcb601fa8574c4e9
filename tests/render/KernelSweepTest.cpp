// Seeded sweeps over every compositing kernel: the specialised path (compile-time step and
// mask form, run skipping, byte-wise counting) must give exactly the pixels of the general
// path (one pixel at a time), and neither may touch a byte outside the rectangle's pixels.
// A failure names the kernel and the seed, which re-runs alone through SweepCase.
#include "BlendGray16.h"
#include "BlendMask8.h"
#include "BlendRgb32.h"
#include "KernelCatalogue.h"
#include "PKKernelSwitch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace PKTOOL;
using namespace kernelcat;

namespace {

// Buffers with a guard band around the area a kernel may touch.
constexpr int kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

struct Case {
  std::vector<uint8_t> dst, mask, src;
  Run run{};
  int dstBytes = 0, maskBytes = 0;  // touched area (rows x stride), guard excluded
};

uint32_t pickWord(std::mt19937& rng) {
  static const int kOpacity[] = {0, 1, 100, 127, 128, 254, 255, 255};
  const uint32_t a = uint32_t(kOpacity[rng() % 8]);
  const uint32_t rgb = rng() % 3 == 0 ? 0 : (rng() % 3 == 0 ? 0xFFFFFF : rng() & 0xFFFFFF);
  return (a << 24) | rgb;
}

uint8_t pickSourceByte(std::mt19937& rng, int depth) {
  const unsigned r = rng() % 8;
  if (depth <= 2) return r < 3 ? 0 : (r == 3 ? 0xFF : uint8_t(rng()));
  return r < 2 ? 0 : (r == 2 ? 255 : uint8_t(rng()));
}

// Builds one random case of a kernel: geometry fitted to the step, sources with empty runs,
// destinations mixing fresh, covered and partly covered pixels.
Case makeCase(const Kernel& k, unsigned seed) {
  std::mt19937 rng(seed * 7919u + 17u);
  Case c;
  Run& r = c.run;
  const int n = k.step >= 2 ? k.step : 1;
  const int f = 2 << (rng() % 3);
  int w, h, srcCols, srcRows;
  int x0, y0;
  if (k.step == 0) {
    x0 = int(rng() % 16) - 2;
    y0 = int(rng() % 16) - 2;
    w = 1 + int(rng() % 40);
    h = 1 + int(rng() % 20);
    r.firstX = int(rng() % 8);
    srcCols = r.firstX + w / f + 3;
    srcRows = h / f + 3;
  } else {
    x0 = int(rng() % 4) * n + (k.step == 1 ? int(rng() % 16) : 0);
    y0 = int(rng() % 4) * n;
    w = k.step == 1 ? 1 + int(rng() % 40) : int(rng() % (5 * n)) + int(rng() % 3);
    h = k.step == 1 ? 1 + int(rng() % 20) : int(rng() % (4 * n)) + 1;
    srcCols = x0 + w + n + 8;
    srcRows = y0 + h + n;
  }
  r.rc = RECT{x0, y0, x0 + w, y0 + h};
  r.f = f;
  r.c1 = pickWord(rng);
  r.c2 = rng() % 2 ? ((r.c1 & 0xFF000000u) | (rng() & 0xFFFFFF)) : pickWord(rng);
  r.extra = rng() % 4 == 0 ? int(rng() % 2) : int(rng() % 256);

  // Destination: one pixel per rectangle pixel (magnify, same) or per cell.
  const int dw = k.step <= 1 ? w : (w + n - 1) / n;
  const int dh = k.step <= 1 ? h : h / n;
  r.ds = (dw + 3) * k.dstBpp;
  r.ms = dw + 5;
  c.dstBytes = (dh + 1) * r.ds;
  c.maskBytes = (dh + 1) * r.ms;
  c.dst.assign(size_t(c.dstBytes + 2 * kGuard), kGuardByte);
  c.mask.assign(size_t(c.maskBytes + 2 * kGuard), kGuardByte);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      uint8_t* p = c.dst.data() + kGuard + y * r.ds + x * k.dstBpp;
      const unsigned kind = rng() % 4;
      for (int b = 0; b < k.dstBpp; ++b) p[b] = uint8_t(rng());
      if (k.dstBpp > 1) {
        uint8_t& cov = p[k.dstBpp == 4 ? 3 : 0];
        if (kind == 0) { std::memset(p, 255, size_t(k.dstBpp)); cov = 0; }
        if (kind == 1) cov = 255;
      }
      c.mask[size_t(kGuard + y * r.ms + x)] = uint8_t(rng() % 3);
    }
  r.dst = c.dst.data() + kGuard;
  r.mask = c.mask.data() + kGuard;

  const int bytesPerRow = (srcCols * k.depth + 7) / 8 + 8;
  r.ss = bytesPerRow;
  c.src.resize(size_t(bytesPerRow * (srcRows + 1)));
  for (auto& b : c.src) b = pickSourceByte(rng, k.depth);
  const int sx = k.step == 0 ? r.firstX : x0;
  const int sy = k.step == 0 ? 0 : y0;
  const int byteX = k.depth < 8 ? sx * k.depth / 8 : sx * (k.depth / 8);
  r.src = c.src.data() + sy * r.ss + byteX;
  return c;
}

void runCase(const Kernel& k, unsigned seed) {
  Case fast = makeCase(k, seed);
  Case ref = makeCase(k, seed);
  PKSetSpecialisedKernels(true);
  k.call(fast.run);
  PKSetSpecialisedKernels(false);
  k.call(ref.run);
  PKSetSpecialisedKernels(true);
  ASSERT_EQ(fast.dst, ref.dst) << k.name << " seed " << seed;
  for (int i = 0; i < kGuard; ++i) {
    ASSERT_EQ(fast.dst[size_t(i)], kGuardByte) << k.name << " wrote before its rows, seed " << seed;
    ASSERT_EQ(fast.dst[size_t(kGuard + fast.dstBytes + i)], kGuardByte)
        << k.name << " wrote past its rows, seed " << seed;
  }
  const Case untouched = makeCase(k, seed);
  ASSERT_EQ(fast.mask, untouched.mask) << k.name << " changed the reverse mask";
  ASSERT_EQ(fast.src, untouched.src) << k.name << " changed its source";
}

}  // namespace

TEST(KernelSweep, SpecialisedMatchesGeneralPath) {
  for (const Kernel& k : std::span(kKernels, kKernelCount))
    for (unsigned seed = 0; seed < 30; ++seed) {
      runCase(k, seed);
      if (HasFatalFailure()) return;
    }
}

TEST(KernelSweep, SweepDrawsSomething) {
  // Guards the sweep itself: random cases must change destinations for most kernels,
  // otherwise the comparison above proves nothing.
  int changed = 0;
  for (const Kernel& k : std::span(kKernels, kKernelCount)) {
    bool any = false;
    for (unsigned seed = 0; seed < 60 && !any; ++seed) {
      Case c = makeCase(k, seed);
      const std::vector<uint8_t> before = c.dst;
      k.call(c.run);
      any = c.dst != before;
    }
    EXPECT_TRUE(any) << k.name << " never changed a destination";
    changed += any;
  }
  EXPECT_GT(changed, 0);
}
