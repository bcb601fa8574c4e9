// The 8-bit density kernels into the colour buffer draw whole rows in vector blocks (8 pixels
// with SSE2, 16 with AVX2) and magnified rows from a row expanded once. With either
// instruction set, same size and magnified by 2, 4 and 8 from every start phase, with and
// without the reverse mask, at full and partial opacity, they must give exactly the pixels
// of the general path and leave every byte outside the rectangle alone.
#include "BlendRgb32.h"
#include "PKKernelSwitch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace PKTOOL;

namespace {

constexpr int kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

struct Form {
  const char* name;
  bool masked;
  int f;  // 1 same size, else the magnification
};

const Form kForms[] = {
  {"same", false, 1}, {"same masked", true, 1},
  {"x2", false, 2},   {"x4", false, 4},   {"x8", false, 8},
  {"x2 masked", true, 2}, {"x8 masked", true, 8},
};

// Opaque black and coloured ink, partial opacities, and opacity 0 (strength always 0).
const uint32_t kColours[] = {0xFF000000u, 0xFF2080F0u, 0x80FF8040u, 0xFE102030u, 0x00FFFFFFu};

// Source bytes: empty runs long enough to pass whole blocks over, full ink (the opaque blend)
// and random densities; a magnified source pixel covers f destination pixels.
std::vector<uint8_t> makeSource(std::mt19937& rng, size_t n, int f) {
  std::vector<uint8_t> src(n, 0);
  for (size_t x = 0; x < n;) {
    x += rng() % unsigned(40 / f);
    for (int len = 1 + int(rng() % 24); len > 0 && x < n; --len, ++x) {
      const unsigned r = rng() % 4;
      src[x] = r == 0 ? 255 : r == 1 ? 1 : uint8_t(rng());
    }
  }
  return src;
}

// Runs the form's kernel on the rectangle (x0, y0, w, h) over a fresh copy of `dst`.
void draw(const Form& form, std::vector<uint8_t>& dst, const std::vector<uint8_t>& mask,
          const std::vector<uint8_t>& src, int x0, int y0, int w, int h, int ds, int ms, int ss,
          uint32_t colour) {
  const RECT rc{x0, y0, x0 + w, y0 + h};
  uint8_t* d = dst.data() + kGuard;
  const uint8_t* m = mask.data() + kGuard;
  if (form.f == 1 && form.masked) Blend8BitToRgb32SameOverMask(rc, d, m, src.data(), ds, ms, ss, colour);
  else if (form.f == 1) Blend8BitToRgb32Same(rc, d, src.data(), ds, ss, colour);
  else if (form.masked) Blend8BitToRgb32MagnifyOverMask(rc, d, m, src.data(), ds, ms, ss, colour, form.f);
  else Blend8BitToRgb32Magnify(rc, d, src.data(), ds, ss, colour, form.f);
}

TEST(Kernel8BitColourRows, VectorRowsMatchGeneralPath) {
  const bool avx2 = PKSetKernelAvx2(true);
  if (!avx2) std::printf("the processor has no AVX2: only the SSE2 rows are checked\n");
  for (const bool useAvx2 : {false, true}) {
    if (useAvx2 && !avx2) continue;
    PKSetKernelAvx2(useAvx2);
    for (const Form& form : kForms) {
      int drawn = 0;  // cases that changed their destination: most must
      for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 rng(seed * 977u + unsigned(form.f) * 31u + (form.masked ? 7u : 0u));
        // Widths from a single pixel to more than the expansion's stack row (1024 bytes).
        const int w = seed == 0 ? 1100 : 1 + int(rng() % (seed < 20 ? 70 : 300));
        const int h = 1 + int(rng() % 12);
        const int f = form.f;
        // Magnified rectangles start anywhere in a source pixel, negative x included.
        const int x0 = f == 1 ? int(rng() % 8) : int(rng() % 20) - 3;
        const int y0 = f == 1 ? 0 : int(rng() % 20) - 3;
        const int ds = (w + 3) * 4, ms = w + 5, ss = w + 24;
        std::vector<uint8_t> dst(size_t(2 * kGuard + ds * h), kGuardByte), mask(size_t(2 * kGuard + ms * h), kGuardByte);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            uint8_t* p = dst.data() + kGuard + y * ds + 4 * x;
            const unsigned kind = rng() % 4;  // fresh white, covered, random, coverage 0 under colour
            for (int b = 0; b < 4; ++b) p[b] = kind == 0 ? 255 : uint8_t(rng());
            p[3] = kind == 0 || kind == 3 ? 0 : kind == 1 ? 255 : p[3];
            mask[size_t(kGuard + y * ms + x)] = uint8_t(rng() % 4);
          }
        const std::vector<uint8_t> src = makeSource(rng, size_t(ss * (h + 2)), f);
        const uint32_t colour = kColours[seed % 5];

        std::vector<uint8_t> fast = dst, ref = dst;
        PKSetSpecialisedKernels(true);
        draw(form, fast, mask, src, x0, y0, w, h, ds, ms, ss, colour);
        PKSetSpecialisedKernels(false);
        draw(form, ref, mask, src, x0, y0, w, h, ds, ms, ss, colour);
        PKSetSpecialisedKernels(true);
        const std::string what = std::string(form.name) + (useAvx2 ? " AVX2" : " SSE2") + " seed " +
                                 std::to_string(seed) + " width " + std::to_string(w);
        ASSERT_TRUE(fast == ref) << what << " differs from the general path";
        drawn += fast != dst;
        for (int i = 0; i < kGuard; ++i) {
          ASSERT_EQ(fast[size_t(i)], kGuardByte) << what << " wrote before its rows";
          ASSERT_EQ(fast[fast.size() - 1 - size_t(i)], kGuardByte) << what << " wrote past its rows";
        }
        for (int y = 0; y < h; ++y)
          for (int b = 4 * w; b < ds; ++b)
            ASSERT_EQ(fast[size_t(kGuard + y * ds + b)], dst[size_t(kGuard + y * ds + b)]) << what << " wrote past its row";
      }
      EXPECT_GE(drawn, 25) << form.name;
    }
  }
  PKSetKernelAvx2(true);
}

}  // namespace
