// Shared machinery of the compositing kernels (private to pkRender).
//
// Every kernel is one walker (how the rectangle maps destination pixels to source pixels or
// source cells), one source reader (how a pixel is read and a cell summed) and one rule (what
// a pixel or a cell does to the destination). The walkers come twice:
//  - walkFast: step and mask form are template arguments, empty 1-bit and 2-bit source bytes
//    are passed over at once, cells are counted a byte at a time, and rules with a row form
//    (8-bit density into the colour buffer) draw whole same-size or expanded magnified rows;
//  - walkReference: step and mask form are run-time values, every source pixel is read one by
//    one and nothing is skipped.
// Both call the same rule, so comparing them checks the fast walk and the counting.
//
// Destination pixels (values 0..255, 255 = white / fully covered):
//   colour+coverage: blue, green, red, coverage;  grey+coverage: coverage, grey.
// A layer only fills the room T = 255 - coverage left by the layers drawn before it. The
// three blends below are the only writers of a destination pixel:
//   general(m):  u = T (m + 1) >> 8;  byte -= ink u >> 8;  coverage = 255 - ((255 - m) T >> 8)
//                (the paint-behind rule of kxPaintBehind.h)
//   opaque:      byte -= ink (256 - coverage) >> 8;  coverage = 255; on coverage 0 the
//                colour 255 - ink is stored directly (the same value on the white a fresh
//                pixel holds)
//   weighted(s): as general(s), but u = T (a + 1) >> 8 when the alpha-mode flag is set and
//                coverage < s (a = the layer's opacity byte)
// Each leaves a pixel of coverage 255 unchanged, so the walkers pass such pixels over before
// the source is read. Ink factors are 255 - colour; where the reverse mask byte is odd the
// colour itself.
#pragma once

#include <win32/base.h>

#include "kxGrey.h"
#include "kxPaintBehind.h"

#include "Blend8BitRgbRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>

namespace PKTOOL::kernel {

// Process-wide choice between the specialised walkers and the reference walkers.
bool specialised();

struct Args {
  int32_t x0, y0, x1, y1;
  uint8_t* dst;
  const uint8_t* mask;  // null for plain kernels
  const uint8_t* src;
  ptrdiff_t dstStride, maskStride, srcStride;
  int f;              // magnification factor (2, 4, 8)
  int firstX;         // source x of the first pixel (bit position of 1-bit and 2-bit sources)
  bool ceilColumns;   // reduced steps: one column per started cell instead of whole cells
  // Reduced steps: when set, one mark per destination column of the rectangle; cells of
  // unmarked columns are left undrawn (nobody reads them). Null draws every column. With
  // cols, rows (when set) marks the destination rows the same way.
  const uint8_t* cols;
  const uint8_t* rows;
  // Reduced steps: src and srcStride address the cells of a reduced level of the source
  // (KxVOffscreenLevels: one cell a destination pixel, already counted) instead of its
  // pixels. Only the 1-bit, 2-bit and 8-bit density kernels take cells.
  bool levelCells;
};

// Column and row marks the next kernels of this thread hand to their reduced walks (makeArgs
// reads them); a scope sets them around kernel calls.
struct CellMarks {
  const uint8_t* cols = nullptr;
  const uint8_t* rows = nullptr;
};
CellMarks& cellMarks();
struct CellMarksScope {
  CellMarksScope(const uint8_t* cols, const uint8_t* rows) { cellMarks() = {cols, rows}; }
  ~CellMarksScope() { cellMarks() = {}; }
  CellMarksScope(const CellMarksScope&) = delete;
  CellMarksScope& operator=(const CellMarksScope&) = delete;
};

// Whether the next kernels of this thread read level cells (makeArgs reads it); a scope sets
// it around kernel calls.
bool& levelCellsFlag();
struct LevelCellsScope {
  LevelCellsScope() { levelCellsFlag() = true; }
  ~LevelCellsScope() { levelCellsFlag() = false; }
  LevelCellsScope(const LevelCellsScope&) = delete;
  LevelCellsScope& operator=(const LevelCellsScope&) = delete;
};

Args makeArgs(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src,
              int dstStride, int maskStride, int srcStride);

// ---- destinations -----------------------------------------------------------------------

struct DstRgb32 {
  static constexpr int bpp = 4, channels = 3, cov = 3, ch0 = 0;
  static constexpr bool hasCoverage = true;
};
struct DstGray16 {
  static constexpr int bpp = 2, channels = 1, cov = 0, ch0 = 1;
  static constexpr bool hasCoverage = true;
};
struct DstMask8 {
  static constexpr int bpp = 1, channels = 0, cov = 0, ch0 = 0;
  static constexpr bool hasCoverage = false;
};

// Grey of a colour: the common library's formula (kxGrey.h).
inline int greyOf(int r, int g, int b) { return kxGrey(r, g, b); }

// Ink factors of one colour for a destination; inv holds the factors of a reversed area.
template <class D>
struct Ink {
  int k[3] = {0, 0, 0};
  Ink inverted() const {
    Ink o;
    for (int i = 0; i < 3; ++i) o.k[i] = 255 - k[i];
    return o;
  }
  static Ink fromBgr(int b, int g, int r) {
    Ink o;
    if constexpr (D::channels == 3) {
      o.k[0] = 255 - b; o.k[1] = 255 - g; o.k[2] = 255 - r;
    } else {
      o.k[0] = 255 - greyOf(r, g, b);
    }
    return o;
  }
  // Colour word: bits 0-7 red, 8-15 green, 16-23 blue.
  static Ink fromWord(uint32_t w) {
    return fromBgr(int((w >> 16) & 255), int((w >> 8) & 255), int(w & 255));
  }
};

inline int opacityByte(uint32_t w) { return int(w >> 24); }

template <class D>
inline void blendGeneral(uint8_t* p, int m, const Ink<D>& ink) {
  const int c = p[D::cov];
  const int u = kxBehindStrength(c, m);
  for (int i = 0; i < D::channels; ++i) p[D::ch0 + i] = uint8_t(kxBehindChannel(p[D::ch0 + i], ink.k[i], u));
  p[D::cov] = uint8_t(kxBehindCoverage(c, m));
}

template <class D>
inline void blendOpaque(uint8_t* p, const Ink<D>& ink) {
  const int c = p[D::cov];
  if (c == 0) {
    for (int i = 0; i < D::channels; ++i) p[D::ch0 + i] = uint8_t(ink.k[i] > 255 ? 0 : 255 - ink.k[i]);
  } else {
    for (int i = 0; i < D::channels; ++i) {
      const int v = p[D::ch0 + i] - ((ink.k[i] * (256 - c)) >> 8);
      p[D::ch0 + i] = uint8_t(v < 0 ? 0 : v);
    }
  }
  p[D::cov] = 255;
}

// Branch-free form of blendGeneral (opaque false) and blendOpaque (opaque true) for the
// flat walks: both results are computed and the pixel keeps its bytes where draw is false, so
// a row compiles to straight-line code. The opaque blend is the general one with the weight
// T + 1 instead of T (m + 1) >> 8, apart from its direct store on coverage 0.
template <class D>
inline void blendFlat(uint8_t* p, bool draw, bool opaque, int m, const Ink<D>& ink) {
  const int c = p[D::cov];
  const int t = 255 - c;
  const int u = opaque ? t + 1 : kxBehindStrength(c, m);
  const bool direct = opaque && c == 0;
  const int cv = opaque ? 255 : kxBehindCoverage(c, m);
  if constexpr (D::bpp == 4 && D::channels == 3 && D::ch0 == 0 && D::cov == 3) {
    // The three channels side by side in 16-bit lanes of one word: ink factors (0..255)
    // times u (0..256) stay below 65536, so one multiply serves all three, and the borrow
    // of 256 + channel - product marks the lanes that clamp at 0. Taken for the general
    // blend only: opaque line art (one choice for a whole call) keeps the plain loop below.
    if (!opaque) {
    constexpr uint64_t kLow = 0x000000FF00FF00FFull, kOne = 0x0000000100010001ull;
    uint32_t w;
    std::memcpy(&w, p, 4);
    const uint64_t o = (w & 0xFFu) | (uint64_t(w & 0xFF00u) << 8) | (uint64_t(w & 0xFF0000u) << 16);
    const uint64_t k = uint64_t(ink.k[0]) | uint64_t(ink.k[1]) << 16 | uint64_t(ink.k[2]) << 32;
    const uint64_t diff = (o | (kOne << 8)) - (((k * uint64_t(u)) >> 8) & kLow);
    uint64_t v = diff & (((diff >> 8) & kOne) * 0xFF);
    v = direct ? ~k & kLow : v;
    const uint32_t nw = uint32_t(v & 0xFF) | uint32_t((v >> 8) & 0xFF00) |
                        uint32_t((v >> 16) & 0xFF0000) | (uint32_t(cv) << 24);
    w = draw ? nw : w;
    std::memcpy(p, &w, 4);
    return;
    }
  }
  for (int i = 0; i < D::channels; ++i) {
    const int old = p[D::ch0 + i];
    int v = kxBehindChannel(old, ink.k[i], u);
    v = direct ? (ink.k[i] > 255 ? 0 : 255 - ink.k[i]) : v;
    p[D::ch0 + i] = uint8_t(draw ? v : old);
  }
  p[D::cov] = uint8_t(draw ? cv : c);
}

// The opaque blend weighted by 255 - coverage (solid 1/2 and 1/4 grey kernels): a fresh white
// pixel under black ink ends at 1, not 0.
template <class D>
inline void blendOpaque255(uint8_t* p, const Ink<D>& ink) {
  const int t = 255 - p[D::cov];
  for (int i = 0; i < D::channels; ++i) {
    const int v = p[D::ch0 + i] - ((ink.k[i] * t) >> 8);
    p[D::ch0 + i] = uint8_t(v < 0 ? 0 : v);
  }
  p[D::cov] = 255;
}

template <class D>
inline void blendWeighted(uint8_t* p, int s, int a, bool flag, const Ink<D>& ink) {
  const int c = p[D::cov];
  const int u = kxBehindStrength(c, (flag && c < s) ? a : s);
  for (int i = 0; i < D::channels; ++i) p[D::ch0 + i] = uint8_t(kxBehindChannel(p[D::ch0 + i], ink.k[i], u));
  p[D::cov] = uint8_t(kxBehindCoverage(c, s));
}

// ---- sources ----------------------------------------------------------------------------
// px(row, i): pixel i of a row, i counted from the first pixel's byte (bit position included).
// add(acc, row, i): one pixel into a cell sum; addRow<N>: N pixels of a row starting at i.

struct Src1 {
  static constexpr int ppb = 8;
  using Px = int;
  struct Acc { int k = 0; };
  static int phase(int x) { return x & 7; }
  static Px px(const uint8_t* row, int i) { return (row[i >> 3] >> (7 - (i & 7))) & 1; }
  static bool emptyByte(uint8_t b) { return b == 0; }
  void add(Acc& a, const uint8_t* row, int i) const { a.k += px(row, i); }
  template <int N>
  void addRow(Acc& a, const uint8_t* row, int i) const {
    if constexpr (N < 8) {
      const unsigned bits = (row[i >> 3] >> (8 - (i & 7) - N)) & ((1u << N) - 1);
      if constexpr (N <= 4) {
        // Bit counts of the 16 nibbles, one hex digit each: a shift instead of a popcount,
        // which the baseline instruction set has no instruction for.
        a.k += int((0x4332322132212110ull >> (4 * bits)) & 15);
      } else {
        a.k += std::popcount(bits);
      }
    } else {
      const uint8_t* b = row + (i >> 3);
      for (int j = 0; j < N / 8; ++j) a.k += std::popcount(unsigned(b[j]));
    }
  }
};

// 2-bit pixels: 3 main colour, 2 sub colour, 0 and 1 empty.
struct Src2 {
  static constexpr int ppb = 4;
  using Px = int;
  struct Acc { int d = 0, m = 0; };
  static int phase(int x) { return x & 3; }
  static Px px(const uint8_t* row, int i) { return (row[i >> 2] >> (6 - 2 * (i & 3))) & 3; }
  static bool emptyByte(uint8_t b) { return (b & 0xAA) == 0; }
  void add(Acc& a, const uint8_t* row, int i) const {
    const int v = px(row, i);
    a.d += v >> 1;
    a.m += v == 3;
  }
  template <int N>
  void addRow(Acc& a, const uint8_t* row, int i) const {
    auto count = [&](unsigned b) {
      a.d += std::popcount((b >> 1) & 0x55u);
      a.m += std::popcount(b & (b >> 1) & 0x55u);
    };
    if constexpr (N < 4) {
      count((row[i >> 2] >> (4 - 2 * (i & 3))) & 0x0Fu);
    } else {
      const uint8_t* b = row + (i >> 2);
      for (int j = 0; j < N / 4; ++j) count(b[j]);
    }
  }
};

template <int Bpp>
struct SrcBytes {
  static constexpr int ppb = 1;
  static int phase(int) { return 0; }
  static bool emptyByte(uint8_t) { return false; }
};

struct Src8 : SrcBytes<1> {
  using Px = int;
  struct Acc { int sum = 0; };
  static Px px(const uint8_t* row, int i) { return row[i]; }
  void add(Acc& a, const uint8_t* row, int i) const { a.sum += row[i]; }
  template <int N>
  void addRow(Acc& a, const uint8_t* row, int i) const {
    for (int j = 0; j < N; ++j) a.sum += row[i + j];
  }
};

// 8-bit source seen through a threshold: a pixel is on when it is above t.
struct Src8Threshold : SrcBytes<1> {
  int t;
  using Px = int;
  struct Acc { int on = 0; };
  static Px px(const uint8_t* row, int i) { return row[i]; }
  void add(Acc& a, const uint8_t* row, int i) const { a.on += row[i] > t; }
  template <int N>
  void addRow(Acc& a, const uint8_t* row, int i) const {
    for (int j = 0; j < N; ++j) a.on += row[i + j] > t;
  }
};

// 16-bit: alpha (or coverage), grey.
struct Src16 : SrcBytes<2> {
  struct Px { int a, g; };
  struct Acc { int sa = 0, sg = 0, v = 0, sgv = 0; };
  static Px px(const uint8_t* row, int i) { return {row[2 * i], row[2 * i + 1]}; }
  void add(Acc& acc, const uint8_t* row, int i) const {
    const int a = row[2 * i], g = row[2 * i + 1];
    acc.sa += a;
    acc.sg += g;
    if (a) { ++acc.v; acc.sgv += g; }
  }
  template <int N>
  void addRow(Acc& a, const uint8_t* row, int i) const {
    for (int j = 0; j < N; ++j) add(a, row, i + j);
  }
};

// 24-bit: blue, green, red; every pixel opaque.
struct Src24 : SrcBytes<3> {
  struct Px { int b, g, r; };
  struct Acc { int sb = 0, sg = 0, sr = 0; };
  static Px px(const uint8_t* row, int i) { return {row[3 * i], row[3 * i + 1], row[3 * i + 2]}; }
  void add(Acc& a, const uint8_t* row, int i) const {
    a.sb += row[3 * i]; a.sg += row[3 * i + 1]; a.sr += row[3 * i + 2];
  }
  template <int N>
  void addRow(Acc& a, const uint8_t* row, int i) const {
    for (int j = 0; j < N; ++j) add(a, row, i + j);
  }
};

// 32-bit: blue, green, red, alpha.
struct Src32 : SrcBytes<4> {
  struct Px { int b, g, r, a; };
  struct Acc { int sb = 0, sg = 0, sr = 0, sa = 0, v = 0, vb = 0, vg = 0, vr = 0; };
  static Px px(const uint8_t* row, int i) {
    const uint8_t* p = row + 4 * i;
    return {p[0], p[1], p[2], p[3]};
  }
  void add(Acc& acc, const uint8_t* row, int i) const {
    const uint8_t* p = row + 4 * i;
    acc.sb += p[0]; acc.sg += p[1]; acc.sr += p[2]; acc.sa += p[3];
    if (p[3]) { ++acc.v; acc.vb += p[0]; acc.vg += p[1]; acc.vr += p[2]; }
  }
  template <int N>
  void addRow(Acc& a, const uint8_t* row, int i) const {
    for (int j = 0; j < N; ++j) add(a, row, i + j);
  }
};

// ---- walkers ----------------------------------------------------------------------------
// Step codes: 0 magnify (Args::f), 1 same size, 2..32 reduced 1/n.
// A rule provides px(dstPixel, odd, sourcePixel, x, y) with x, y in the rectangle's
// coordinates, and cell(dstPixel, odd, acc, n, x, rowsLeft) with x the cell's first source
// column and rowsLeft the destination rows still to draw in this call (the current included).

template <class D>
inline bool covered(const uint8_t* p) {
  if constexpr (D::hasCoverage) return p[D::cov] == 255;
  else return false;
}

inline int log2of(int n) { return std::countr_zero(unsigned(n)); }

inline int reducedColumns(const Args& k, int n) {
  const int w = k.x1 - k.x0;
  if (w <= 0) return 0;
  return k.ceilColumns || n == 2 ? (w + n - 1) / n : w / n;
}

// True when the Bytes bytes at p are all 0 (Bytes = 1, 4, 8 or a multiple of 8).
template <int Bytes>
inline bool zeroBytes(const uint8_t* p) {
  if constexpr (Bytes == 1) {
    return *p == 0;
  } else if constexpr (Bytes == 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v == 0;
  } else {
    static_assert(Bytes % 8 == 0);
    uint64_t v = 0;
    for (int j = 0; j < Bytes; j += 8) {
      uint64_t w;
      std::memcpy(&w, p + j, 8);
      v |= w;
    }
    return v == 0;
  }
}

#if defined(__SSE2__)
// blendFlat on four colour+coverage pixels at once. Lanes 0-3 of m, draw and opaque hold the
// four pixels' strength (0..255) and their draw and opaque-blend masks (all ones or 0). Each
// channel sits in a 16-bit lane, so every product (at most 255 x 256) fits its lane, and the
// clamp at 0 is an unsigned saturating subtraction: the results are blendFlat's, byte for byte.
inline void blendFlat4Rgb(uint8_t* p, __m128i mv, __m128i drawv, __m128i opv, const int k[3]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i one = _mm_set1_epi16(1);
  // Per-pixel values spread over that pixel's four lanes: pixels 0-1 and 2-3.
  const __m128i m2 = _mm_unpacklo_epi16(mv, mv), dr2 = _mm_unpacklo_epi16(drawv, drawv),
                op2 = _mm_unpacklo_epi16(opv, opv);
  const __m128i inkv = _mm_setr_epi16(short(k[0]), short(k[1]), short(k[2]), 0, short(k[0]),
                                      short(k[1]), short(k[2]), 0);
  const __m128i directInk = _mm_sub_epi16(c255, inkv);
  const __m128i covLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i out[2];
  for (int h = 0; h < 2; ++h) {
    const __m128i px = h ? _mm_unpackhi_epi8(src, zero) : _mm_unpacklo_epi8(src, zero);
    const __m128i m = h ? _mm_unpackhi_epi32(m2, m2) : _mm_unpacklo_epi32(m2, m2);
    const __m128i dr = h ? _mm_unpackhi_epi32(dr2, dr2) : _mm_unpacklo_epi32(dr2, dr2);
    const __m128i op = h ? _mm_unpackhi_epi32(op2, op2) : _mm_unpacklo_epi32(op2, op2);
    const __m128i c = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
    const __m128i t = _mm_sub_epi16(c255, c);
    const __m128i uGen = _mm_srli_epi16(_mm_mullo_epi16(t, _mm_add_epi16(m, one)), 8);
    const __m128i u = _mm_or_si128(_mm_and_si128(op, _mm_add_epi16(t, one)), _mm_andnot_si128(op, uGen));
    __m128i v = _mm_subs_epu16(px, _mm_srli_epi16(_mm_mullo_epi16(inkv, u), 8));
    const __m128i direct = _mm_and_si128(op, _mm_cmpeq_epi16(c, zero));
    v = _mm_or_si128(_mm_and_si128(direct, directInk), _mm_andnot_si128(direct, v));
    const __m128i cvGen = _mm_sub_epi16(c255, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(c255, m), t), 8));
    const __m128i cv = _mm_or_si128(_mm_and_si128(op, c255), _mm_andnot_si128(op, cvGen));
    v = _mm_or_si128(_mm_and_si128(covLane, cv), _mm_andnot_si128(covLane, v));
    out[h] = _mm_or_si128(_mm_and_si128(dr, v), _mm_andnot_si128(dr, px));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(out[0], out[1]));
}

// Four 1-bit pixels (bits 3 to 0 of nibble, the first pixel highest) in one strength m,
// opaque or not.
inline void blendFlat4RgbBits(uint8_t* p, unsigned nibble, int m, bool opaque, const int k[3]) {
  const __m128i bitOf = _mm_setr_epi16(8, 4, 2, 1, 0, 0, 0, 0);
  const __m128i drawv = _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(short(nibble)), bitOf), bitOf);
  blendFlat4Rgb(p, _mm_set1_epi16(short(m)), drawv, opaque ? _mm_set1_epi16(-1) : _mm_setzero_si128(), k);
}
#endif

// The set pixels of the cells of one byte of line art, by byte: at 1/2 four cells of two
// pixels, at 1/4 two of four, the leftmost cell in the lowest byte lane.
template <int N>
struct CellCounts {
  uint32_t of[256];
  CellCounts() {
    for (int v = 0; v < 256; ++v) {
      uint32_t w = 0;
      for (int e = 0; e < 8 / N; ++e) {
        const unsigned bits = (unsigned(v) >> (8 - N * (e + 1))) & ((1u << N) - 1);
        w |= uint32_t(std::popcount(bits)) << (8 * e);
      }
      of[v] = w;
    }
  }
};
template <int N>
const CellCounts<N>& cellCounts() {
  static const CellCounts<N> table;
  return table;
}

// Cells a flat row of strengths takes at most (a destination block's row).
constexpr int kMaxFlatCells = 256;

// A row of colour+coverage pixels, each blended as blendFlat(d, m != 0, m == 255, m, ink) with
// its own strength m (0..255; 0 leaves the pixel as it is): four at a time where any of them
// draws.
inline void blendStrengthRowRgb(uint8_t* d, const uint8_t* m, int n, const Ink<DstRgb32>& ink) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  for (; i + 4 <= n; i += 4) {
    uint32_t four;
    std::memcpy(&four, m + i, 4);
    if (!four) continue;
    const __m128i mv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
    const __m128i drawv = _mm_xor_si128(_mm_cmpeq_epi16(mv, zero), _mm_set1_epi16(-1));
    blendFlat4Rgb(d + 4 * i, mv, drawv, _mm_cmpeq_epi16(mv, full), ink.k);
  }
#endif
  for (; i < n; ++i)
    if (m[i]) blendFlat(d + 4 * i, true, m[i] == 255, m[i], ink);
}

// Bits set in each byte of a word, in that byte.
inline uint64_t bytePopcounts(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  return (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
}

// Eight cells of 8 x 8 pixels of a 1- or 2-bit source whose first pixel starts byte c of
// each row (one byte a cell row at 1 bit, two at 2 bits), drawn as the reduced walk draws
// them one by one: cells with no set pixel (1 bit) or no pixel of 2 or 3 (2 bits) are
// passed over, covered destination pixels too.
template <class D, class S, bool M, class R>
inline void drawEightCells(const Args& k, const R& rule, uint8_t* d, const uint8_t* m, const uint8_t* srow,
                           int c, int r) {
  if constexpr (std::is_same_v<S, Src1>) {
    uint64_t w[8], any = 0;
    for (int j = 0; j < 8; ++j) {
      std::memcpy(&w[j], srow + size_t(j) * k.srcStride + c, 8);
      any |= w[j];
    }
    if (!any) return;
    uint64_t sum = 0;  // at most 64 a byte
    for (int j = 0; j < 8; ++j) sum += bytePopcounts(w[j]);
    for (int e = 0; e < 8; ++e, d += D::bpp) {
      const int count = int((sum >> (8 * e)) & 0xFF);
      if (!count || covered<D>(d)) continue;
      typename S::Acc acc;
      acc.k = count;
      rule.cell(d, M && (m[e] & 1), acc, 8, k.x0 + (c + e) * 8, r);
    }
  } else {
    constexpr uint64_t kLow = 0x5555555555555555ull;
    uint64_t dark[2] = {0, 0}, main[2] = {0, 0};  // four cells a word, two bytes a cell
    for (int half = 0; half < 2; ++half) {
      uint64_t any = 0, hi[8], both[8];
      for (int j = 0; j < 8; ++j) {
        uint64_t w;
        std::memcpy(&w, srow + size_t(j) * k.srcStride + 2 * c + 8 * half, 8);
        hi[j] = (w >> 1) & kLow;  // the pixel is 2 or 3
        both[j] = w & hi[j];      // the pixel is 3
        any |= hi[j];
      }
      if (!any) continue;
      for (int j = 0; j < 8; ++j) {
        dark[half] += bytePopcounts(hi[j]);  // at most 32 a byte
        main[half] += bytePopcounts(both[j]);
      }
    }
    if (!(dark[0] | dark[1])) return;
    for (int e = 0; e < 8; ++e, d += D::bpp) {
      const uint64_t dw = dark[e >> 2] >> (16 * (e & 3)), mw = main[e >> 2] >> (16 * (e & 3));
      const int dc = int((dw & 0xFF) + ((dw >> 8) & 0xFF));
      if (!dc || covered<D>(d)) continue;
      typename S::Acc acc;
      acc.d = dc;
      acc.m = int((mw & 0xFF) + ((mw >> 8) & 0xFF));
      rule.cell(d, M && (m[e] & 1), acc, 8, k.x0 + (c + e) * 8, r);
    }
  }
}

template <class D, class S, int N, bool M, class R>
void walkFast(const Args& k, const S& s, const R& rule) {
  if (k.x1 <= k.x0 || k.y1 <= k.y0) return;
  uint8_t* drow = k.dst;
  const uint8_t* mrow = k.mask;
  const uint8_t* srow = k.src;
  if constexpr (N == 0 && requires { rule.row(drow, mrow, srow, 0); }) {
    // Rules with a row form: each source row is expanded once to one byte a destination
    // pixel and drawn as a same-size row into every destination row it covers.
    const int w = k.x1 - k.x0;
    uint8_t local[1024];
    std::unique_ptr<uint8_t[]> wide;
    uint8_t* line = local;
    if (w > int(sizeof local)) {
      wide.reset(new uint8_t[size_t(w)]);
      line = wide.get();
    }
    const int firstRun = k.f - (k.x0 % k.f);
    int rowLeft = k.f - (k.y0 % k.f);
    expandMagnifiedRow(line, srow, w, k.f, firstRun);
    for (int y = k.y0; y < k.y1; ++y) {
      rule.row(drow, M ? mrow : nullptr, line, w);
      drow += k.dstStride;
      if constexpr (M) mrow += k.maskStride;
      if (--rowLeft == 0 && y + 1 < k.y1) {
        rowLeft = k.f;
        srow += k.srcStride;
        expandMagnifiedRow(line, srow, w, k.f, firstRun);
      }
    }
  } else if constexpr (N == 1 && requires { rule.row(drow, mrow, srow, 0); }) {
    const int w = k.x1 - k.x0;
    for (int y = k.y0; y < k.y1; ++y) {
      rule.row(drow, M ? mrow : nullptr, srow, w);
      drow += k.dstStride;
      if constexpr (M) mrow += k.maskStride;
      srow += k.srcStride;
    }
  } else if constexpr (N == 0) {
    const int f = k.f;
    const int ph = S::phase(k.firstX);
    const int firstRun = f - (k.x0 % f);
    int rowLeft = f - (k.y0 % f);
    for (int y = k.y0; y < k.y1; ++y) {
      uint8_t* d = drow;
      const uint8_t* m = mrow;
      int i = ph, left = firstRun;
      for (int x = k.x0; x < k.x1; ++x, d += D::bpp) {
        if (!covered<D>(d)) rule.px(d, M && (*m & 1), S::px(srow, i), x, y);
        if constexpr (M) ++m;
        if (--left == 0) { left = f; ++i; }
      }
      drow += k.dstStride;
      if constexpr (M) mrow += k.maskStride;
      if (--rowLeft == 0) { rowLeft = f; srow += k.srcStride; }
    }
  } else if constexpr (N == 1 && requires { rule.flat(drow, false, typename S::Px{}); }) {
    // Flat rules leave a pixel unchanged for a source value of 0 and on coverage 255, so
    // every other pixel goes through one straight-line call and only all-zero source blocks
    // (8 and 32 pixels) are passed over.
    static_assert(S::ppb == 1 || S::ppb == 8);
    const int w = k.x1 - k.x0;
    for (int y = k.y0; y < k.y1; ++y) {
      uint8_t* d = drow;
      const uint8_t* m = mrow;
      int i = S::phase(k.x0), x = 0;
      auto advance = [&](int n) {
        x += n; i += n; d += n * D::bpp;
        if constexpr (M) m += n;
      };
      if constexpr (S::ppb == 8) {
        while (x < w && i % 8 != 0) {
          rule.flat(d, M && (*m & 1), S::px(srow, i));
          advance(1);
        }
      }
      while (w - x >= 8) {
        const uint8_t* s = srow + i / S::ppb;
        if (w - x >= 32 && zeroBytes<32 / S::ppb>(s)) { advance(32); continue; }
        if (zeroBytes<8 / S::ppb>(s)) { advance(8); continue; }
        if constexpr (!M && requires { rule.flat8(d, s); }) {
          rule.flat8(d, s);
        } else {
          for (int j = 0; j < 8; ++j)
            rule.flat(d + j * D::bpp, M && (m[j] & 1), S::px(s, j));
        }
        advance(8);
      }
      while (x < w) {
        rule.flat(d, M && (*m & 1), S::px(srow, i));
        advance(1);
      }
      drow += k.dstStride;
      if constexpr (M) mrow += k.maskStride;
      srow += k.srcStride;
    }
  } else if constexpr (N == 1) {
    const int ph = S::phase(k.x0);
    for (int y = k.y0; y < k.y1; ++y) {
      uint8_t* d = drow;
      const uint8_t* m = mrow;
      int i = ph;
      for (int x = k.x0; x < k.x1;) {
        if constexpr (S::ppb > 1) {
          if (i % S::ppb == 0 && S::emptyByte(srow[i / S::ppb])) {
            const int n = k.x1 - x < S::ppb ? k.x1 - x : S::ppb;
            x += n; i += n; d += n * D::bpp;
            if constexpr (M) m += n;
            continue;
          }
        }
        if (!covered<D>(d)) rule.px(d, M && (*m & 1), S::px(srow, i), x, y);
        ++x; ++i; d += D::bpp;
        if constexpr (M) ++m;
      }
      drow += k.dstStride;
      if constexpr (M) mrow += k.maskStride;
      srow += k.srcStride;
    }
  } else {
    const int rows = (k.y1 - k.y0) / N;
    const int cols = reducedColumns(k, N);
    const int ph = S::phase(k.x0);
    if constexpr (std::is_same_v<D, DstRgb32> && !M && (N == 2 || N == 4) && std::is_same_v<S, Src1> &&
                  requires(const typename S::Acc& a) { rule.strength(a, N); }) {
      // Plain colour cells of 1/2 and 1/4 from byte-aligned line art: the cells of a source
      // byte counted at once through a table (four cells of two pixels, two of four), their
      // strengths looked up by count, and the row blended four pixels at a time (the same
      // blends as the cells one by one below).
      if (!k.cols && cols <= kMaxFlatCells && ph == 0 && rule.flatCells()) {
        constexpr int per = 8 / N;  // cells a source byte holds
        const CellCounts<N>& counts = cellCounts<N>();
        uint8_t strength[N * N + 1];
        for (int c = 0; c <= N * N; ++c) {
          typename S::Acc acc;
          acc.k = c;
          strength[c] = uint8_t(rule.strength(acc, N));
        }
        uint8_t m[kMaxFlatCells + 8];
        const int bytes = (cols + per - 1) / per;
        for (int r = rows; r >= 1; --r) {
          for (int b = 0; b < bytes; ++b) {
            uint32_t any = 0;
            for (int j = 0; j < N; ++j) any |= srow[j * k.srcStride + b];
            uint8_t* out = m + b * per;
            if (!any) {
              for (int e = 0; e < per; ++e) out[e] = 0;
              continue;
            }
            uint32_t sum = 0;  // per cells in byte lanes
            for (int j = 0; j < N; ++j) sum += counts.of[srow[j * k.srcStride + b]];
            for (int e = 0; e < per; ++e) out[e] = strength[(sum >> (8 * e)) & 0xFF];
          }
          blendStrengthRowRgb(drow, m, cols, rule.ink);
          drow += k.dstStride;
          srow += N * k.srcStride;
        }
        return;
      }
    }
    if (k.cols) {
      // Marked columns only: listed once, then every (marked) row draws the listed cells (no
      // test of the marks, whose pattern a branch would mispredict, inside the rows).
      int local[512];
      std::unique_ptr<int[]> wide;
      int* list = local;
      if (cols > int(std::size(local))) {
        wide.reset(new int[size_t(cols)]);
        list = wide.get();
      }
      int listed = 0;
      for (int c = 0; c < cols; ++c) {
        list[listed] = c;
        listed += k.cols[c] != 0;
      }
      for (int r = rows; r >= 1; --r) {
        const bool marked = !k.rows || k.rows[rows - r];
        for (int e = 0; marked && e < listed; ++e) {
          const int c = list[e];
          uint8_t* d = drow + c * D::bpp;
          if (covered<D>(d)) continue;
          const int i = ph + c * N;
          typename S::Acc acc;
          const uint8_t* row = srow;
          for (int j = 0; j < N; ++j, row += k.srcStride) s.template addRow<N>(acc, row, i);
          rule.cell(d, M && (mrow[c] & 1), acc, N, k.x0 + c * N, r);
        }
        drow += k.dstStride;
        if constexpr (M) mrow += k.maskStride;
        srow += N * k.srcStride;
      }
      return;
    }
    for (int r = rows; r >= 1; --r) {
      uint8_t* d = drow;
      const uint8_t* m = mrow;
      for (int c = 0; c < cols;) {
        const int i = ph + c * N;
        if constexpr (N == 8 && (std::is_same_v<S, Src1> || std::is_same_v<S, Src2>)) {
          // Eight byte-aligned cells of 8 x 8 packed pixels at once: their counts come from
          // one 64-bit word of each source row, every byte summed in its own lane. A cell whose
          // count is 0 has only empty bytes and is passed over, as the test below does.
          if (ph == 0 && cols - c >= 8) {
            drawEightCells<D, S, M>(k, rule, d, m, srow, c, r);
            c += 8; d += 8 * D::bpp;
            if constexpr (M) m += 8;
            continue;
          }
        }
#if defined(__SSE2__)
        if constexpr (N == 8 && std::is_same_v<S, Src8>) {
          // Two cells of 8 x 8 bytes at once: each source row's 16 bytes summed in two halves.
          if (cols - c >= 2) {
            const __m128i zero = _mm_setzero_si128();
            __m128i sums = zero;
            const uint8_t* row = srow + i;
            for (int j = 0; j < 8; ++j, row += k.srcStride)
              sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)), zero));
            const int sum[2] = {_mm_cvtsi128_si32(sums), _mm_cvtsi128_si32(_mm_srli_si128(sums, 8))};
            for (int e = 0; e < 2; ++e) {
              if (covered<D>(d + e * D::bpp)) continue;
              typename S::Acc acc;
              acc.sum = sum[e];
              rule.cell(d + e * D::bpp, M && (m[e] & 1), acc, N, k.x0 + (c + e) * N, r);
            }
            c += 2; d += 2 * D::bpp;
            if constexpr (M) m += 2;
            continue;
          }
        }
#endif
        if constexpr (S::ppb > 1) {
          // Cells whose source bytes are all empty draw nothing: a byte-aligned run of them
          // (the cells of one byte, or the bytes of one cell) is passed over at once.
          constexpr int per = S::ppb >= N ? S::ppb / N : 1;     // cells tested at once
          constexpr int bytes = N >= S::ppb ? N / S::ppb : 1;   // source bytes of a cell row
          const auto empty = [&](const uint8_t* b) {
            for (int j = 0; j < N; ++j, b += k.srcStride)
              for (int x = 0; x < bytes; ++x)
                if (!S::emptyByte(b[x])) return false;
            return true;
          };
          if (i % S::ppb == 0 && empty(srow + i / S::ppb)) {
            const int n = cols - c < per ? cols - c : per;
            c += n; d += n * D::bpp;
            if constexpr (M) m += n;
            continue;
          }
        }
        if (!covered<D>(d)) {
          typename S::Acc acc;
          const uint8_t* row = srow;
          for (int j = 0; j < N; ++j, row += k.srcStride) s.template addRow<N>(acc, row, i);
          rule.cell(d, M && (*m & 1), acc, N, k.x0 + c * N, r);
        }
        ++c; d += D::bpp;
        if constexpr (M) ++m;
      }
      drow += k.dstStride;
      if constexpr (M) mrow += k.maskStride;
      srow += N * k.srcStride;
    }
  }
}

// ---- reduced levels ------------------------------------------------------------------------
// One cell of a reduced level (KxVOffscreenLevels) as the source's cell sum of an N x N cell.
template <class S, int N>
struct LevelCell;
template <int N>
struct LevelCell<Src1, N> {
  static constexpr int bytes = N == 8 ? 1 : 2;
  static Src1::Acc at(const uint8_t* p) {
    Src1::Acc a;
    if constexpr (bytes == 1) {
      a.k = *p;
    } else {
      uint16_t v;
      std::memcpy(&v, p, 2);
      a.k = v;
    }
    return a;
  }
};
template <int N>
struct LevelCell<Src2, N> {
  static constexpr int bytes = N == 8 ? 2 : 4;
  static Src2::Acc at(const uint8_t* p) {
    Src2::Acc a;
    if constexpr (bytes == 2) {
      a.d = p[0];
      a.m = p[1];
    } else {
      uint16_t v[2];
      std::memcpy(v, p, 4);
      a.d = v[0];
      a.m = v[1];
    }
    return a;
  }
};
// 8-bit cells hold the mean; the sum handed on has the same mean (the rules take sum >> shift).
template <int N>
struct LevelCell<Src8, N> {
  static constexpr int bytes = 1;
  static Src8::Acc at(const uint8_t* p) {
    Src8::Acc a;
    a.sum = int(*p) << (2 * std::countr_zero(unsigned(N)));
    return a;
  }
};

template <class S, int N>
concept HasLevelCells = requires(const uint8_t* p) { LevelCell<S, N>::at(p); };

// The reduced walk of walkFast over level cells: the same cells, marks and order, each cell's
// sum read instead of counted, and the same rule; cells whose sum is 0 draw nothing and are
// passed over eight at a time.
template <class D, class S, int N, bool M, class R>
void walkLevel(const Args& k, const R& rule) {
  using L = LevelCell<S, N>;
  if (k.x1 <= k.x0 || k.y1 <= k.y0) return;
  const int rows = (k.y1 - k.y0) / N;
  const int cols = reducedColumns(k, N);
  uint8_t* drow = k.dst;
  const uint8_t* mrow = k.mask;
  const uint8_t* srow = k.src;
  if constexpr (std::is_same_v<D, DstRgb32> && !M && requires(const typename S::Acc& a) { rule.strength(a, N); }) {
    // Plain colour cells: a row of strengths, then the row blended four pixels at a time.
    if (!k.cols && cols <= kMaxFlatCells && rule.flatCells()) {
      uint8_t m[kMaxFlatCells];
      for (int r = rows; r >= 1; --r) {
        int c = 0;
        for (; c + 8 <= cols; c += 8) {
          // Eight empty cells (the most of sparse line art) at once.
          if (zeroBytes<8 * L::bytes>(srow + c * L::bytes)) {
            std::memset(m + c, 0, 8);
            continue;
          }
          for (int e = c; e < c + 8; ++e) m[e] = uint8_t(rule.strength(L::at(srow + e * L::bytes), N));
        }
        for (; c < cols; ++c) m[c] = uint8_t(rule.strength(L::at(srow + c * L::bytes), N));
        blendStrengthRowRgb(drow, m, cols, rule.ink);
        drow += k.dstStride;
        srow += k.srcStride;
      }
      return;
    }
  }
  for (int r = rows; r >= 1; --r) {
    const bool marked = !k.cols || !k.rows || k.rows[rows - r];
    for (int c = 0; marked && c < cols;) {
      const uint8_t* cell = srow + c * L::bytes;
      if (cols - c >= 8 && zeroBytes<8 * L::bytes>(cell)) {
        c += 8;
        continue;
      }
      uint8_t* d = drow + c * D::bpp;
      if ((!k.cols || k.cols[c]) && !covered<D>(d)) {
        const typename S::Acc acc = L::at(cell);
        rule.cell(d, M && (mrow[c] & 1), acc, N, k.x0 + c * N, r);
      }
      ++c;
    }
    drow += k.dstStride;
    if constexpr (M) mrow += k.maskStride;
    srow += k.srcStride;
  }
}

template <class D, class S, class R>
void walkReference(const Args& k, const S& s, const R& rule, int step, bool masked) {
  if (k.x1 <= k.x0 || k.y1 <= k.y0) return;
  auto dstAt = [&](int col, int row) { return k.dst + row * k.dstStride + col * D::bpp; };
  auto oddAt = [&](int col, int row) {
    return masked && (k.mask[row * k.maskStride + col] & 1);
  };
  if (step <= 1) {
    const int f = step == 0 ? k.f : 1;
    const int ph = S::phase(step == 0 ? k.firstX : k.x0);
    // Source pixel of a destination offset o when the first pixel covers `first` of them.
    auto rel = [f](int o, int first) { return o < first ? 0 : 1 + (o - first) / f; };
    const int firstCol = f - (k.x0 % f), firstRow = f - (k.y0 % f);
    for (int y = k.y0; y < k.y1; ++y) {
      const uint8_t* srow = k.src + rel(y - k.y0, firstRow) * k.srcStride;
      for (int x = k.x0; x < k.x1; ++x) {
        uint8_t* d = dstAt(x - k.x0, y - k.y0);
        if (covered<D>(d)) continue;
        rule.px(d, oddAt(x - k.x0, y - k.y0), S::px(srow, ph + rel(x - k.x0, firstCol)), x, y);
      }
    }
    return;
  }
  const int n = step;
  const int rows = (k.y1 - k.y0) / n;
  const int cols = reducedColumns(k, n);
  const int ph = S::phase(k.x0);
  for (int ry = 0; ry < rows; ++ry) {
    for (int c = 0; c < cols; ++c) {
      uint8_t* d = dstAt(c, ry);
      if (covered<D>(d) || (k.cols && !k.cols[c])) continue;
      typename S::Acc acc;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) s.add(acc, k.src + (ry * n + j) * k.srcStride, ph + c * n + i);
      rule.cell(d, oddAt(c, ry), acc, n, k.x0 + c * n, rows - ry);
    }
  }
}

// Runs a kernel through the walker the process-wide switch selects.
template <class D, class S, int N, bool M, class R>
inline void run(const Args& k, const S& s, const R& rule) {
  if (specialised()) walkFast<D, S, N, M>(k, s, rule);
  else walkReference<D>(k, s, rule, N, M);
}

}  // namespace PKTOOL::kernel
