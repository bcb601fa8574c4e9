// Rectangle fills and copies of the tiled image against pixman on plain buffers of the
// same size: pixman_fill for the fill, and for the copy pixman_blt at 32 bits and a SRC
// composite of a8 images at 8 bits (pixman_blt has no 8-bit path). The
// tiled images have every block made before the timing (as the plain buffers are
// allocated), so both sides only write pixels. The fill covers an unaligned rectangle;
// the copy goes from one image into another at the same place (aligned) and moved by
// (5, 3) (shifted, every row crossing block edges at a different column). Each case
// checks once, before the timing, that the tiled result equals pixman's pixel for pixel.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "KxVOffscreenAutoLock.h"
#include "ShapesBenchSupport.h"
#include "kxPixelMath.h"

namespace {

using namespace shapes_bench;

constexpr int kSide = 2048;
const KxRect kFillRect(13, 7, 2013, 2007);
constexpr uint32_t kFillColor = 0xFF404040;  // an opaque grey colour word

// The depth's value of a colour word as the tiled image stores it, read back once.
uint32_t StoredValue(int depth, uint32_t color) {
  ImagePtr one = MakeImage(depth, 1, 1);
  one->RectFill(KxRect(0, 0, 1, 1), 0, color);
  KxVOffscreenAutoLock lock(one.get(), 0);
  one->MoveCursor(0, 0);
  return depth == 8 ? one->Get8BitColor() : one->Get32BitColor();
}

// A tiled image with every block made and a known pattern in it.
ImagePtr Patterned(int depth) {
  ImagePtr im = MakeImage(depth, kSide, kSide);
  KxVOffscreenAutoLock lock(im.get(), 1);
  for (int y = 0; y < kSide; ++y) {
    im->MoveCursor(0, y);
    for (int x = 0; x < kSide; ++x) {
      uint32_t v = uint32_t(x * 7 + y * 13) & 0xFF;
      if (depth == 8)
        im->Set8BitColor(uint8_t(v));
      else
        im->Set32BitColor(0xFF000000u | v << 16 | (255 - v) << 8 | v);
      im->NextCursorX();
    }
  }
  return im;
}

// The tiled image's pixels as a plain buffer of its depth (rows of kSide).
std::vector<uint32_t> Plain(KxVOffscreen& im) {
  std::vector<uint32_t> out(size_t(kSide) * kSide);
  KxVOffscreenAutoLock lock(&im, 0);
  for (int y = 0; y < kSide; ++y) {
    im.MoveCursor(0, y);
    for (int x = 0; x < kSide; ++x) {
      out[size_t(y) * kSide + x] = im.GetBitCount() == 8 ? im.Get8BitColor() : im.Get32BitColor();
      im.NextCursorX();
    }
  }
  return out;
}

// A plain buffer of the depth holding the same pixels, for pixman (stride in 32-bit words).
struct Buffer {
  int depth;
  std::vector<uint32_t> words;
  Buffer(int d, const std::vector<uint32_t>& pixels) : depth(d), words(size_t(kSide) * kSide * d / 32) {
    for (size_t i = 0; i < pixels.size(); ++i)
      if (depth == 8)
        reinterpret_cast<uint8_t*>(words.data())[i] = uint8_t(pixels[i]);
      else
        words[i] = pixels[i];
  }
  int Stride() const { return kSide * depth / 32; }
  uint32_t At(size_t i) const {
    return depth == 8 ? reinterpret_cast<const uint8_t*>(words.data())[i] : words[i];
  }
  bool Equals(const std::vector<uint32_t>& pixels) const {
    for (size_t i = 0; i < pixels.size(); ++i)
      if (At(i) != pixels[i]) return false;
    return true;
  }
};

void Fill(Buffer& b, uint32_t value) {
  pixman_fill(b.words.data(), b.Stride(), b.depth, kFillRect.left, kFillRect.top, kFillRect.right - kFillRect.left,
              kFillRect.bottom - kFillRect.top, value);
}

// The copy of src's top-left (kSide - dx) x (kSide - dy) to (dx, dy) in dst.
struct Blt {
  pixman_image_t* from = nullptr;
  pixman_image_t* to = nullptr;
  Blt(const Buffer& src, Buffer& dst) {
    if (src.depth != 8) return;
    from = pixman_image_create_bits(PIXMAN_a8, kSide, kSide, const_cast<uint32_t*>(src.words.data()), kSide);
    to = pixman_image_create_bits(PIXMAN_a8, kSide, kSide, dst.words.data(), kSide);
  }
  ~Blt() {
    if (from) pixman_image_unref(from);
    if (to) pixman_image_unref(to);
  }
  void Run(const Buffer& src, Buffer& dst, int dx, int dy) const {
    if (from) {
      pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, dx, dy, kSide - dx, kSide - dy);
      return;
    }
    pixman_blt(const_cast<uint32_t*>(src.words.data()), dst.words.data(), src.Stride(), dst.Stride(), src.depth,
               dst.depth, 0, 0, dx, dy, kSide - dx, kSide - dy);
  }
};

bool FillMatches(int depth) {
  ImagePtr im = Patterned(depth);
  Buffer b(depth, Plain(*im));
  im->RectFill(kFillRect, 0, kFillColor);
  Fill(b, StoredValue(depth, kFillColor));
  return b.Equals(Plain(*im));
}

bool CopyMatches(int depth, int dx, int dy) {
  ImagePtr src = Patterned(depth), dst = MakeImage(depth, kSide, kSide);
  dst->RectFill(dst->GetRect(), 0, kFillColor);
  Buffer s(depth, Plain(*src)), d(depth, Plain(*dst));
  dst->Copy(dx, dy, kSide - dx, kSide - dy, src.get(), 0, 0, 0);
  Blt(s, d).Run(s, d, dx, dy);
  return d.Equals(Plain(*dst));
}

// Each case's check runs once per process (reading the tiled images back is slow).
template <class F>
bool Once(int key, F check) {
  static std::map<int, bool> done;
  auto it = done.find(key);
  return it != done.end() ? it->second : (done[key] = check());
}

void TiledFill(benchmark::State& state) {
  const int depth = int(state.range(0));
  if (!Once(depth, [&] { return FillMatches(depth); })) return state.SkipWithError("the tiled fill differs from pixman's");
  ImagePtr im = Patterned(depth);
  for (auto _ : state) im->RectFill(kFillRect, 0, kFillColor);
}
BENCHMARK(TiledFill)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

void TiledFill_Ref(benchmark::State& state) {
  const int depth = int(state.range(0));
  ImagePtr im = Patterned(depth);
  Buffer b(depth, Plain(*im));
  const uint32_t value = StoredValue(depth, kFillColor);
  for (auto _ : state) {
    Fill(b, value);
    benchmark::DoNotOptimize(b.words.data());
  }
}
BENCHMARK(TiledFill_Ref)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// Arguments: depth, then the shift (0: aligned, 1: moved by (5, 3)).
void TiledCopy(benchmark::State& state) {
  const int depth = int(state.range(0)), dx = state.range(1) ? 5 : 0, dy = state.range(1) ? 3 : 0;
  if (!Once(1000 + depth * 2 + (dx != 0), [&] { return CopyMatches(depth, dx, dy); })) return state.SkipWithError("the tiled copy differs from pixman's");
  ImagePtr src = Patterned(depth), dst = MakeImage(depth, kSide, kSide);
  dst->RectFill(dst->GetRect(), 0, kFillColor);
  for (auto _ : state) dst->Copy(dx, dy, kSide - dx, kSide - dy, src.get(), 0, 0, 0);
}
BENCHMARK(TiledCopy)->Args({8, 0})->Args({8, 1})->Args({32, 0})->Args({32, 1})->Unit(benchmark::kMillisecond);

void TiledCopy_Ref(benchmark::State& state) {
  const int depth = int(state.range(0)), dx = state.range(1) ? 5 : 0, dy = state.range(1) ? 3 : 0;
  ImagePtr src = Patterned(depth);
  Buffer s(depth, Plain(*src)), d(depth, std::vector<uint32_t>(size_t(kSide) * kSide, 0));
  Blt blt(s, d);
  for (auto _ : state) {
    blt.Run(s, d, dx, dy);
    benchmark::DoNotOptimize(d.words.data());
  }
}
BENCHMARK(TiledCopy_Ref)->Args({8, 0})->Args({8, 1})->Args({32, 0})->Args({32, 1})->Unit(benchmark::kMillisecond);

}  // namespace
