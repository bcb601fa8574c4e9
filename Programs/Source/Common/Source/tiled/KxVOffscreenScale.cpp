// Exact reductions by 2 and 4 (averages of 2 x 2 or 4 x 4 source pixels) and enlargements
// by 2 and 4 (each source pixel replicated into 2 x 2 or 4 x 4 destination pixels).
//
// Only created source blocks are read: destination pixels whose source lies in an absent
// block keep their values. Nothing is written outside the destination rectangle or the
// image, also where the rectangle's size is not a multiple of the factor. Averages are
// truncated; two 8-bit images average densities, any other pair averages the four channels
// of the 32-bit colour words.
#include <algorithm>
#include <memory>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "KxPixelBlend.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "kxKernelPath.h"
#include "kxPixelMath.h"
#include "kxTargetRegion.h"

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// The source pixel's value under the cursor, as a density (8 and 8) or a colour word.
inline uint32_t ReadSource(KxVOffscreen& src, bool densities) {
  return densities ? src.Get8BitColor() : src.Get32BitColor();
}

// Writes `value` at the destination's cursor with the kernels' blend rules.
inline void WriteScaled(KxVOffscreen& dst, uint32_t value, bool densities, int blend) {
  if (densities) {
    if (!blend) {
      dst.Set8BitColor(static_cast<uint8_t>(value));
    } else if (value) {
      dst.Set8BitColor(kxDensityUnion(dst.Get8BitColor(), value));
    }
    return;
  }
  if (!blend) {
    dst.Set32BitColor(value);
  } else if (value >> 24) {
    const uint32_t d = dst.Get32BitColor();
    dst.Set32BitColor((d >> 24) == 0 ? value : kxPaintBehind(d, d >> 24, value));
  }
}

// The source region [sx, sx + sw) x [sy, sy + sh) cut to the source, as block areas
// whose block exists; f(area) for each.
template <class F>
void ForEachSourceArea(KxVOffscreen& src, int64_t sx, int64_t sy, int64_t sw, int64_t sh, F f) {
  int64_t l = sx < 0 ? 0 : sx, t = sy < 0 ? 0 : sy;
  int64_t r = sx + sw, b = sy + sh;
  if (r > src.GetWidth()) r = src.GetWidth();
  if (b > src.GetHeight()) b = src.GetHeight();
  if (l >= r || t >= b) return;
  KxTArray<RECT, 0> areas;
  const int n = src.GetBlockArea(KxRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)),
                                 areas, 1);
  for (int i = 0; i < n; ++i) {
    if (!src.GetBlockExist(areas[i].left, areas[i].top)) continue;
    f(areas[i]);
  }
}

// Self-scaling reads from a copy: one image has one cursor.
ImagePtr CopyIfSelf(KxVOffscreen* self, KxVOffscreen*& src) {
  if (src != self) return nullptr;
  ImagePtr copy(self->CreateAndCopyAll());
  src = copy.get();
  return copy;
}

// Truncated averages of 2 x 2 pixels of two source rows into `count` bytes, by the widest
// path the processor has (kxKernelPath.h): 32 a step with AVX2, 16 with SSE2, the rest one
// by one. Every path gives the same bytes.
KxKernelPathNote gHalvingNote("halving");

void HalveRowPlain(const uint8_t* top, const uint8_t* bottom, uint8_t* out, int64_t count) {
  for (int64_t k = 0; k < count; ++k) {
    const unsigned sum = top[2 * k] + top[2 * k + 1] + bottom[2 * k] + bottom[2 * k + 1];
    out[k] = static_cast<uint8_t>(sum / 4);
  }
}

#if defined(__SSE2__)
// Sixteen a step: the sums of horizontal pairs are the low and the high byte of each 16-bit
// lane added, those of the two rows added, divided by 4 and packed to bytes.
void HalveRowSse2(const uint8_t* top, const uint8_t* bottom, uint8_t* out, int64_t count) {
  int64_t k = 0;
  const __m128i low = _mm_set1_epi16(0x00FF);
  auto eight = [low](__m128i t, __m128i b) {
    const __m128i pairs = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(t, low), _mm_srli_epi16(t, 8)),
                                        _mm_add_epi16(_mm_and_si128(b, low), _mm_srli_epi16(b, 8)));
    return _mm_srli_epi16(pairs, 2);
  };
  for (; k + 16 <= count; k += 16) {
    const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 2 * k));
    const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 2 * k + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 2 * k));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 2 * k + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(eight(t0, b0), eight(t1, b1)));
  }
  HalveRowPlain(top + 2 * k, bottom + 2 * k, out + k, count - k);
}
#endif

#if defined(__x86_64__)
KX_TARGET_BEGIN("avx2")
// Thirty-two a step: each row's horizontal pairs summed by one multiply-add of bytes by 1,
// the rows added, divided by 4 and packed to bytes (packing works within each 128-bit half,
// so the quarters are put back in order).
void HalveRowAvx2(const uint8_t* top, const uint8_t* bottom, uint8_t* out, int64_t count) {
  int64_t k = 0;
  const __m256i ones = _mm256_set1_epi8(1);
  auto sixteen = [ones](const uint8_t* t, const uint8_t* b) {
    const __m256i pt = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t)), ones);
    const __m256i pb = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)), ones);
    return _mm256_srli_epi16(_mm256_add_epi16(pt, pb), 2);
  };
  for (; k + 32 <= count; k += 32) {
    const __m256i a = sixteen(top + 2 * k, bottom + 2 * k), b = sixteen(top + 2 * k + 32, bottom + 2 * k + 32);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                        _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
  }
  HalveRowSse2(top + 2 * k, bottom + 2 * k, out + k, count - k);
}
KX_TARGET_END()
#endif

void HalveRow(const uint8_t* top, const uint8_t* bottom, uint8_t* out, int64_t count) {
#if defined(__x86_64__)
  if (kxKernelPathAllowed(KxKernelPath::kAvx2)) {
    gHalvingNote.Ran(KxKernelPath::kAvx2);
    return HalveRowAvx2(top, bottom, out, count);
  }
#endif
#if defined(__SSE2__)
  if (kxKernelPathAllowed(KxKernelPath::kSse2)) {
    gHalvingNote.Ran(KxKernelPath::kSse2);
    return HalveRowSse2(top, bottom, out, count);
  }
#endif
  gHalvingNote.Ran(KxKernelPath::kPlain);
  HalveRowPlain(top, bottom, out, count);
}

// The reduction of one 8-bit image into another where every group of
// Factor x Factor source pixels lies inside one source block (the source
// origin is a multiple of the factor, as the blocks' sides are): the block
// memory of both images is read and written directly, one destination block
// piece at a time, with the same truncated averages and blend rule as the
// general path.
template <int Factor>
void ReduceDensities(KxVOffscreen& dst, int dx, int dy, int dw, int dh, KxVOffscreen& src, int sx, int sy,
                     int blend) {
  const int srcRowBytes = src.GetBlockRowBytes();
  const int dstRowBytes = dst.GetBlockRowBytes();
  ForEachSourceArea(src, sx, sy, int64_t{Factor} * dw, int64_t{Factor} * dh, [&](const RECT& a) {
    src.MoveCursor(a.left, a.top);
    KxRect srcBlock;
    uint8_t* srcBase = nullptr;
    if (!src.GetCurrentBlock(srcBlock, srcBase) || !srcBase) return;
    // Destination pixels of the whole groups inside the area, cut to the
    // rectangle and the image.
    const int64_t j0 = std::max<int64_t>((a.left - int64_t{sx}) / Factor, std::max<int64_t>(0, -int64_t{dx}));
    const int64_t j1 = std::min<int64_t>({(a.right - int64_t{sx}) / Factor, int64_t{dw}, dst.GetWidth() - int64_t{dx}});
    const int64_t i0 = std::max<int64_t>((a.top - int64_t{sy}) / Factor, std::max<int64_t>(0, -int64_t{dy}));
    const int64_t i1 = std::min<int64_t>({(a.bottom - int64_t{sy}) / Factor, int64_t{dh}, dst.GetHeight() - int64_t{dy}});
    for (int64_t i = i0; i < i1;) {
      int64_t rows = i1 - i;
      for (int64_t j = j0; j < j1;) {
        dst.MoveCursor(static_cast<int>(dx + j), static_cast<int>(dy + i));
        KxRect dstBlock;
        uint8_t* dstBase = nullptr;
        if (!dst.GetCurrentBlock(dstBlock, dstBase) || !dstBase) return;
        const int64_t run = std::min<int64_t>(j1 - j, dstBlock.right - (dx + j));
        rows = std::min<int64_t>(rows, dstBlock.bottom - (dy + i));
        for (int64_t r = 0; r < rows; ++r) {
          uint8_t* out = dstBase + (dy + i + r - dstBlock.top) * dstRowBytes + (dx + j - dstBlock.left);
          const uint8_t* in = srcBase + (sy + Factor * (i + r) - srcBlock.top) * srcRowBytes +
                              (sx + Factor * j - srcBlock.left);
          if (Factor == 2 && !blend) {
            HalveRow(in, in + srcRowBytes, out, run);
            continue;
          }
          for (int64_t k = 0; k < run; ++k, in += Factor) {
            unsigned sum = 0;
            for (int v = 0; v < Factor; ++v)
              for (int u = 0; u < Factor; ++u) sum += in[v * srcRowBytes + u];
            const unsigned value = sum / (Factor * Factor);
            if (!blend)
              out[k] = static_cast<uint8_t>(value);
            else if (value)
              out[k] = static_cast<uint8_t>(kxDensityUnion(out[k], value));
          }
        }
        j += run;
      }
      i += rows;
    }
  });
}

void Reduce(KxVOffscreen& dst, int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int blend,
            int factor) {
  if (!src || dw <= 0 || dh <= 0) return;
  ImagePtr copy = CopyIfSelf(&dst, src);
  if (!src) return;
  const bool densities = dst.GetBitCount() == 8 && src->GetBitCount() == 8;
  KxVOffscreenAutoLock dstLock(&dst, 1);
  KxVOffscreenAutoLock srcLock(src, 0);
  if (densities && (sx % factor) == 0 && (sy % factor) == 0) {
    if (factor == 2)
      ReduceDensities<2>(dst, dx, dy, dw, dh, *src, sx, sy, blend);
    else
      ReduceDensities<4>(dst, dx, dy, dw, dh, *src, sx, sy, blend);
    return;
  }
  const int area = factor * factor;
  ForEachSourceArea(*src, sx, sy, int64_t{factor} * dw, int64_t{factor} * dh, [&](const RECT& a) {
    const int64_t j0 = (a.left - int64_t{sx}) / factor, j1 = (a.right - int64_t{sx}) / factor;
    const int64_t i0 = (a.top - int64_t{sy}) / factor, i1 = (a.bottom - int64_t{sy}) / factor;
    for (int64_t i = i0; i < i1; ++i) {
      const int64_t y = dy + i;
      if (i >= dh || y < 0 || y >= dst.GetHeight()) continue;
      for (int64_t j = j0; j < j1; ++j) {
        const int64_t x = dx + j;
        if (j >= dw || x < 0 || x >= dst.GetWidth()) continue;
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int v = 0; v < factor; ++v) {
          src->MoveCursor(static_cast<int>(sx + factor * j), static_cast<int>(sy + factor * i + v));
          for (int u = 0; u < factor; ++u) {
            const uint32_t c = ReadSource(*src, densities);
            if (densities) {
              sum[0] += c;
            } else {
              for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
            }
            src->NextCursorX();
          }
        }
        const uint32_t value = densities ? sum[0] / area
                                         : kxMakeWord(static_cast<int>(sum[0] / area), static_cast<int>(sum[1] / area),
                                                      static_cast<int>(sum[2] / area), static_cast<int>(sum[3] / area));
        dst.MoveCursor(static_cast<int>(x), static_cast<int>(y));
        WriteScaled(dst, value, densities, blend);
      }
    }
  });
}

void Enlarge(KxVOffscreen& dst, int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int blend,
             int factor) {
  if (!src || dw <= 0 || dh <= 0) return;
  ImagePtr copy = CopyIfSelf(&dst, src);
  if (!src) return;
  const bool densities = dst.GetBitCount() == 8 && src->GetBitCount() == 8;
  // Replicated blocks are cut at the destination rectangle and at the image.
  const int64_t right = std::min<int64_t>(int64_t{dx} + dw, dst.GetWidth());
  const int64_t bottom = std::min<int64_t>(int64_t{dy} + dh, dst.GetHeight());
  const int64_t left = dx > 0 ? dx : 0, top = dy > 0 ? dy : 0;
  KxVOffscreenAutoLock dstLock(&dst, 1);
  KxVOffscreenAutoLock srcLock(src, 0);
  ForEachSourceArea(*src, sx, sy, (int64_t{dw} + factor - 1) / factor, (int64_t{dh} + factor - 1) / factor,
                    [&](const RECT& a) {
    for (int64_t Y = a.top; Y < a.bottom; ++Y) {
      const int64_t y0 = dy + factor * (Y - sy);
      src->MoveCursor(a.left, static_cast<int>(Y));
      for (int64_t X = a.left; X < a.right; ++X) {
        const uint32_t value = ReadSource(*src, densities);
        src->NextCursorX();
        const int64_t x0 = dx + factor * (X - sx);
        for (int64_t y = y0 < top ? top : y0; y < y0 + factor && y < bottom; ++y) {
          for (int64_t x = x0 < left ? left : x0; x < x0 + factor && x < right; ++x) {
            dst.MoveCursor(static_cast<int>(x), static_cast<int>(y));
            WriteScaled(dst, value, densities, blend);
          }
        }
      }
    }
  });
}

}  // namespace

void KxVOffscreen::ChangeResolutionHalf(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int blend) {
  Reduce(*this, dx, dy, dw, dh, src, sx, sy, blend, 2);
}

void KxVOffscreen::ChangeResolutionQuarter(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy,
                                           int blend) {
  Reduce(*this, dx, dy, dw, dh, src, sx, sy, blend, 4);
}

void KxVOffscreen::ChangeResolutionDouble(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy,
                                          int blend) {
  Enlarge(*this, dx, dy, dw, dh, src, sx, sy, blend, 2);
}

void KxVOffscreen::ChangeResolutionFourfold(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy,
                                            int blend) {
  Enlarge(*this, dx, dy, dw, dh, src, sx, sy, blend, 4);
}

void KxVOffscreen::ChangeResolutionHalfAll(KxVOffscreen* src) {
  if (src) Reduce(*this, 0, 0, src->GetWidth() / 2, src->GetHeight() / 2, src, 0, 0, 0, 2);
}

void KxVOffscreen::ChangeResolutionQuarterAll(KxVOffscreen* src) {
  if (src) Reduce(*this, 0, 0, src->GetWidth() / 4, src->GetHeight() / 4, src, 0, 0, 0, 4);
}

void KxVOffscreen::ChangeResolutionDoubleAll(KxVOffscreen* src) {
  if (src) Enlarge(*this, 0, 0, m_width, m_height, src, 0, 0, 0, 2);
}

void KxVOffscreen::ChangeResolutionFourfoldAll(KxVOffscreen* src) {
  if (src) Enlarge(*this, 0, 0, m_width, m_height, src, 0, 0, 0, 4);
}
