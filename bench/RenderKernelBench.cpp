// Compositing kernels against pixman compositing the same 256 x 256 block: a solid colour
// through an a1 or a8 mask with PIXMAN_OP_OVER_REVERSE (the layer fills what the layers in
// front left uncovered), same size and magnified by 2, into the colour buffer (beside
// a8r8g8b8) and the grey+coverage buffer. pixman has no 8-bit grey + 8-bit alpha format; the
// grey buffer runs beside a4r4g4b4, the format that moves the same 2 bytes a pixel and, like
// coverage, has an alpha that OVER_REVERSE reads and raises. Both sides restore the
// destination from the same fresh copy in every iteration, so that copy costs the same on both.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "BlendGray16.h"
#include "BlendRgb32.h"

using namespace PKTOOL;

namespace {

constexpr int kEdge = 256;

// bpp 4: blue, green, red, coverage; bpp 2: coverage, grey (or a4r4g4b4 with the same bytes).
struct Block {
  std::vector<uint8_t> fresh, dst, a1, a8;
  explicit Block(int bpp = 4)
      : fresh(size_t(kEdge * kEdge * bpp)), dst(fresh.size()), a1(kEdge * kEdge / 8),
        a8(kEdge * kEdge) {
    std::mt19937 rng(7);
    // Line art: runs of ink and of empty bytes, a partly covered destination.
    for (size_t i = 0; i < a1.size(); ++i) a1[i] = (i / 16) % 3 == 0 ? 0 : uint8_t(rng());
    for (size_t i = 0; i < a8.size(); ++i) a8[i] = (i / 64) % 3 == 0 ? 0 : uint8_t(rng());
    for (size_t i = 0; i < fresh.size(); i += size_t(bpp)) {
      const bool covered = (i / size_t(bpp)) % 7 == 0;
      if (bpp == 4) {
        fresh[i] = fresh[i + 1] = fresh[i + 2] = covered ? 40 : 255;
        fresh[i + 3] = covered ? 255 : 0;
      } else {
        fresh[i] = covered ? 255 : 0;
        fresh[i + 1] = covered ? 40 : 255;
      }
    }
  }
};

// Our kernels into a page buffer of Bpp bytes a pixel: 1-bit and 8-bit sources, at the same
// size and magnified twice.
template <int Bpp, auto Same1, auto Magnify1, auto Same8, auto Magnify8>
void OursInto(benchmark::State& state, int depth, int factor) {
  Block b(Bpp);
  const RECT rc{0, 0, kEdge, kEdge};
  const uint32_t colour = 0xFF202020u;
  for (auto _ : state) {
    std::memcpy(b.dst.data(), b.fresh.data(), b.dst.size());
    if (depth == 1 && factor == 1)
      Same1(rc, b.dst.data(), b.a1.data(), kEdge * Bpp, kEdge / 8, colour);
    else if (depth == 1)
      Magnify1(rc, b.dst.data(), b.a1.data(), kEdge * Bpp, kEdge / 8, colour, 2, 0);
    else if (factor == 1)
      Same8(rc, b.dst.data(), b.a8.data(), kEdge * Bpp, kEdge, colour);
    else
      Magnify8(rc, b.dst.data(), b.a8.data(), kEdge * Bpp, kEdge, colour, 2);
    benchmark::DoNotOptimize(b.dst.data());
  }
}

void Ours(benchmark::State& state, int depth, int factor) {
  OursInto<4, Blend1BitToRgb32Same, Blend1BitToRgb32Magnify, Blend8BitToRgb32Same, Blend8BitToRgb32Magnify>(
      state, depth, factor);
}

void OursGrey(benchmark::State& state, int depth, int factor) {
  OursInto<2, Blend1BitToGray16Same, Blend1BitToGray16Magnify, Blend8BitToGray16Same, Blend8BitToGray16Magnify>(
      state, depth, factor);
}

void Pixman(benchmark::State& state, int depth, int factor, int bpp) {
  Block b(bpp);
  pixman_image_t* dst =
      pixman_image_create_bits(bpp == 4 ? PIXMAN_a8r8g8b8 : PIXMAN_a4r4g4b4, kEdge, kEdge,
                               reinterpret_cast<uint32_t*>(b.dst.data()), kEdge * bpp);
  pixman_image_t* mask =
      depth == 1 ? pixman_image_create_bits(PIXMAN_a1, kEdge, kEdge,
                                            reinterpret_cast<uint32_t*>(b.a1.data()), kEdge / 8)
                 : pixman_image_create_bits(PIXMAN_a8, kEdge, kEdge,
                                            reinterpret_cast<uint32_t*>(b.a8.data()), kEdge);
  pixman_color_t grey{0x2020, 0x2020, 0x2020, 0xFFFF};
  pixman_image_t* solid = pixman_image_create_solid_fill(&grey);
  if (factor != 1) {
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(1.0 / factor),
                                pixman_double_to_fixed(1.0 / factor));
    pixman_image_set_transform(mask, &t);
    pixman_image_set_filter(mask, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  for (auto _ : state) {
    std::memcpy(b.dst.data(), b.fresh.data(), b.dst.size());
    pixman_image_composite32(PIXMAN_OP_OVER_REVERSE, solid, mask, dst, 0, 0, 0, 0, 0, 0, kEdge,
                             kEdge);
    benchmark::DoNotOptimize(b.dst.data());
  }
  pixman_image_unref(solid);
  pixman_image_unref(mask);
  pixman_image_unref(dst);
}

}  // namespace

BENCHMARK_CAPTURE(Ours, a1_same, 1, 1);
BENCHMARK_CAPTURE(Pixman, a1_same, 1, 1, 4);
BENCHMARK_CAPTURE(Ours, a8_same, 8, 1);
BENCHMARK_CAPTURE(Pixman, a8_same, 8, 1, 4);
BENCHMARK_CAPTURE(Ours, a1_x2, 1, 2);
BENCHMARK_CAPTURE(Pixman, a1_x2, 1, 2, 4);
BENCHMARK_CAPTURE(Ours, a8_x2, 8, 2);
BENCHMARK_CAPTURE(Pixman, a8_x2, 8, 2, 4);
BENCHMARK_CAPTURE(OursGrey, a1_same, 1, 1);
BENCHMARK_CAPTURE(Pixman, grey_a1_same, 1, 1, 2);
BENCHMARK_CAPTURE(OursGrey, a8_same, 8, 1);
BENCHMARK_CAPTURE(Pixman, grey_a8_same, 8, 1, 2);
BENCHMARK_CAPTURE(OursGrey, a1_x2, 1, 2);
BENCHMARK_CAPTURE(Pixman, grey_a1_x2, 1, 2, 2);
BENCHMARK_CAPTURE(OursGrey, a8_x2, 8, 2);
BENCHMARK_CAPTURE(Pixman, grey_a8_x2, 8, 2, 2);
