// Seeded sweeps over every compositing kernel: the specialised path (compile-time step and
// mask form, run skipping, byte-wise counting) must give exactly the pixels of the general
// path (one pixel at a time), and neither may touch a byte outside the rectangle's pixels.
// The reference pixels of every kernel and seed fold into one checksum stored below, so a
// change that moves both paths alike fails too. A failure names its case number; the
// environment variable PK_SWEEP_CASE=<number> re-runs that case alone (SingleCase).
#include "KernelCatalogue.h"
#include "PKKernelSwitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace PKTOOL;

namespace {

using Kernel = PKKernelEntry;
using Run = PKKernelRun;

constexpr unsigned kSeeds = 30;

// FNV-1a over the reference path's destination bytes of every case, kernels in list order.
// Changes only when a kernel's pixels change (or the list or the case generator does):
// then the new value is printed by the failing test.
constexpr uint64_t kReferenceChecksum = 0xE684370A424D1768ULL;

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
// destinations mixing fresh, covered and partly covered pixels. Wide cases of reduced steps
// span 8 to 20 cells a row (the walks take whole groups of cells there); every other one has
// no reversed area and every third sources of whole one-byte columns. Sparse cases are wide
// cases of 32 to 121 cells a row whose sources are empty but for a few bytes, each in any row
// of its cells (the walks pass over long empty runs at once).
Case makeCase(const Kernel& k, unsigned seed, bool wide = false, bool sparse = false) {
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
    w = k.step == 1 ? 1 + int(rng() % 40)
        : sparse    ? 32 * n + int(rng() % (90 * n))
        : wide      ? 8 * n + int(rng() % (12 * n))
                    : int(rng() % (5 * n)) + int(rng() % 3);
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
  if (wide && seed % 3 == 0) {
    // Whole columns of one byte: cells entirely set, entirely empty or striped, so full cells
    // (the opaque blends) come up as well.
    for (int x = 0; x < bytesPerRow; ++x) {
      const uint8_t b = pickSourceByte(rng, k.depth);
      for (int y = 0; y <= srcRows; ++y) c.src[size_t(y * bytesPerRow + x)] = b;
    }
  }
  if (sparse) {
    // Half of the rows hold one byte, anywhere along the row.
    std::fill(c.src.begin(), c.src.end(), uint8_t(0));
    for (int y = 0; y <= srcRows; ++y) {
      if (rng() % 2) continue;
      const uint8_t b = pickSourceByte(rng, k.depth);
      c.src[size_t(y * bytesPerRow) + rng() % unsigned(bytesPerRow)] = b ? b : uint8_t(0x80);
    }
  }
  if ((wide || sparse) && seed % 2 == 0) {
    // No reversed area: the walks may then draw several cells at once.
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x) c.mask[size_t(kGuard + y * r.ms + x)] &= 0xFE;
  }
  const int sx = k.step == 0 ? r.firstX : x0;
  const int sy = k.step == 0 ? 0 : y0;
  const int byteX = k.depth < 8 ? sx * k.depth / 8 : sx * (k.depth / 8);
  r.src = c.src.data() + sy * r.ss + byteX;
  return c;
}

// A copy of a case whose run points into the copy's own buffers: the same case as another
// makeCase of the same kernel and seed, without drawing its random bytes again.
Case copyOf(const Case& c) {
  Case copy = c;
  auto rebase = [](const std::vector<uint8_t>& from, std::vector<uint8_t>& to, const uint8_t* p) {
    return to.data() + (p - from.data());
  };
  copy.run.dst = rebase(c.dst, copy.dst, c.run.dst);
  copy.run.mask = rebase(c.mask, copy.mask, c.run.mask);
  copy.run.src = rebase(c.src, copy.src, c.run.src);
  return copy;
}

uint64_t fold(uint64_t h, const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ULL;
  return h;
}

// Runs case number `id` (kernel id / kSeeds of the catalogue, seed id % kSeeds) both ways;
// returns the reference destination.
std::vector<uint8_t> runCase(unsigned id, bool wide = false, bool sparse = false) {
  const Kernel& k = PKKernelCatalogue()[id / kSeeds];
  const unsigned seed = id % kSeeds;
  SCOPED_TRACE(std::string(k.name) + " seed " + std::to_string(seed) + ", case " + std::to_string(id) +
               (sparse ? " sparse" : wide ? " wide" : " (PK_SWEEP_CASE=" + std::to_string(id) + ")"));
  const Case untouched = makeCase(k, seed, wide, sparse);
  Case fast = copyOf(untouched);
  Case ref = copyOf(untouched);
  PKSetSpecialisedKernels(true);
  k.call(fast.run);
  PKSetSpecialisedKernels(false);
  k.call(ref.run);
  PKSetSpecialisedKernels(true);
  EXPECT_EQ(fast.dst, ref.dst);
  auto guardKept = [&](size_t from) {
    return std::all_of(fast.dst.begin() + from, fast.dst.begin() + from + kGuard,
                       [](uint8_t b) { return b == kGuardByte; });
  };
  EXPECT_TRUE(guardKept(0)) << "wrote before its rows";
  EXPECT_TRUE(guardKept(size_t(kGuard + fast.dstBytes))) << "wrote past its rows";
  EXPECT_EQ(fast.mask, untouched.mask) << "changed the reverse mask";
  EXPECT_EQ(fast.src, untouched.src) << "changed its source";
  return ref.dst;
}

unsigned caseCount() { return unsigned(PKKernelCatalogue().size()) * kSeeds; }

}  // namespace

TEST(KernelSweep, SpecialisedMatchesGeneralPath) {
  uint64_t sum = 0xCBF29CE484222325ULL;
  for (unsigned id = 0; id < caseCount(); ++id) {
    sum = fold(sum, runCase(id));
    if (HasFailure()) return;
  }
  EXPECT_EQ(sum, kReferenceChecksum) << std::hex << "reference checksum is now 0x" << sum;
}

// The reduced kernels again on rows of 8 to 20 cells.
TEST(KernelSweep, WideReducedRowsMatchGeneralPath) {
  for (unsigned id = 0; id < caseCount(); ++id) {
    if (PKKernelCatalogue()[id / kSeeds].step < 2) continue;
    runCase(id, true);
    if (HasFailure()) return;
  }
}

// The reduced kernels on long rows of sparse line art and tones.
TEST(KernelSweep, SparseWideRowsMatchGeneralPath) {
  for (unsigned id = 0; id < caseCount(); ++id) {
    if (PKKernelCatalogue()[id / kSeeds].step < 2) continue;
    runCase(id, false, true);
    if (HasFailure()) return;
  }
}

// Re-runs one case of the sweep by its number (PK_SWEEP_CASE); skipped without it.
TEST(KernelSweep, SingleCase) {
  const char* chosen = std::getenv("PK_SWEEP_CASE");
  if (!chosen) GTEST_SKIP() << "set PK_SWEEP_CASE to a case number below " << caseCount();
  const unsigned long id = std::strtoul(chosen, nullptr, 10);
  ASSERT_LT(id, caseCount());
  runCase(unsigned(id));
}

TEST(KernelSweep, SweepDrawsSomething) {
  // Guards the sweep itself: random cases must change destinations for most kernels,
  // otherwise the comparison above proves nothing.
  int changed = 0;
  for (const Kernel& k : PKKernelCatalogue()) {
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
