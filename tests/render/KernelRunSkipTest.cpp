// Same-size line-art and density kernels pass over all-zero source blocks (8 and 32 pixels)
// and draw the other pixels without branches. Wide rows with long empty runs, every start
// phase of a 1-bit row and destinations mixing fresh, covered and partly covered pixels
// (fresh ones with channels other than white included) must give exactly the pixels of the
// general path, and nothing outside the rectangle may change.
#include "BlendGray16.h"
#include "BlendRgb32.h"
#include "PKKernelSwitch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace PKTOOL;

namespace {

struct Target {
  const char* name;
  int depth, bpp;
  bool mask;
  void (*call)(const RECT&, uint8_t*, const uint8_t*, const uint8_t*, int, int, int, uint32_t);
};

const Target kTargets[] = {
  {"1-bit colour", 1, 4, false, [](const RECT& rc, uint8_t* d, const uint8_t*, const uint8_t* s, int ds, int, int ss, uint32_t c) { Blend1BitToRgb32Same(rc, d, s, ds, ss, c); }},
  {"1-bit colour masked", 1, 4, true, [](const RECT& rc, uint8_t* d, const uint8_t* m, const uint8_t* s, int ds, int ms, int ss, uint32_t c) { Blend1BitToRgb32SameOverMask(rc, d, m, s, ds, ms, ss, c); }},
  {"1-bit grey", 1, 2, false, [](const RECT& rc, uint8_t* d, const uint8_t*, const uint8_t* s, int ds, int, int ss, uint32_t c) { Blend1BitToGray16Same(rc, d, s, ds, ss, c); }},
  {"1-bit grey masked", 1, 2, true, [](const RECT& rc, uint8_t* d, const uint8_t* m, const uint8_t* s, int ds, int ms, int ss, uint32_t c) { Blend1BitToGray16SameOverMask(rc, d, m, s, ds, ms, ss, c); }},
  {"8-bit colour", 8, 4, false, [](const RECT& rc, uint8_t* d, const uint8_t*, const uint8_t* s, int ds, int, int ss, uint32_t c) { Blend8BitToRgb32Same(rc, d, s, ds, ss, c); }},
  {"8-bit colour masked", 8, 4, true, [](const RECT& rc, uint8_t* d, const uint8_t* m, const uint8_t* s, int ds, int ms, int ss, uint32_t c) { Blend8BitToRgb32SameOverMask(rc, d, m, s, ds, ms, ss, c); }},
  {"8-bit grey", 8, 2, false, [](const RECT& rc, uint8_t* d, const uint8_t*, const uint8_t* s, int ds, int, int ss, uint32_t c) { Blend8BitToGray16Same(rc, d, s, ds, ss, c); }},
  {"8-bit grey masked", 8, 2, true, [](const RECT& rc, uint8_t* d, const uint8_t* m, const uint8_t* s, int ds, int ms, int ss, uint32_t c) { Blend8BitToGray16SameOverMask(rc, d, m, s, ds, ms, ss, c); }},
};

constexpr int kW = 160, kH = 6, kPad = 3;  // block size; kPad pixels and a row of margin

// Source rows: empty runs of 7 to 80 pixels between short inked runs of full, partial and
// random values, so blocks of 8 and 32 are both passed over and drawn.
std::vector<uint8_t> makeSource(std::mt19937& rng, int depth, int& stride) {
  const int cols = kW + 16;
  stride = depth == 1 ? (cols + 7) / 8 : cols;
  std::vector<uint8_t> src(size_t(stride * (kH + 1)), 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < cols;) {
      x += 7 + int(rng() % 74);
      for (int n = 1 + int(rng() % 12); n > 0 && x < cols; --n, ++x) {
        const unsigned r = rng() % 4;
        const int v = r == 0 ? 255 : r == 1 ? 1 : int(rng() % 256);
        if (depth == 1) { if (v & 1 || r == 0) src[size_t(y * stride + x / 8)] |= uint8_t(0x80 >> (x % 8)); }
        else src[size_t(y * stride + x)] = uint8_t(v);
      }
    }
  return src;
}

TEST(KernelRunSkip, WideRowsMatchGeneralPath) {
  const uint32_t kColours[] = {0xFF202020u, 0x80FF8040u, 0x02123456u, 0xFEFFFFFFu, 0x01000000u};
  for (const Target& t : kTargets)
    for (unsigned seed = 0; seed < 24; ++seed) {
      std::mt19937 rng(seed * 131u + 5u);
      int ss = 0;
      const std::vector<uint8_t> src = makeSource(rng, t.depth, ss);
      const int ds = (kW + 2 * kPad) * t.bpp, ms = kW + 2 * kPad;
      std::vector<uint8_t> dst(size_t(ds * (kH + 2))), mask(size_t(ms * (kH + 2)));
      for (size_t i = 0; i < dst.size(); i += size_t(t.bpp)) {
        const unsigned kind = rng() % 4;
        for (int b = 0; b < t.bpp; ++b) dst[i + size_t(b)] = kind == 0 ? 255 : uint8_t(rng());
        uint8_t& cov = dst[i + size_t(t.bpp == 4 ? 3 : 0)];
        cov = kind == 0 || kind == 3 ? 0 : kind == 1 ? 255 : cov;
      }
      for (auto& m : mask) m = uint8_t(rng() % 3);
      // Starts at every bit of a source byte; widths leave heads and tails of 0..31 pixels.
      const int x0 = int(seed % 8), w = kW - 8 - int(rng() % 32);
      const RECT rc{x0, 0, x0 + w, kH};
      const uint8_t* s = t.depth == 1 ? src.data() : src.data() + x0;
      uint8_t* d = dst.data() + ds + kPad * t.bpp;
      const uint8_t* m = mask.data() + ms + kPad;
      const uint32_t colour = kColours[seed % 5];

      std::vector<uint8_t> fast = dst, ref = dst;
      PKSetSpecialisedKernels(true);
      t.call(rc, fast.data() + (d - dst.data()), m, s, ds, ms, ss, colour);
      PKSetSpecialisedKernels(false);
      t.call(rc, ref.data() + (d - dst.data()), m, s, ds, ms, ss, colour);
      PKSetSpecialisedKernels(true);
      ASSERT_EQ(fast, ref) << t.name << " seed " << seed;
      ASSERT_NE(fast, dst) << t.name << " seed " << seed << " drew nothing";
      // Margins: the row above, the row below and kPad pixels either side stay as they were.
      for (int y = 0; y < kH + 2; ++y)
        for (int x = 0; x < kW + 2 * kPad; ++x) {
          const bool inside = y >= 1 && y <= kH && x >= kPad && x < kPad + w;
          if (inside) continue;
          for (int b = 0; b < t.bpp; ++b) {
            const size_t at = size_t(y * ds + x * t.bpp + b);
            ASSERT_EQ(fast[at], dst[at]) << t.name << " seed " << seed << " wrote at " << x << "," << y;
          }
        }
    }
}

}  // namespace
