// Bilinear rotation of a 4096 x 4096 image by 17 degrees, 8-bit and 32-bit, against
// pixman compositing the same pixels (SRC) through a rotation transform with its bilinear
// filter into a destination of the same rotated size. Both sides make a new destination on
// every run, as CreateRotationImage creates this image anew. Before the timing both
// rotate a smooth picture once and the results are compared: the same size, and 99.9 %
// of the values (coverage everywhere, colour channels where both sides are opaque) within
// 2 levels (the two bilinear filters round their weights differently; pixels on the
// rotated border see different amounts of the outside).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KxVOffscreenAutoLock.h"
#include "ShapesBenchSupport.h"

namespace {

using namespace shapes_bench;

constexpr int kSize = 4096;
constexpr int kAngle = 17;
constexpr double kRadians = 0.017453292519943295;

uint8_t Sample(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) ^ (x >> 3)); }

// Opaque colour word 0xAABBGGRR whose channels vary at different rates.
uint32_t Colour(int x, int y) {
  return 0xFF000000u | (static_cast<uint32_t>(Sample(y, x)) << 16) | (static_cast<uint32_t>(x ^ y) & 0xFF) << 8 |
         Sample(x, y);
}

const ImagePtr& Source(int depth) {
  static const ImagePtr gray = [] {
    ImagePtr im = MakeImage(8, kSize, kSize);
    KxVOffscreenAutoLock lock(im.get(), 1);
    for (int y = 0; y < kSize; ++y) {
      im->MoveCursor(0, y);
      for (int x = 0; x < kSize; ++x, im->NextCursorX()) im->Set8BitColor(Sample(x, y));
    }
    return im;
  }();
  static const ImagePtr colour = [] {
    ImagePtr im = MakeImage(32, kSize, kSize);
    KxVOffscreenAutoLock lock(im.get(), 1);
    for (int y = 0; y < kSize; ++y) {
      im->MoveCursor(0, y);
      for (int x = 0; x < kSize; ++x, im->NextCursorX()) im->Set32BitColor(Colour(x, y));
    }
    return im;
  }();
  return depth == 8 ? gray : colour;
}

// The same pixels as pixman data: a8 for 8-bit, a8r8g8b8 (red and blue swapped) for 32-bit.
std::vector<uint32_t>& RefPixels(int depth) {
  static std::vector<uint32_t> gray = [] {
    constexpr int stride = kSize / 4;
    std::vector<uint32_t> d(static_cast<size_t>(stride) * kSize);
    auto* bytes = reinterpret_cast<uint8_t*>(d.data());
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) bytes[static_cast<size_t>(y) * kSize + x] = Sample(x, y);
    return d;
  }();
  static std::vector<uint32_t> colour = [] {
    std::vector<uint32_t> d(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint32_t c = Colour(x, y);
        d[static_cast<size_t>(y) * kSize + x] = (c & 0xFF00FF00u) | (c & 0xFF) << 16 | (c >> 16 & 0xFF);
      }
    return d;
  }();
  return depth == 8 ? gray : colour;
}

bool MatchesPixman(int depth);

void Rotate(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  if (!MatchesPixman(depth)) return state.SkipWithError("the rotation differs from pixman's");
  KxVOffscreen& src = *Source(depth);
  ImagePtr dst(KxVOffscreen::CreateOffscreen(depth));
  for (auto _ : state) {
    dst->CreateRotationImage(src, kAngle, 1);
    benchmark::ClobberMemory();
  }
  state.counters["width"] = dst->GetWidth();
}
BENCHMARK(Rotate)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// pixman's source with the rotation set; *size gets the destination's edge.
pixman_image_t* RefSource(int depth, uint32_t* pixels, int* size) {
  const pixman_format_code_t format = depth == 8 ? PIXMAN_a8 : PIXMAN_a8r8g8b8;
  const int stride = depth == 8 ? kSize : kSize * 4;
  pixman_image_t* src = pixman_image_create_bits(format, kSize, kSize, pixels, stride);

  // The destination has the extent of the rotated corner pixel centres, truncated, as the
  // program's bilinear rotation makes it; the matrix maps its pixel centres back into the
  // source about the same centres.
  const double c = std::cos(kAngle * kRadians), s = std::sin(kAngle * kRadians);
  const double half = (kSize - 1) / 2.0;
  const double hw = (half * std::fabs(c) + half * std::fabs(s));
  const int w = static_cast<int>(2 * hw);
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = pixman_double_to_fixed(c);
  t.matrix[0][1] = pixman_double_to_fixed(-s);
  t.matrix[0][2] = pixman_double_to_fixed(half + 0.5 - c * (hw + 0.5) + s * (hw + 0.5));
  t.matrix[1][0] = pixman_double_to_fixed(s);
  t.matrix[1][1] = pixman_double_to_fixed(c);
  t.matrix[1][2] = pixman_double_to_fixed(half + 0.5 - s * (hw + 0.5) - c * (hw + 0.5));
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  *size = w;
  return src;
}

bool MatchesPixman(int depth) {
  static int checked[33];
  if (checked[depth]) return checked[depth] > 0;
  // A smooth picture: on the benchmark's busy pattern any sub-pixel difference between the
  // filters shows as a large one, on a smooth one only a real difference does.
  auto smooth = [](int x, int y) { return uint8_t(128 + 100 * std::sin(x / 40.0) * std::cos(y / 55.0)); };
  ImagePtr picture = MakeImage(depth, kSize, kSize);
  std::vector<uint32_t> pixels(depth == 8 ? size_t(kSize) * kSize / 4 : size_t(kSize) * kSize);
  {
    KxVOffscreenAutoLock lock(picture.get(), 1);
    for (int y = 0; y < kSize; ++y) {
      picture->MoveCursor(0, y);
      for (int x = 0; x < kSize; ++x, picture->NextCursorX()) {
        const uint8_t v = smooth(x, y), u = smooth(y, x);
        if (depth == 8) {
          picture->Set8BitColor(v);
          reinterpret_cast<uint8_t*>(pixels.data())[size_t(y) * kSize + x] = v;
        } else {
          picture->Set32BitColor(0xFF000000u | uint32_t(u) << 16 | uint32_t(v) << 8 | v);
          pixels[size_t(y) * kSize + x] = 0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | u;
        }
      }
    }
  }
  ImagePtr ours(KxVOffscreen::CreateOffscreen(depth));
  ours->CreateRotationImage(*picture, kAngle, 1);
  int w = 0;
  pixman_image_t* src = RefSource(depth, pixels.data(), &w);
  const pixman_format_code_t format = depth == 8 ? PIXMAN_a8 : PIXMAN_a8r8g8b8;
  pixman_image_t* dst = pixman_image_create_bits(format, w, w, nullptr, 0);
  pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, w);
  const auto* ref = reinterpret_cast<const uint8_t*>(pixman_image_get_data(dst));
  const int stride = pixman_image_get_stride(dst);
  long values = 0, far = 0;
  bool sized = ours->GetWidth() == w && ours->GetHeight() == w;
  if (sized) {
    KxVOffscreenAutoLock lock(ours.get(), 0);
    for (int y = 0; y < w; ++y) {
      ours->MoveCursor(0, y);
      for (int x = 0; x < w; ++x, ours->NextCursorX()) {
        const uint8_t* r = ref + size_t(y) * stride + (depth == 8 ? x : x * 4);
        if (depth == 8) {
          far += std::abs(int(ours->Get8BitColor()) - int(r[0])) > 2;
          ++values;
          continue;
        }
        // Our word 0xAABBGGRR against pixman's a8r8g8b8 bytes B, G, R, A in memory. Outside
        // the picture both are transparent (ours white, pixman's black): colours are
        // compared where both are opaque, coverage everywhere.
        const uint32_t c = ours->Get32BitColor();
        const int alpha = int(c >> 24);
        far += std::abs(alpha - r[3]) > 2;
        if (alpha == 255 && r[3] == 255) {
          const int mine[3] = {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
          const int theirs[3] = {r[2], r[1], r[0]};
          for (int k = 0; k < 3; ++k) far += std::abs(mine[k] - theirs[k]) > 2;
        }
        values += 4;
      }
    }
  }
  pixman_image_unref(dst);
  pixman_image_unref(src);
  checked[depth] = sized && far * 1000 <= values ? 1 : -1;
  return checked[depth] > 0;
}

void Rotate_Ref(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const pixman_format_code_t format = depth == 8 ? PIXMAN_a8 : PIXMAN_a8r8g8b8;
  int w = 0;
  pixman_image_t* src = RefSource(depth, RefPixels(depth).data(), &w);
  const int h = w;
  for (auto _ : state) {
    pixman_image_t* dst = pixman_image_create_bits(format, w, h, nullptr, 0);
    if (!dst) {
      state.SkipWithError("pixman could not make the destination");
      break;
    }
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::DoNotOptimize(pixman_image_get_data(dst));
    pixman_image_unref(dst);
  }
  state.counters["width"] = w;
  pixman_image_unref(src);
}
BENCHMARK(Rotate_Ref)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
