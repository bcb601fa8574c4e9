// Compositing kernels against pixman compositing the same 256 x 256 block: a solid colour
// through an a1 or a8 mask with PIXMAN_OP_OVER_REVERSE (the layer fills what the layers in
// front left uncovered), same size and magnified by 2, into the colour buffer (beside
// a8r8g8b8) and the grey+coverage buffer. pixman has no 8-bit grey + 8-bit alpha format; the
// grey buffer runs beside a4r4g4b4, the format that moves the same 2 bytes a pixel and, like
// coverage, has an alpha that OVER_REVERSE reads and raises (pixman has no fast path for it),
// and beside pixman's a8 OVER path, which keeps only the coverage byte (OVER and OVER_REVERSE
// raise alpha alike): pixman then reads and writes one byte a pixel where the grey buffer
// reads and writes two and also blends the grey. Both sides restore the destination from the
// same fresh copy in every iteration, so that copy costs the same on both. The 8-bit colour
// cases also run beside pixman's OVER of the solid through the a8 mask into a8r8g8b8, the
// path pixman specialises in SSE2 (OVER paints over covered pixels where the page buffer
// keeps them, so its output check leaves those out).
//
// Before the timing each case checks once that both sides produce the same block: coverage
// within 1 of pixman's alpha (a8r8g8b8 for the colour buffer, a8 for the grey buffer), and
// colour and grey within 2 of pixman's premultiplied colour shown over white (c + 255 -
// alpha), since the page buffer keeps colours as shown. pixman reads the same 1-bit pixels
// with its own bit order.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "BlendGray16.h"
#include "BlendRgb32.h"
#include "PKKernelSwitch.h"

using namespace PKTOOL;

namespace {

constexpr int kEdge = 256;

// bpp 4: blue, green, red, coverage; bpp 2: coverage, grey (or a4r4g4b4 with the same bytes);
// bpp 1: coverage alone (a8). The page buffer keeps an uncovered pixel's colour white (the
// colour shown over the paper); pixman's premultiplied a8r8g8b8 keeps it 0.
struct Block {
  std::vector<uint8_t> fresh, dst, a1, a8, a1Lsb;  // a1Lsb: a1 with pixman's bit order
  explicit Block(int bpp = 4, bool premultiplied = false)
      : fresh(size_t(kEdge * kEdge * bpp)), dst(fresh.size()), a1(kEdge * kEdge / 8),
        a8(kEdge * kEdge) {
    std::mt19937 rng(7);
    // Line art: runs of ink and of empty bytes, a partly covered destination.
    for (size_t i = 0; i < a1.size(); ++i) a1[i] = (i / 16) % 3 == 0 ? 0 : uint8_t(rng());
    // Our 1-bit rows put the leftmost pixel in a byte's top bit; pixman's a1 on this
    // little-endian machine puts it in the bottom bit.
    a1Lsb = a1;
    for (uint8_t& v : a1Lsb) {
      uint8_t r = 0;
      for (int bit = 0; bit < 8; ++bit) r |= uint8_t(((v >> bit) & 1) << (7 - bit));
      v = r;
    }
    for (size_t i = 0; i < a8.size(); ++i) a8[i] = (i / 64) % 3 == 0 ? 0 : uint8_t(rng());
    for (size_t i = 0; i < fresh.size(); i += size_t(bpp)) {
      const bool covered = (i / size_t(bpp)) % 7 == 0;
      if (bpp == 4) {
        fresh[i] = fresh[i + 1] = fresh[i + 2] = covered ? 40 : premultiplied ? 0 : 255;
        fresh[i + 3] = covered ? 255 : 0;
      } else {
        fresh[i] = covered ? 255 : 0;
        if (bpp == 2) fresh[i + 1] = covered ? 40 : 255;
      }
    }
  }
};

// Our kernels into a page buffer of Bpp bytes a pixel: 1-bit and 8-bit sources, at the same
// size and magnified twice.
template <int Bpp, auto Same1, auto Magnify1, auto Same8, auto Magnify8>
void OursRun(Block& b, int depth, int factor) {
  const RECT rc{0, 0, kEdge, kEdge};
  const uint32_t colour = 0xFF202020u;
  std::memcpy(b.dst.data(), b.fresh.data(), b.dst.size());
  if (depth == 1 && factor == 1)
    Same1(rc, b.dst.data(), b.a1.data(), kEdge * Bpp, kEdge / 8, colour);
  else if (depth == 1)
    Magnify1(rc, b.dst.data(), b.a1.data(), kEdge * Bpp, kEdge / 8, colour, 2, 0);
  else if (factor == 1)
    Same8(rc, b.dst.data(), b.a8.data(), kEdge * Bpp, kEdge, colour);
  else
    Magnify8(rc, b.dst.data(), b.a8.data(), kEdge * Bpp, kEdge, colour, 2);
}

constexpr auto OursColour = OursRun<4, Blend1BitToRgb32Same, Blend1BitToRgb32Magnify, Blend8BitToRgb32Same, Blend8BitToRgb32Magnify>;
constexpr auto OursGreyRun = OursRun<2, Blend1BitToGray16Same, Blend1BitToGray16Magnify, Blend8BitToGray16Same, Blend8BitToGray16Magnify>;

// pixman composites a solid grey through the block's mask into a destination of the format.
struct PixmanCase {
  Block b;
  pixman_format_code_t format;
  pixman_op_t op;
  pixman_image_t *dst, *mask, *solid;
  PixmanCase(int depth, int factor, pixman_format_code_t f, bool over = false)
      : b(PIXMAN_FORMAT_BPP(f) / 8, true), format(f),
        op(f == PIXMAN_a8 || over ? PIXMAN_OP_OVER : PIXMAN_OP_OVER_REVERSE) {
    const int bpp = PIXMAN_FORMAT_BPP(f) / 8;
    dst = pixman_image_create_bits(f, kEdge, kEdge, reinterpret_cast<uint32_t*>(b.dst.data()), kEdge * bpp);
    mask = depth == 1 ? pixman_image_create_bits(PIXMAN_a1, kEdge, kEdge, reinterpret_cast<uint32_t*>(b.a1Lsb.data()), kEdge / 8)
                      : pixman_image_create_bits(PIXMAN_a8, kEdge, kEdge, reinterpret_cast<uint32_t*>(b.a8.data()), kEdge);
    pixman_color_t grey{0x2020, 0x2020, 0x2020, 0xFFFF};
    solid = pixman_image_create_solid_fill(&grey);
    if (factor != 1) {
      pixman_transform_t t;
      pixman_transform_init_scale(&t, pixman_double_to_fixed(1.0 / factor), pixman_double_to_fixed(1.0 / factor));
      pixman_image_set_transform(mask, &t);
      pixman_image_set_filter(mask, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
  }
  ~PixmanCase() {
    pixman_image_unref(solid);
    pixman_image_unref(mask);
    pixman_image_unref(dst);
  }
  void Run() {
    std::memcpy(b.dst.data(), b.fresh.data(), b.dst.size());
    pixman_image_composite32(op, solid, mask, dst, 0, 0, 0, 0, 0, 0, kEdge, kEdge);
  }
};

// Coverage within 1 (rounding of one blend); colour within 2, as pixman's colour shown over
// white sums two rounded values (its colour and its alpha).
constexpr int kCoverageTolerance = 1, kColourTolerance = 2;

// Once per process and case: whether our colour and grey blocks match pixman's.
bool Matches(int depth, int factor) {
  static std::map<int, bool> done;
  const int key = depth * 10 + factor;
  if (auto it = done.find(key); it != done.end()) return it->second;
  Block colour(4), grey(2);
  OursColour(colour, depth, factor);
  OursGreyRun(grey, depth, factor);
  PixmanCase rgb(depth, factor, PIXMAN_a8r8g8b8), a8(depth, factor, PIXMAN_a8);
  rgb.Run();
  a8.Run();
  // The largest difference of each value over the block.
  int worstColour = 0, worstCoverage = 0, worstGrey = 0, worstGreyCoverage = 0;
  for (size_t p = 0; p < size_t(kEdge) * kEdge; ++p) {
    // The page buffer holds the colour as shown over white paper: premultiplied colour plus
    // the white the coverage leaves.
    const int a = rgb.b.dst[p * 4 + 3];
    for (int c = 0; c < 3; ++c)
      worstColour = std::max(worstColour, std::abs(colour.dst[p * 4 + c] - (rgb.b.dst[p * 4 + c] + 255 - a)));
    worstCoverage = std::max(worstCoverage, std::abs(colour.dst[p * 4 + 3] - a));
    worstGreyCoverage = std::max(worstGreyCoverage, std::abs(grey.dst[p * 2] - a8.b.dst[p]));
    worstGrey = std::max(worstGrey, std::abs(grey.dst[p * 2 + 1] - (rgb.b.dst[p * 4] + 255 - a)));
  }
  const bool same = worstColour <= kColourTolerance && worstGrey <= kColourTolerance &&
                    worstCoverage <= kCoverageTolerance && worstGreyCoverage <= kCoverageTolerance;
  if (!same)
    std::fprintf(stderr, "a%d x%d: largest differences colour %d coverage %d grey %d grey coverage %d\n", depth, factor,
                 worstColour, worstCoverage, worstGrey, worstGreyCoverage);
  return done[key] = same;
}

// Once per factor: whether our 8-bit colour block matches pixman's OVER of the same solid
// through the a8 mask into a8r8g8b8 on every pixel the block leaves uncovered. OVER paints over
// the covered pixels (a seventh of the block) where the page buffer keeps them, so those are
// left out; elsewhere both blend the same ink into the same fresh pixel.
bool MatchesOver(int factor) {
  static std::map<int, bool> done;
  if (auto it = done.find(factor); it != done.end()) return it->second;
  Block colour(4);
  OursColour(colour, 8, factor);
  PixmanCase over(8, factor, PIXMAN_a8r8g8b8, true);
  over.Run();
  int worstColour = 0, worstCoverage = 0;
  for (size_t p = 0; p < size_t(kEdge) * kEdge; ++p) {
    if (colour.fresh[p * 4 + 3] != 0) continue;
    const int a = over.b.dst[p * 4 + 3];
    for (int c = 0; c < 3; ++c)
      worstColour = std::max(worstColour, std::abs(colour.dst[p * 4 + c] - (over.b.dst[p * 4 + c] + 255 - a)));
    worstCoverage = std::max(worstCoverage, std::abs(colour.dst[p * 4 + 3] - a));
  }
  const bool same = worstColour <= kColourTolerance && worstCoverage <= kCoverageTolerance;
  if (!same)
    std::fprintf(stderr, "OVER a8 x%d: largest differences colour %d coverage %d\n", factor, worstColour, worstCoverage);
  return done[factor] = same;
}

// pixman's OVER of a solid through an a8 mask into a8r8g8b8 (its SSE2 fast path).
void PixmanOver(benchmark::State& state, int factor) {
  if (!MatchesOver(factor)) return state.SkipWithError("the kernel's block differs from pixman's");
  PixmanCase c(8, factor, PIXMAN_a8r8g8b8, true);
  for (auto _ : state) {
    c.Run();
    benchmark::DoNotOptimize(c.b.dst.data());
  }
}

template <auto Run>
void OursInto(benchmark::State& state, int depth, int factor, int bpp) {
  if (!Matches(depth, factor)) return state.SkipWithError("the kernel's block differs from pixman's");
  Block b(bpp);
  for (auto _ : state) {
    Run(b, depth, factor);
    benchmark::DoNotOptimize(b.dst.data());
  }
}

void Ours(benchmark::State& state, int depth, int factor) { OursInto<OursColour>(state, depth, factor, 4); }
// The same colour kernels kept to SSE2 (the processor's AVX2 left unused).
void OursSse2(benchmark::State& state, int depth, int factor) {
  PKSetKernelAvx2(false);
  OursInto<OursColour>(state, depth, factor, 4);
  PKSetKernelAvx2(true);
}
void OursGrey(benchmark::State& state, int depth, int factor) { OursInto<OursGreyRun>(state, depth, factor, 2); }

void Pixman(benchmark::State& state, int depth, int factor, pixman_format_code_t format) {
  if (!Matches(depth, factor)) return state.SkipWithError("the kernel's block differs from pixman's");
  PixmanCase c(depth, factor, format);
  for (auto _ : state) {
    c.Run();
    benchmark::DoNotOptimize(c.b.dst.data());
  }
}

}  // namespace

BENCHMARK_CAPTURE(Ours, a1_same, 1, 1);
BENCHMARK_CAPTURE(Pixman, a1_same, 1, 1, PIXMAN_a8r8g8b8);
BENCHMARK_CAPTURE(Ours, a8_same, 8, 1);
BENCHMARK_CAPTURE(Pixman, a8_same, 8, 1, PIXMAN_a8r8g8b8);
BENCHMARK_CAPTURE(OursSse2, a8_same, 8, 1);
BENCHMARK_CAPTURE(PixmanOver, a8_same, 1);
BENCHMARK_CAPTURE(Ours, a1_x2, 1, 2);
BENCHMARK_CAPTURE(Pixman, a1_x2, 1, 2, PIXMAN_a8r8g8b8);
BENCHMARK_CAPTURE(Ours, a8_x2, 8, 2);
BENCHMARK_CAPTURE(Pixman, a8_x2, 8, 2, PIXMAN_a8r8g8b8);
BENCHMARK_CAPTURE(OursSse2, a8_x2, 8, 2);
BENCHMARK_CAPTURE(PixmanOver, a8_x2, 2);
BENCHMARK_CAPTURE(OursGrey, a1_same, 1, 1);
BENCHMARK_CAPTURE(Pixman, grey_a1_same, 1, 1, PIXMAN_a4r4g4b4);
BENCHMARK_CAPTURE(Pixman, grey_a8dst_a1_same, 1, 1, PIXMAN_a8);
BENCHMARK_CAPTURE(OursGrey, a8_same, 8, 1);
BENCHMARK_CAPTURE(Pixman, grey_a8_same, 8, 1, PIXMAN_a4r4g4b4);
BENCHMARK_CAPTURE(Pixman, grey_a8dst_a8_same, 8, 1, PIXMAN_a8);
BENCHMARK_CAPTURE(OursGrey, a1_x2, 1, 2);
BENCHMARK_CAPTURE(Pixman, grey_a1_x2, 1, 2, PIXMAN_a4r4g4b4);
BENCHMARK_CAPTURE(Pixman, grey_a8dst_a1_x2, 1, 2, PIXMAN_a8);
BENCHMARK_CAPTURE(OursGrey, a8_x2, 8, 2);
BENCHMARK_CAPTURE(Pixman, grey_a8_x2, 8, 2, PIXMAN_a4r4g4b4);
BENCHMARK_CAPTURE(Pixman, grey_a8dst_a8_x2, 8, 2, PIXMAN_a8);
