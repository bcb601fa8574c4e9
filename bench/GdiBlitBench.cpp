// Blits of the drawing layer beside pixman doing the same work on the same
// memory: a 1920 x 1080 32-bit copy (BitBlt vs pixman_blt) and a nearest-
// neighbour enlargement of a 960 x 540 DIB to 1920 x 1080 (StretchDIBits vs a
// scaled pixman_image_composite32). Before the timing the drawing layer's result is
// compared with pixman's pixel for pixel (colour bytes; the fourth byte is not a colour
// in these formats).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "win32/gdi.h"

namespace {

// Times four blits on in-memory 32-bit pixels and reports their throughput. The two GDI cases
// first run a comparison that is worked out once and kept in a static, and they skip with an error
// if the colours differ; the pixman cases go straight to timing. Sources hold a computed pattern,
// and setup such as bitmaps, headers and pixman images stays outside the timed loops.
constexpr int kW = 1920, kH = 1080;

struct Dib {
  HBITMAP bm = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  Dib(int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so bits[0] is the top left pixel, the row order
    // pixman gets with its positive strides.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bm);
    // The multiplier is odd and w * h stays below 2^24, so no two pixels share their low 24 bits
    // and a misplaced pixel shows up in the comparison.
    for (int i = 0; i < w * h; ++i) bits[i] = (uint32_t)i * 2654435761u;
  }
  ~Dib() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

bool SameColours(const uint32_t* a, const uint32_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if ((a[i] ^ b[i]) & 0x00FFFFFF) return false;
  return true;
}

bool BlitMatches() {
  static const bool same = [] {
    Dib src(kW, kH), a(kW, kH), b(kW, kH);
    // The constructor gives every Dib the same pattern; without clearing, a blit that did nothing
    // would still match.
    std::memset(a.bits, 0, size_t(kW) * kH * 4);
    std::memset(b.bits, 0, size_t(kW) * kH * 4);
    BitBlt(a.dc, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY);
    // pixman_blt counts strides in 32-bit words, hence kW, while pixman_image_create_bits below
    // takes bytes, kW * 4.
    pixman_blt(src.bits, b.bits, kW, kW, 32, 32, 0, 0, 0, 0, kW, kH);
    return SameColours(a.bits, b.bits, size_t(kW) * kH) && SameColours(a.bits, src.bits, size_t(kW) * kH);
  }();
  return same;
}

void BM_GdiBitBlt(benchmark::State& state) {
  if (!BlitMatches()) return state.SkipWithError("BitBlt differs from pixman_blt");
  Dib src(kW, kH), dst(kW, kH);
  for (auto _ : state) {
    BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(dst.bits[kW * kH - 1]);
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)kW * kH * 4);
}
BENCHMARK(BM_GdiBitBlt);

void BM_PixmanBlt(benchmark::State& state) {
  Dib src(kW, kH), dst(kW, kH);
  for (auto _ : state) {
    pixman_blt(src.bits, dst.bits, kW, kW, 32, 32, 0, 0, 0, 0, kW, kH);
    benchmark::DoNotOptimize(dst.bits[kW * kH - 1]);
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)kW * kH * 4);
}
BENCHMARK(BM_PixmanBlt);

// The half-size source of the enlargements.
std::vector<uint32_t> StretchSource() {
  std::vector<uint32_t> src((size_t)kW / 2 * kH / 2);
  for (size_t i = 0; i < src.size(); ++i) src[i] = (uint32_t)i * 2654435761u;
  return src;
}

// The drawing layer's enlargement of src into dst.
struct GdiStretch {
  BITMAPINFO bi{};
  explicit GdiStretch(Dib& dst) {
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kW / 2;
    bi.bmiHeader.biHeight = -kH / 2;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    // COLORONCOLOR repeats source pixels without blending, as nearest filtering does. The mode is
    // kept in the DC, so Run needs the same dst.
    SetStretchBltMode(dst.dc, COLORONCOLOR);
  }
  void Run(Dib& dst, const std::vector<uint32_t>& src) const {
    StretchDIBits(dst.dc, 0, 0, kW, kH, 0, 0, kW / 2, kH / 2, src.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
  }
};

// pixman's enlargement of src into dst: a nearest-filtered scaled composite.
struct PixmanStretch {
  pixman_image_t* s;
  pixman_image_t* d;
  // The pixman images use the pixels of src and dst in place, so both must outlive this object.
  PixmanStretch(Dib& dst, std::vector<uint32_t>& src)
      : s(pixman_image_create_bits(PIXMAN_x8r8g8b8, kW / 2, kH / 2, src.data(), kW / 2 * 4)),
        d(pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dst.bits, kW * 4)) {
    pixman_transform_t t;
    // The transform maps destination to source, so doubling needs 0.5: destination x = 3 has its
    // centre at 3.5, which gives 1.75 and reads source pixel 1.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  ~PixmanStretch() {
    pixman_image_unref(s);
    pixman_image_unref(d);
  }
  void Run() const { pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH); }
};

bool StretchMatches() {
  static const bool same = [] {
    std::vector<uint32_t> src = StretchSource();
    Dib a(kW, kH), b(kW, kH);
    GdiStretch(a).Run(a, src);
    PixmanStretch(b, src).Run();
    return SameColours(a.bits, b.bits, size_t(kW) * kH);
  }();
  return same;
}

void BM_GdiStretchDIBits(benchmark::State& state) {
  if (!StretchMatches()) return state.SkipWithError("StretchDIBits differs from pixman's scaled composite");
  const std::vector<uint32_t> src = StretchSource();
  Dib dst(kW, kH);
  const GdiStretch stretch(dst);
  for (auto _ : state) {
    stretch.Run(dst, src);
    benchmark::DoNotOptimize(dst.bits[kW * kH - 1]);
  }
  // Counts destination bytes, 8,294,400 per pass, not the 2,073,600 read from the source.
  state.SetBytesProcessed(state.iterations() * (int64_t)kW * kH * 4);
}
BENCHMARK(BM_GdiStretchDIBits);

void BM_PixmanScaledComposite(benchmark::State& state) {
  std::vector<uint32_t> src = StretchSource();
  Dib dst(kW, kH);
  const PixmanStretch stretch(dst, src);
  for (auto _ : state) {
    stretch.Run();
    benchmark::DoNotOptimize(dst.bits[kW * kH - 1]);
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)kW * kH * 4);
}
BENCHMARK(BM_PixmanScaledComposite);

}  // namespace
