#include "PKGaussBlurWork.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "KxException.h"
#include "KxProgressBar.h"
#include "KxString.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKFiltersModule.h"
#include "kxKernelPath.h"
#include "kxTargetRegion.h"

namespace PKTOOL {

namespace {

// The progress captions of the passes: the vertical and the box pass, the horizontal pass.
enum : uint32_t { kVerticalPassCaption = 15426, kHorizontalPassCaption = 15427 };

// A pass's progress display, one step per band, when the owner asked for one.
class PassProgress {
 public:
  PassProgress(int show, uint32_t caption, size_t bands) {
    if (!show) return;
    KxString text;
    LoadFiltersString(text, caption);
    m_bar.Create(int(bands), text.GetStr());
  }
  void Step() { m_bar.Step(); }

 private:
  KxProgressBar m_bar;  // ends the display when the pass ends, however it ends
};

std::vector<KxRect> Pieces(const KxVOffscreen* image, const KxRect& rect) {
  std::vector<KxRect> out;
  KxTArray<RECT> pieces;
  image->GetBlockArea(rect, pieces, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    if (!piece.IsRectEmpty()) out.push_back(piece);
  }
  return out;
}

// The 8-bit pixels of window into rows of stride bytes (the rows need not be cleared): what
// no block memory holds (absent blocks, beyond the image) becomes 0. False when no block of
// the window has memory (the rows are then left as they were).
bool ReadBytes(KxVOffscreen* image, const KxRect& window, uint8_t* out, size_t stride) {
  const int rowBytes = image->GetBlockRowBytes();
  const std::vector<KxRect> pieces = Pieces(image, window);
  int64_t covered = 0;
  bool any = false;
  for (const KxRect& piece : pieces) {
    covered += int64_t(piece.Width()) * piece.Height();
    image->MoveCursor(piece.left, piece.top);
    any = any || image->GetCurrentAddress() != nullptr;
  }
  if (!any) return false;
  const size_t width = size_t(window.Width());
  // Pieces that do not tile the window: everything cleared first, the pieces then copied.
  const bool tiled = covered == int64_t(window.Width()) * window.Height();
  if (!tiled)
    for (int y = window.top; y < window.bottom; ++y) std::memset(out + size_t(y - window.top) * stride, 0, width);
  for (const KxRect& piece : pieces) {
    image->MoveCursor(piece.left, piece.top);
    const uint8_t* address = image->GetCurrentAddress();
    uint8_t* to = out + size_t(piece.top - window.top) * stride + size_t(piece.left - window.left);
    if (address) {
      for (int y = piece.top; y < piece.bottom; ++y, address += rowBytes, to += stride)
        std::memcpy(to, address, size_t(piece.Width()));
    } else if (tiled) {
      for (int y = piece.top; y < piece.bottom; ++y, to += stride) std::memset(to, 0, size_t(piece.Width()));
    }
  }
  return true;
}

// Bytes kept for the bands of a pass, not cleared between them.
class Scratch {
 public:
  uint8_t* Get(size_t bytes) {
    if (bytes > m_size) {
      m_bytes.reset(new uint8_t[bytes]);
      m_size = bytes;
    }
    return m_bytes.get();
  }

 private:
  std::unique_ptr<uint8_t[]> m_bytes;
  size_t m_size = 0;
};

// The colour words of window into rows of stride words.
void ReadWords(KxVOffscreen* image, const KxRect& window, uint32_t* out, size_t stride) {
  for (const KxRect& piece : Pieces(image, window)) {
    image->MoveCursor(piece.left, piece.top);
    if (!image->GetCurrentAddress()) continue;
    for (int y = piece.top; y < piece.bottom; ++y) {
      image->MoveCursor(piece.left, y);
      uint32_t* row = out + size_t(y - window.top) * stride + size_t(piece.left - window.left);
      for (int x = piece.left; x < piece.right; ++x) {
        *row++ = image->GetColor();
        image->NextCursorX();
      }
    }
  }
}

// The record of the blur's paths (kxKernelPath.h).
KxKernelPathNote gBlurNote("Gaussian blur");

// A row of results over the destination's row, its 0s leaving the pixel as it was: every
// pixel is written (a mask, not a branch, so that the loop runs in vector registers). The
// loop is inlined into a baseline function and one built for AVX2, vectorised there for each.
__attribute__((always_inline)) inline void MergeRowLoop(uint8_t* __restrict address, const uint8_t* __restrict row,
                                                        size_t count) {
  for (size_t x = 0; x < count; ++x) {
    const uint8_t v = row[x], keep = uint8_t(-uint8_t(v == 0));
    address[x] = uint8_t(v | (address[x] & keep));
  }
}

void MergeRowBase(uint8_t* address, const uint8_t* row, size_t count) { MergeRowLoop(address, row, count); }

#if defined(__x86_64__)
KX_TARGET_BEGIN("avx2")
void MergeRowAvx2(uint8_t* address, const uint8_t* row, size_t count) { MergeRowLoop(address, row, count); }
KX_TARGET_END()
#endif

void MergeRow(uint8_t* address, const uint8_t* row, size_t count) {
#if defined(__x86_64__)
  if (kxKernelPathAllowed(KxKernelPath::kAvx2)) return MergeRowAvx2(address, row, count);
#endif
  MergeRowBase(address, row, count);
}

// Writes the band's results (rows of band width) into destination, leaving 0s
// unwritten: blocks whose results are all 0 are not created.
template <typename Value>
void WriteBand(KxVOffscreen* destination, const KxRect& band, const Value* values) {
  const size_t stride = size_t(band.Width());
  for (const KxRect& piece : Pieces(destination, band)) {
    bool any = false;
    for (int y = piece.top; y < piece.bottom && !any; ++y) {
      const Value* row = values + size_t(y - band.top) * stride + size_t(piece.left - band.left);
      for (int x = 0; x < piece.Width(); ++x)
        if (row[x]) {
          any = true;
          break;
        }
    }
    if (!any) continue;
    for (int y = piece.top; y < piece.bottom; ++y) {
      const Value* row = values + size_t(y - band.top) * stride + size_t(piece.left - band.left);
      if constexpr (sizeof(Value) == 1) {
        destination->MoveCursor(piece.left, y);
        uint8_t* address = destination->GetCurrentAddress();
        if (!address) continue;
        MergeRow(address, row, size_t(piece.Width()));
      } else {
        for (int x = 0; x < piece.Width(); ++x)
          if (row[x]) {
            destination->MoveCursor(piece.left + x, y);
            destination->SetColor(row[x]);
          }
      }
    }
  }
}

uint8_t GaussValue(int64_t sum, int total) {
  const int v = int(sum / total);
  return uint8_t(v >= 254 ? 255 : v);
}

// One line of results of a pass: out[x] is the kernel's weighted sum of the 2r + 1 samples
// base[x + i step] (i = 0 .. 2r), divided by the total. The kernel is symmetric, so the
// samples at i and 2r - i share a weight; the sums of 16 results are kept in registers over
// all the taps. The division is one multiplication: with M the ceiling of 2^40 / total,
// (sum x M) >> 40 is the exact quotient for every sum below 2^24 (255 x the largest total,
// 65,025, is below it). Quotients of 254 and more become 255.
void BlurLinePlain(const uint8_t* __restrict base, size_t step, const int32_t* __restrict kernel, int r,
                   uint64_t multiplier, uint8_t* __restrict out, size_t count) {
  constexpr size_t kLanes = 16;
  auto quotient = [multiplier](int32_t sum) {
    const uint32_t v = uint32_t((uint64_t(uint32_t(sum)) * multiplier) >> 40);
    return uint8_t(v >= 254 ? 255 : v);
  };
  size_t x = 0;
  for (; x + kLanes <= count; x += kLanes) {
    int32_t sums[kLanes];
    const uint8_t* centre = base + size_t(r) * step + x;
    for (size_t i = 0; i < kLanes; ++i) sums[i] = kernel[r] * centre[i];
    for (int j = 0; j < r; ++j) {
      const int32_t k = kernel[j];
      const uint8_t* a = base + size_t(j) * step + x;
      const uint8_t* b = base + size_t(2 * r - j) * step + x;
      for (size_t i = 0; i < kLanes; ++i) sums[i] += k * (a[i] + b[i]);
    }
    for (size_t i = 0; i < kLanes; ++i) out[x + i] = quotient(sums[i]);
  }
  for (; x < count; ++x) {
    int32_t sum = kernel[r] * base[size_t(r) * step + x];
    for (int j = 0; j < r; ++j) sum += kernel[j] * (base[size_t(j) * step + x] + base[size_t(2 * r - j) * step + x]);
    out[x] = quotient(sum);
  }
}

#if defined(__x86_64__)
namespace sse2 {

// The line of avx2::BlurLine in the x86-64 baseline's 16-byte vectors, 16 pixels a step (8
// for a last part that does not fill one): the same 16-bit terms, pairs of weights and exact
// quotients (sum x M) >> shift. Every quotient is below 256, so the even lanes' products
// leave their high words 0; the odd lanes' products, shifted 32 bits less, hold theirs in
// their high words.

inline __m128i Words(const uint8_t* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

inline __m128i Quotients(__m128i sums, __m128i m, __m128i shift, __m128i shiftOdd) {
  const __m128i even = _mm_srl_epi64(_mm_mul_epu32(sums, m), shift);
  const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(sums, 32), m), shiftOdd);
  return _mm_or_si128(even, _mm_and_si128(odd, _mm_set1_epi64x(int64_t(0xFFFFFFFF00000000u))));
}

template <int Halves>
inline void Step(const uint8_t* base, size_t step, int r, const int32_t* packed, __m128i m, __m128i shift,
                 __m128i shiftOdd, uint8_t* out) {
  __m128i low[Halves], high[Halves];
  for (int h = 0; h < Halves; ++h) low[h] = high[h] = _mm_setzero_si128();
  auto add = [&](const __m128i* u, const __m128i* v, int32_t weights) {
    const __m128i w = _mm_set1_epi32(weights);
    for (int h = 0; h < Halves; ++h) {
      low[h] = _mm_add_epi32(low[h], _mm_madd_epi16(_mm_unpacklo_epi16(u[h], v[h]), w));
      high[h] = _mm_add_epi32(high[h], _mm_madd_epi16(_mm_unpackhi_epi16(u[h], v[h]), w));
    }
  };
  const uint8_t* near = base;
  const uint8_t* far = base + size_t(2 * r) * step;
  int t = 0;
  __m128i u[Halves], v[Halves];
  for (; t + 1 < r; t += 2, near += 2 * step, far -= 2 * step) {
    for (int h = 0; h < Halves; ++h) {
      u[h] = _mm_add_epi16(Words(near + 8 * h), Words(far + 8 * h));
      v[h] = _mm_add_epi16(Words(near + step + 8 * h), Words(far - step + 8 * h));
    }
    add(u, v, packed[t / 2]);
  }
  for (int h = 0; h < Halves; ++h) {
    if (t == r - 1) {  // the last pair sum and the centre
      u[h] = _mm_add_epi16(Words(near + 8 * h), Words(far + 8 * h));
      v[h] = Words(near + step + 8 * h);
    } else {  // the centre alone
      u[h] = Words(near + 8 * h);
      v[h] = _mm_setzero_si128();
    }
  }
  add(u, v, packed[t / 2]);
  // The quotients fit 16 bits with the sign clear: the signed packing keeps them.
  __m128i words[2];
  for (int h = 0; h < Halves; ++h)
    words[h] = _mm_packs_epi32(Quotients(low[h], m, shift, shiftOdd), Quotients(high[h], m, shift, shiftOdd));
  if (Halves == 1) words[1] = words[0];
  __m128i bytes = _mm_packus_epi16(words[0], words[1]);
  bytes = _mm_sub_epi8(bytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(254))));
  if (Halves == 2)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  else
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
}

void BlurLine(const uint8_t* __restrict base, size_t step, const int32_t* __restrict kernel, int r,
              uint64_t multiplier, uint8_t* __restrict out, size_t count, int total) {
  if (r > 127 || count < 8) return BlurLinePlain(base, step, kernel, r, multiplier, out, count);
  int32_t packed[65];
  auto weight = [&](int t) { return t <= r ? kernel[t] : 0; };
  for (int p = 0; 2 * p <= r; ++p)
    packed[p] = int32_t(uint32_t(uint16_t(weight(2 * p))) | uint32_t(uint16_t(weight(2 * p + 1))) << 16);
  int k = 40;
  uint64_t m = (uint64_t(1) << 40) / uint64_t(total) + 1;
  if (m >> 32) {
    k = 32;
    m = (uint64_t(1) << 32) / uint64_t(total) + 1;
  }
  const __m128i mv = _mm_set1_epi64x(int64_t(m));
  const __m128i shift = _mm_cvtsi32_si128(k), shiftOdd = _mm_cvtsi32_si128(k - 32);
  size_t x = 0;
  for (; x + 16 <= count; x += 16) Step<2>(base + x, step, r, packed, mv, shift, shiftOdd, out + x);
  if (x + 8 <= count) {
    Step<1>(base + x, step, r, packed, mv, shift, shiftOdd, out + x);
    x += 8;
  }
  if (x < count) BlurLinePlain(base + x, step, kernel, r, multiplier, out + x, count - x);
}

}  // namespace sse2
#endif

#if defined(__x86_64__)
// The vector lines: PKGaussBlurLineBody.inc once per width, each inside the region compiled
// for its instruction set, over that width's operations `O`; a line's last pixels that do
// not fill a step go to the next narrower line.
KX_TARGET_BEGIN("avx2")
namespace avx2 {

// The line of BlurLinePlain, 32 pixels a step (16 for a last part that does not fill one).
// The pair sums of a term (each at most 510) and the centre are 16-bit words, taken two
// terms at a time against their two weights with one multiply-add to 32 bits; the weights
// of every two terms are packed once for the line. The quotient of each sum is the plain
// path's exact (sum x M) >> shift, in 64-bit products of the even and the odd lanes.

inline __m256i Words(const uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// (sum x M) >> shift of each of the eight 32-bit sums (shiftOdd: shift - 32).
inline __m256i Quotients(__m256i sums, __m256i m, __m128i shift, __m128i shiftOdd) {
  const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(sums, m), shift);
  const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(sums, 32), m), shiftOdd);
  return _mm256_blend_epi32(even, odd, 0xAA);
}

// Halves x 16 pixels from x: the sums of the terms, their quotients, stored.
template <int Halves>
inline void Step(const uint8_t* base, size_t step, int r, const int32_t* packed, __m256i m, __m128i shift,
                 __m128i shiftOdd, uint8_t* out) {
  __m256i low[Halves], high[Halves];
  for (int h = 0; h < Halves; ++h) low[h] = high[h] = _mm256_setzero_si256();
  auto add = [&](const __m256i* u, const __m256i* v, int32_t weights) {
    const __m256i w = _mm256_set1_epi32(weights);
    for (int h = 0; h < Halves; ++h) {
      low[h] = _mm256_add_epi32(low[h], _mm256_madd_epi16(_mm256_unpacklo_epi16(u[h], v[h]), w));
      high[h] = _mm256_add_epi32(high[h], _mm256_madd_epi16(_mm256_unpackhi_epi16(u[h], v[h]), w));
    }
  };
  // Term t < r: the samples t and 2r - t; term r: the centre.
  const uint8_t* near = base;
  const uint8_t* far = base + size_t(2 * r) * step;
  int t = 0;
  __m256i u[Halves], v[Halves];
  for (; t + 1 < r; t += 2, near += 2 * step, far -= 2 * step) {
    for (int h = 0; h < Halves; ++h) {
      u[h] = _mm256_add_epi16(Words(near + 16 * h), Words(far + 16 * h));
      v[h] = _mm256_add_epi16(Words(near + step + 16 * h), Words(far - step + 16 * h));
    }
    add(u, v, packed[t / 2]);
  }
  for (int h = 0; h < Halves; ++h) {
    if (t == r - 1) {  // the last pair sum and the centre
      u[h] = _mm256_add_epi16(Words(near + 16 * h), Words(far + 16 * h));
      v[h] = Words(near + step + 16 * h);
    } else {  // the centre alone
      u[h] = Words(near + 16 * h);
      v[h] = _mm256_setzero_si256();
    }
  }
  add(u, v, packed[t / 2]);
  // Each 128-bit lane of the terms holds 8 pixels: the low unpacking took its first 4, the
  // high its last 4, so packing within the lanes puts the words back in pixel order.
  __m256i words[2];
  for (int h = 0; h < Halves; ++h)
    words[h] = _mm256_packus_epi32(Quotients(low[h], m, shift, shiftOdd), Quotients(high[h], m, shift, shiftOdd));
  if (Halves == 1) words[1] = words[0];
  __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words[0], words[1]), 0xD8);
  // Quotients of 254 become 255 (255 stays).
  bytes = _mm256_sub_epi8(bytes, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(char(254))));
  if (Halves == 2)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
}

void BlurLine(const uint8_t* __restrict base, size_t step, const int32_t* __restrict kernel, int r,
              uint64_t multiplier, uint8_t* __restrict out, size_t count, int total) {
  if (r > 127 || count < 16) return BlurLinePlain(base, step, kernel, r, multiplier, out, count);
  // The weights of terms 2p and 2p + 1 in the low and the high word of packed[p].
  int32_t packed[65];
  auto weight = [&](int t) { return t <= r ? kernel[t] : 0; };
  for (int p = 0; 2 * p <= r; ++p)
    packed[p] = int32_t(uint32_t(uint16_t(weight(2 * p))) | uint32_t(uint16_t(weight(2 * p + 1))) << 16);
  // The multiplier must fit 32 bits: for the smallest totals a shift of 32 is exact as well
  // (every sum is below 2^32 / total).
  int k = 40;
  uint64_t m = (uint64_t(1) << 40) / uint64_t(total) + 1;
  if (m >> 32) {
    k = 32;
    m = (uint64_t(1) << 32) / uint64_t(total) + 1;
  }
  const __m256i mv = _mm256_set1_epi64x(int64_t(m));
  const __m128i shift = _mm_cvtsi32_si128(k), shiftOdd = _mm_cvtsi32_si128(k - 32);
  size_t x = 0;
  for (; x + 32 <= count; x += 32) Step<2>(base + x, step, r, packed, mv, shift, shiftOdd, out + x);
  if (x + 16 <= count) {
    Step<1>(base + x, step, r, packed, mv, shift, shiftOdd, out + x);
    x += 16;
  }
  if (x < count) BlurLinePlain(base + x, step, kernel, r, multiplier, out + x, count - x);
}

}  // namespace avx2
KX_TARGET_END()

KX_TARGET_BEGIN("avx512f,avx512bw")
namespace avx512 {

// Thirty-two pixels a step where the processor has AVX-512 (byte and word lanes).
using V = __m512i;
struct O {
  static V load16(const uint8_t* p) {
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  }
  static V madd16(V a, V b) { return _mm512_madd_epi16(a, b); }
  static V unpacklo16(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
  static V unpackhi16(V a, V b) { return _mm512_unpackhi_epi16(a, b); }
  static V pack32(V a, V b) { return _mm512_packus_epi32(a, b); }
  static void narrower(const uint8_t* base, size_t step, const int32_t* kernel, int r, uint64_t multiplier,
                       uint8_t* out, size_t count, int total) {
    avx2::BlurLine(base, step, kernel, r, multiplier, out, count, total);
  }
};

#include "PKGaussBlurLineBody.inc"

}  // namespace avx512
KX_TARGET_END()
#endif

}  // namespace

void pkGaussBlurLine(const uint8_t* base, size_t step, const int32_t* kernel, int r, int total, uint8_t* out,
                     size_t count, int widest) {
  const uint64_t multiplier = (uint64_t(1) << 40) / uint64_t(total) + 1;
#if defined(__x86_64__)
  if (widest >= 2 && kxKernelPathAllowed(KxKernelPath::kAvx512)) {
    gBlurNote.Ran(KxKernelPath::kAvx512);
    return avx512::BlurLine(base, step, kernel, r, multiplier, out, count, total);
  }
  if (widest >= 1 && kxKernelPathAllowed(KxKernelPath::kAvx2)) {
    gBlurNote.Ran(KxKernelPath::kAvx2);
    return avx2::BlurLine(base, step, kernel, r, multiplier, out, count, total);
  }
  if (kxKernelPathAllowed(KxKernelPath::kSse2)) {
    gBlurNote.Ran(KxKernelPath::kSse2);
    return sse2::BlurLine(base, step, kernel, r, multiplier, out, count, total);
  }
#endif
  (void)widest;
  gBlurNote.Ran(KxKernelPath::kPlain);
  BlurLinePlain(base, step, kernel, r, multiplier, out, count);
}


void PKGaussBlurWork::ImageDeleter::operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }

PKGaussBlurWork::PKGaussBlurWork() = default;

PKGaussBlurWork::~PKGaussBlurWork() = default;

void PKGaussBlurWork::BuildKernel(double x) {
  const long double c = std::fabs(2.0L * x + 1) + 1;
  const long double d = std::log(2.0L) * std::log2(0.00392156862745098L);
  const long double sigma = std::sqrt(-(c * c) / (2 * d));
  const double e = double(2 * sigma * sigma);
  // sqrt(-d e) is c itself; e rounded to a double must not carry a whole c to the next integer.
  const long double reach = std::ceil(std::sqrt(-d * e) - 1e-9L);
  int r = int((int64_t(2 * reach) | 1) / 2);
  if (r >= 127) r = 127;
  std::fill(std::begin(m_kernel), std::end(m_kernel), 0);
  m_kernel[r] = 255;
  int total = 255;
  const long double log2e = std::log2(std::exp(1.0L));
  for (int j = 1; j <= r; ++j) {
    const long double g = std::exp2(-(long double)(j * j) / e * log2e);
    m_kernel[r - j] = m_kernel[r + j] = int32_t(255 * g);
    total += int(2 * 255 * g);
  }
  m_radius = r;
  m_total = total;
}

void PKGaussBlurWork::ClearResults() {
  for (int i : {1, 2})
    if (m_images[i]) m_images[i]->DestroyAllBlock();
}

int PKGaussBlurWork::Prepare(KxVOffscreen* source, const KxRect& area, double x) {
  for (Image& image : m_images) image.reset();
  m_blocks.clear();
  m_area = KxRect(area.left & ~255, area.top & ~255, (area.right + 255) & ~255, (area.bottom + 255) & ~255);
  if (std::fabs(2.0 * x + 1) + 1 < 2 || !source || m_area.IsRectEmpty()) return 0;
  const int m = m_margin, w = m_area.Width(), h = m_area.Height();
  try {
    for (Image& image : m_images) {
      image.reset(KxVOffscreen::CreateOffscreen(source->GetBitCount()));
      image->Create(kxGetVirtualMemory(), w + 4 * m, h + 4 * m, source->GetResolution());
    }
    BuildKernel(x);
    const int sw = source->GetWidth(), sh = source->GetHeight();
    auto side = [m](int room, bool strict) {
      // room: pixels of the source beyond the area on that side.
      if (strict ? room > 2 * m : room >= 2 * m) return 2 * m;
      if (strict ? room > m : room >= m) return m;
      return 0;
    };
    const int bl = side(m_area.left, false), bt = side(m_area.top, false);
    const int br = side(sw - m_area.right, true), bb = side(sh - m_area.bottom, true);
    KxRect grown(m_area.left - bl, m_area.top - bt, m_area.right + br, m_area.bottom + bb);
    grown.IntersectRect(grown, KxRect(0, 0, sw, sh));
    if (!grown.IsRectEmpty())
      m_images[0]->Copy(grown.left - m_area.left + 2 * m, grown.top - m_area.top + 2 * m, grown.Width(),
                        grown.Height(), source, grown.left, grown.top, 1);
    m_blocks = Pieces(m_images[0].get(), KxRect(2 * m, 2 * m, w + 2 * m, h + 2 * m));
  } catch (const KxException&) {
    for (Image& image : m_images) image.reset();
    m_blocks.clear();
    return 0;
  } catch (const std::bad_alloc&) {
    for (Image& image : m_images) image.reset();
    m_blocks.clear();
    return 0;
  }
  return 1;
}

void PKGaussBlurWork::SetRadius(double x) {
  ClearResults();
  BuildKernel(x);
}

void PKGaussBlurWork::SetBoxSize(int size) {
  ClearResults();
  m_radius = size;
}

std::vector<KxRect> PKGaussBlurWork::Bands(KxVOffscreen* image, int inset, bool join) const {
  std::vector<KxRect> out;
  for (const KxRect& piece :
       Pieces(image, KxRect(inset, inset, image->GetWidth() - inset, image->GetHeight() - inset))) {
    if (join && !out.empty() && out.back().top == piece.top && out.back().right == piece.left)
      out.back().right = piece.right;
    else
      out.push_back(piece);
  }
  return out;
}

void PKGaussBlurWork::BlurColumns(KxVOffscreen* source, KxVOffscreen* destination, const std::vector<KxRect>& bands) {
  const int r = m_radius, taps = 2 * r + 1;
  const bool bytes = source->GetBitCount() == 8;
  KxVOffscreenAutoLock read(source, 0), write(destination, 1);
  PassProgress progress(showProgress, kVerticalPassCaption, bands.size());
  Scratch input, output;
  for (const KxRect& band : bands) {
    progress.Step();
    const size_t width = size_t(band.Width()), rows = size_t(band.Height() + 2 * r);
    const KxRect window(band.left, band.top - r, band.right, band.bottom + r);
    if (bytes) {
      uint8_t* buffer = input.Get(width * rows);
      // Nothing to blur: every sum is 0 and nothing would be written.
      if (!ReadBytes(source, window, buffer, width)) continue;
      uint8_t* out = output.Get(width * size_t(band.Height()));
      for (int y = 0; y < band.Height(); ++y)
        pkGaussBlurLine(buffer + size_t(y) * width, width, m_kernel, r, m_total, out + size_t(y) * width, width);
      WriteBand(destination, band, out);
    } else {
      std::vector<uint32_t> buffer(width * rows, 0);
      ReadWords(source, window, buffer.data(), width);
      std::vector<uint32_t> out(width * size_t(band.Height()));
      for (int y = 0; y < band.Height(); ++y)
        for (size_t x = 0; x < width; ++x) {
          int64_t alpha = 0, grey = 0;
          for (int j = 0; j < taps; ++j) {
            const uint32_t c = buffer[size_t(y + j) * width + x];
            alpha += int64_t(m_kernel[j]) * (c >> 24);
            grey += int64_t(m_kernel[j]) * ((c >> 16) & 0xFF);
          }
          const uint32_t a = GaussValue(alpha, m_total), g = GaussValue(grey, m_total);
          out[size_t(y) * width + x] = (a << 24) | (g << 16) | (g << 8) | g;
        }
      WriteBand(destination, band, out.data());
    }
  }
}

void PKGaussBlurWork::BlurRows(KxVOffscreen* source, KxVOffscreen* destination, const std::vector<KxRect>& bands) {
  const int r = m_radius, taps = 2 * r + 1;
  const bool bytes = source->GetBitCount() == 8;
  KxVOffscreenAutoLock read(source, 0), write(destination, 1);
  PassProgress progress(showProgress, kHorizontalPassCaption, bands.size());
  Scratch input, output;
  for (const KxRect& band : bands) {
    progress.Step();
    const size_t width = size_t(band.Width()), stride = width + size_t(2 * r);
    const KxRect window(band.left - r, band.top, band.right + r, band.bottom);
    if (bytes) {
      uint8_t* buffer = input.Get(stride * size_t(band.Height()));
      if (!ReadBytes(source, window, buffer, stride)) continue;
      uint8_t* out = output.Get(width * size_t(band.Height()));
      for (int y = 0; y < band.Height(); ++y)
        pkGaussBlurLine(buffer + size_t(y) * stride, 1, m_kernel, r, m_total, out + size_t(y) * width, width);
      WriteBand(destination, band, out);
    } else {
      std::vector<uint32_t> buffer(stride * size_t(band.Height()), 0);
      ReadWords(source, window, buffer.data(), stride);
      std::vector<uint32_t> out(width * size_t(band.Height()));
      for (int y = 0; y < band.Height(); ++y)
        for (size_t x = 0; x < width; ++x) {
          int64_t alpha = 0, grey = 0;
          for (int j = 0; j < taps; ++j) {
            const uint32_t c = buffer[size_t(y) * stride + x + size_t(j)];
            alpha += int64_t(m_kernel[j]) * (c >> 24);
            grey += int64_t(m_kernel[j]) * ((c >> 16) & 0xFF);
          }
          const uint32_t a = GaussValue(alpha, m_total), g = GaussValue(grey, m_total);
          out[size_t(y) * width + x] = (a << 24) | (g << 16) | (g << 8) | g;
        }
      WriteBand(destination, band, out.data());
    }
  }
}

void PKGaussBlurWork::BoxBlur(KxVOffscreen* source, KxVOffscreen* destination, const std::vector<KxRect>& bands) {
  const int s = m_radius, s1 = s / 2, s2 = s - s1;
  const bool bytes = source->GetBitCount() == 8;
  KxVOffscreenAutoLock read(source, 0), write(destination, 1);
  PassProgress progress(showProgress, kVerticalPassCaption, bands.size());
  for (const KxRect& band : bands) {
    progress.Step();
    const KxRect window(band.left - s1, band.top - s1, band.right + s2, band.bottom + s2);
    const size_t stride = size_t(window.Width()), width = size_t(band.Width());
    std::vector<uint32_t> buffer(stride * size_t(window.Height()), 0);
    if (bytes) {
      std::vector<uint8_t> raw(buffer.size(), 0);
      ReadBytes(source, window, raw.data(), stride);
      std::copy(raw.begin(), raw.end(), buffer.begin());
    } else {
      ReadWords(source, window, buffer.data(), stride);
    }
    const int count = (s + 1) * (s + 1);
    auto alphaOf = [&](uint32_t c) { return bytes ? 0 : int(c >> 24); };
    auto valueOf = [&](uint32_t c) { return bytes ? int(c) : int((c >> 16) & 0xFF); };
    std::vector<uint8_t> out8(bytes ? width * size_t(band.Height()) : 0);
    std::vector<uint32_t> out16(bytes ? 0 : width * size_t(band.Height()));
    for (int y = 0; y < band.Height(); ++y) {
      int64_t alpha = 0, value = 0;
      for (size_t x = 0; x < width; ++x) {
        if (x == 0) {
          for (int dy = 0; dy <= s; ++dy)
            for (int dx = 0; dx <= s; ++dx) {
              const uint32_t c = buffer[size_t(y + dy) * stride + size_t(dx)];
              alpha += alphaOf(c);
              value += valueOf(c);
            }
        } else {
          for (int dy = 0; dy <= s; ++dy) {
            const uint32_t gone = buffer[size_t(y + dy) * stride + x - 1];
            const uint32_t come = buffer[size_t(y + dy) * stride + x + size_t(s)];
            alpha += alphaOf(come) - alphaOf(gone);
            value += valueOf(come) - valueOf(gone);
          }
        }
        const size_t at = size_t(y) * width + x;
        if (bytes) {
          out8[at] = uint8_t(value / count);
        } else {
          const uint32_t a = uint32_t(alpha / count), g = uint32_t(value / count);
          out16[at] = (a << 24) | g * 0x010101u;
        }
      }
    }
    if (bytes)
      WriteBand(destination, band, out8.data());
    else
      WriteBand(destination, band, out16.data());
  }
}

int PKGaussBlurWork::ProcessAll() {
  if (!m_images[0]) return 0;
  try {
    if (boxMode) {
      BoxBlur(m_images[0].get(), m_images[2].get(), Bands(m_images[0].get(), m_radius, false));
    } else {
      BlurColumns(m_images[0].get(), m_images[1].get(), Bands(m_images[0].get(), m_radius, true));
      BlurRows(m_images[1].get(), m_images[2].get(), Bands(m_images[1].get(), m_radius, true));
    }
  } catch (const KxException&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

void PKGaussBlurWork::CopyBlock(KxVOffscreen* from, KxVOffscreen* target, const KxRect& entry) {
  const int tx = m_area.left + entry.left - 2 * m_margin, ty = m_area.top + entry.top - 2 * m_margin;
  if (tx < 0 || ty < 0 || tx >= target->GetWidth() || ty >= target->GetHeight()) return;
  KxVOffscreenAutoLock read(from, 0), write(target, 1);
  from->MoveCursor(entry.left, entry.top);
  const uint8_t* source = from->GetCurrentAddress();
  if (!source) return;
  target->MoveCursor(tx, ty);
  uint8_t* destination = target->GetCurrentAddress();
  if (!destination) return;
  const int rowBytes = target->GetBlockRowBytes();
  std::memcpy(destination, source, size_t(rowBytes) * size_t(std::min(entry.Height(), target->GetHeight() - ty)));
}

int PKGaussBlurWork::ProcessBlock(KxVOffscreen* target, int index, int pass) {
  if (!m_images[0] || index < 0 || index >= int(m_blocks.size()) || !target) return 0;
  const std::vector<KxRect> entry{m_blocks[size_t(index)]};
  try {
    if (boxMode) {
      if (pass != 1) return 1;
      BoxBlur(m_images[0].get(), m_images[2].get(), entry);
      CopyBlock(m_images[2].get(), target, entry[0]);
    } else if (pass == 1) {
      BlurColumns(m_images[0].get(), m_images[1].get(), entry);
      CopyBlock(m_images[1].get(), target, entry[0]);
    } else {
      BlurRows(m_images[1].get(), m_images[2].get(), entry);
      CopyBlock(m_images[2].get(), target, entry[0]);
    }
  } catch (const KxException&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int PKGaussBlurWork::CopyResult(KxVOffscreen* target) {
  if (!m_images[2] || !target) return 0;
  const int m = m_margin;
  KxRect to(m_area.left - m, m_area.top - m, m_area.right + m, m_area.bottom + m);
  if (!to.IntersectRect(to, KxRect(0, 0, target->GetWidth(), target->GetHeight()))) return 1;
  try {
    target->Copy(to.left, to.top, to.Width(), to.Height(), m_images[2].get(), to.left - m_area.left + 2 * m,
                 to.top - m_area.top + 2 * m, 1);
  } catch (const KxException&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int PKGaussBlurWork::Run(KxVOffscreen* image, const KxRect& area, double x) {
  // Without a prepared copy there is nothing to blur or to write back.
  if (!Prepare(image, area, x)) return 0;
  ProcessAll();
  CopyResult(image);
  return 1;
}

KxRect PKGaussBlurWork::GetBlockLayerRect(int index) const {
  const KxRect& e = m_blocks[size_t(index)];
  const int shift = 2 * m_margin;
  return KxRect(m_area.left + e.left - shift, m_area.top + e.top - shift, m_area.left + e.right - shift,
                m_area.top + e.bottom - shift);
}

}  // namespace PKTOOL
