// Vector rows of the 8-bit density kernels into the colour buffer: the block loop of
// Blend8BitRgbRowBody.inc in SSE2 (8 pixels a step) and in AVX2 (16 pixels a step), the AVX2
// one chosen when the processor has it. The lane operations common to both widths are
// Blend8BitRgbLanes.inc; each width's `O` adds the instructions that differ.
#include "Blend8BitRgbRows.h"

#include "PKKernelSwitch.h"
#include "kxKernelPath.h"
#include "kxTargetRegion.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace PKTOOL {

namespace {
std::atomic<bool> gAvx2Allowed{true};
}

namespace kernel {

#if defined(__SSE2__)
namespace sse2 {

using V = __m128i;
#include "Blend8BitRgbLanes.inc"

// Eight pixels: 16-bit lanes in pixel order.
struct O : Lanes {
  static V bytesToWords(const uint8_t* s) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), _mm_setzero_si128());
  }
  static V pack32(V a, V b) { return _mm_packs_epi32(a, b); }
  static V mulhi(V a, V b) { return _mm_mulhi_epu16(a, b); }
  static V unpacklo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  static V unpackhi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  static V subs8(V a, V b) { return _mm_subs_epu8(a, b); }
};

#include "Blend8BitRgbRowBody.inc"

}  // namespace sse2

KX_TARGET_BEGIN("avx2")
namespace avx2 {

using V = __m256i;
#include "Blend8BitRgbLanes.inc"

// Sixteen pixels. Packing and unpacking work within each 128-bit half, so the lanes hold the
// pixels 0-3, 8-11 | 4-7, 12-15; densities and mask bytes are put in that order on loading,
// and the unpacked words come out as pixels 0-7 and 8-15 again.
struct O : Lanes {
  static V bytesToWords(const uint8_t* s) {
    const V w = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    return _mm256_permute4x64_epi64(w, 0xD8);
  }
  static V pack32(V a, V b) { return _mm256_packs_epi32(a, b); }
  static V mulhi(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  static V unpacklo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  static V unpackhi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
  static V subs8(V a, V b) { return _mm256_subs_epu8(a, b); }
};

#include "Blend8BitRgbRowBody.inc"

}  // namespace avx2
KX_TARGET_END()

namespace {

// The processor has AVX2 and the kernels' limit allows it (kxKernelPath.h).
bool cpuHasAvx2() { return kxKernelPathAllowed(KxKernelPath::kAvx2); }

KxKernelPathNote gRowsNote("8-bit layer rows");

// Bytes each repeated `r` times (1, 2 or 4) become two vectors with each repeated 2 r times.
void doubleRepeat(__m128i v, int r, __m128i& a, __m128i& b) {
  if (r == 1) { a = _mm_unpacklo_epi8(v, v); b = _mm_unpackhi_epi8(v, v); }
  else if (r == 2) { a = _mm_unpacklo_epi16(v, v); b = _mm_unpackhi_epi16(v, v); }
  else { a = _mm_unpacklo_epi32(v, v); b = _mm_unpackhi_epi32(v, v); }
}

// Writes 16 source bytes each f times (f = 2, 4, 8): 16 f bytes.
void expand16(uint8_t* out, const uint8_t* src, int f) {
  __m128i parts[8];
  parts[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  int count = 1;
  for (int r = 1; r < f; r *= 2, count *= 2)
    for (int i = count - 1; i >= 0; --i) doubleRepeat(parts[i], r, parts[2 * i], parts[2 * i + 1]);
  for (int i = 0; i < count; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), parts[i]);
}

}  // namespace
#endif  // __SSE2__

Row8RgbFn row8RgbFn(bool masked, bool fullOpacity) {
#if defined(__SSE2__)
  if (gAvx2Allowed.load(std::memory_order_relaxed) && cpuHasAvx2()) {
    gRowsNote.Ran(KxKernelPath::kAvx2);
    return masked ? (fullOpacity ? avx2::rowMaskedFull : avx2::rowMasked)
                  : (fullOpacity ? avx2::rowPlainFull : avx2::rowPlain);
  }
  gRowsNote.Ran(KxKernelPath::kSse2);
  return masked ? (fullOpacity ? sse2::rowMaskedFull : sse2::rowMasked)
                : (fullOpacity ? sse2::rowPlainFull : sse2::rowPlain);
#else
  (void)masked;
  (void)fullOpacity;
  return [](uint8_t*, const uint8_t*, const uint8_t*, int, const RowInk&) { return 0; };
#endif
}

void expandMagnifiedRow(uint8_t* out, const uint8_t* src, int w, int f, int firstRun) {
  int o = std::min(firstRun, w);
  std::memset(out, *src++, size_t(o));
#if defined(__SSE2__)
  for (; o + 16 * f <= w; o += 16 * f, src += 16) expand16(out + o, src, f);
#endif
  for (; o < w; ++src)
    for (int j = 0; j < f && o < w; ++j) out[o++] = *src;
}

}  // namespace kernel

bool PKSetKernelAvx2(bool allowed) {
  gAvx2Allowed.store(allowed, std::memory_order_relaxed);
#if defined(__SSE2__)
  return allowed && kernel::cpuHasAvx2();
#else
  return false;
#endif
}

}  // namespace PKTOOL
