#include "PKRowKernels.h"

#include <cstddef>
#include <cstring>

namespace PKTOOL {

namespace {

// ---- pixel access ---------------------------------------------------------------------------
// A pixel travels between reader, rule and writer as a word holding its bytes in memory order
// (byte 0 in bits 0-7): 1-bit 0 or 1; 8-bit v; 16-bit coverage | grey << 8; 24-bit
// B | G << 8 | R << 16; 32-bit B | G << 8 | R << 16 | fourth << 24.

template <int D>
inline uint32_t ReadPx(const uint8_t* row, int x) {
  if constexpr (D == 1) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1u;
  } else if constexpr (D == 8) {
    return row[x];
  } else if constexpr (D == 16) {
    const uint8_t* p = row + (ptrdiff_t(x) << 1);
    return p[0] | uint32_t(p[1]) << 8;
  } else if constexpr (D == 24) {
    const uint8_t* p = row + ptrdiff_t(x) * 3;
    return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  } else {
    uint32_t v;
    std::memcpy(&v, row + (ptrdiff_t(x) << 2), 4);
    return v;
  }
}

template <int D>
inline void WritePx(uint8_t* row, int x, uint32_t v) {
  if constexpr (D == 1) {
    const uint8_t bit = uint8_t(0x80u >> (x & 7));
    row[x >> 3] = uint8_t(v ? row[x >> 3] | bit : row[x >> 3] & ~bit);
  } else if constexpr (D == 8) {
    row[x] = uint8_t(v);
  } else if constexpr (D == 16) {
    uint8_t* p = row + (ptrdiff_t(x) << 1);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
  } else if constexpr (D == 24) {
    uint8_t* p = row + ptrdiff_t(x) * 3;
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
  } else {
    std::memcpy(row + (ptrdiff_t(x) << 2), &v, 4);
  }
}

// ---- pixel rules ----------------------------------------------------------------------------
// One rule per depth pair. 1-bit sources: a set bit is ink shown white on 8, 24 and 32 bits
// and as full coverage over black grey on 16 bits. 16-bit sources show their grey; their
// coverage becomes the fourth byte of a 32-bit pixel. An 8-bit source written to 16 bits
// becomes the coverage over grey 0 (black ink), as a 1-bit set pixel does.

template <int S, int D>
struct PKRowRule;

#define PK_ROW_RULE(S, D, expr)                                  \
  template <>                                                    \
  struct PKRowRule<S, D> {                                       \
    static inline uint32_t Apply(uint32_t v) { return (expr); } \
  };

PK_ROW_RULE(1, 1, v)
PK_ROW_RULE(1, 8, v ? 0xFFu : 0u)
PK_ROW_RULE(1, 16, v ? 0x00FFu : 0xFF00u)
PK_ROW_RULE(1, 24, v ? 0xFFFFFFu : 0u)
PK_ROW_RULE(1, 32, v ? 0xFFFFFFFFu : 0xFF000000u)
PK_ROW_RULE(8, 8, v)
PK_ROW_RULE(8, 16, v)
PK_ROW_RULE(8, 24, v * 0x010101u)
PK_ROW_RULE(8, 32, v * 0x010101u | 0xFF000000u)
PK_ROW_RULE(16, 16, v)
PK_ROW_RULE(16, 24, (v >> 8) * 0x010101u)
PK_ROW_RULE(16, 32, (v >> 8) * 0x010101u | (v & 0xFFu) << 24)
PK_ROW_RULE(24, 24, v)
PK_ROW_RULE(24, 32, v | 0xFF000000u)
PK_ROW_RULE(32, 24, v & 0xFFFFFFu)
PK_ROW_RULE(32, 32, v)
#undef PK_ROW_RULE

// ---- row copies -----------------------------------------------------------------------------

inline uint8_t* RowAt(uint8_t* base, int y, int rowBytes) { return base + ptrdiff_t(y) * rowBytes; }
inline const uint8_t* RowAt(const uint8_t* base, int y, int rowBytes) { return base + ptrdiff_t(y) * rowBytes; }

// Copies pixels [x, x + w) of one destination row onto another row of the same bitmap. On 1-bit
// rows the partial first and last bytes keep their bits outside the run.
template <int D>
inline void CopyRun(uint8_t* to, const uint8_t* from, int x, int w) {
  if constexpr (D == 1) {
    const int first = x >> 3, last = (x + w - 1) >> 3;
    const uint8_t headMask = uint8_t(0xFFu >> (x & 7));
    const uint8_t tailMask = uint8_t(0xFFu << (7 - ((x + w - 1) & 7)));
    if (first == last) {
      const uint8_t m = headMask & tailMask;
      to[first] = uint8_t((to[first] & ~m) | (from[first] & m));
      return;
    }
    to[first] = uint8_t((to[first] & ~headMask) | (from[first] & headMask));
    if (last - first > 1) std::memcpy(to + first + 1, from + first + 1, size_t(last - first - 1));
    to[last] = uint8_t((to[last] & ~tailMask) | (from[last] & tailMask));
  } else {
    constexpr int bpp = D / 8;
    std::memcpy(to + ptrdiff_t(x) * bpp, from + ptrdiff_t(x) * bpp, size_t(w) * bpp);
  }
}

// ---- the three loops, written once ----------------------------------------------------------

template <int S, int D>
void SameRows(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes, const uint8_t* src, int sx, int sy,
              int srcRowBytes) {
  for (int r = 0; r < h; ++r) {
    uint8_t* d = RowAt(dst, y + r, dstRowBytes);
    const uint8_t* s = RowAt(src, sy + r, srcRowBytes);
    if constexpr (S == D && S != 1) {
      constexpr int bpp = D / 8;
      std::memcpy(d + ptrdiff_t(x) * bpp, s + ptrdiff_t(sx) * bpp, size_t(w) * bpp);
    } else if constexpr (S == 1 && D == 1) {
      if (((x | sx) & 7) == 0) {
        // Both runs start on a byte: whole bytes, then the masked last byte.
        const int whole = w >> 3;
        std::memcpy(d + (x >> 3), s + (sx >> 3), size_t(whole));
        for (int i = whole << 3; i < w; ++i) WritePx<1>(d, x + i, ReadPx<1>(s, sx + i));
      } else {
        for (int i = 0; i < w; ++i) WritePx<1>(d, x + i, ReadPx<1>(s, sx + i));
      }
    } else {
      for (int i = 0; i < w; ++i) WritePx<D>(d, x + i, PKRowRule<S, D>::Apply(ReadPx<S>(s, sx + i)));
    }
  }
}

// Point sampling: the source moves by the whole step sw / w per pixel and one more pixel each
// time the accumulator (starting at w, dropping by sw mod w) falls below 0. No averaging.
template <int S, int D>
void ReduceRows(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes, const uint8_t* src, int sx, int sy,
                int srcRowBytes, int sw, int sh) {
  const int step = sw / w, rem = sw % w;
  const int rowStep = sh / h, rowRem = sh % h;
  int srcY = sy, rowAcc = h;
  for (int r = 0; r < h; ++r) {
    uint8_t* d = RowAt(dst, y + r, dstRowBytes);
    const uint8_t* s = RowAt(src, srcY, srcRowBytes);
    int srcX = sx, acc = w;
    for (int i = 0; i < w; ++i) {
      WritePx<D>(d, x + i, PKRowRule<S, D>::Apply(ReadPx<S>(s, srcX)));
      srcX += step;
      acc -= rem;
      if (acc < 0) {
        acc += w;
        ++srcX;
      }
    }
    srcY += rowStep;
    rowAcc -= rowRem;
    if (rowAcc < 0) {
      rowAcc += h;
      ++srcY;
    }
  }
}

// Pixel repetition: destination pixel j of the unclipped run shows source pixel
// floor(j sw / fullW). The accumulator starts at the phase, drops by sw per pixel, and the
// source moves on when it reaches 0 or below (growing by fullW), so it always lies in
// (0, fullW]: the phase of a clipped run, fullW - (clipped x sw mod fullW), continues the
// unclipped pattern exactly. A destination row showing the same source row as the row above
// is copied from that row.
template <int S, int D>
void EnlargeRows(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes, const uint8_t* src, int sx, int sy,
                 int srcRowBytes, int fullW, int fullH, int phaseX, int phaseY, int sw, int sh) {
  int srcY = sy, rowAcc = phaseY;
  const uint8_t* above = nullptr;
  int aboveSrcY = -1;
  for (int r = 0; r < h; ++r) {
    uint8_t* d = RowAt(dst, y + r, dstRowBytes);
    if (above && aboveSrcY == srcY) {
      CopyRun<D>(d, above, x, w);
    } else {
      const uint8_t* s = RowAt(src, srcY, srcRowBytes);
      int srcX = sx, acc = phaseX;
      for (int i = 0; i < w; ++i) {
        WritePx<D>(d, x + i, PKRowRule<S, D>::Apply(ReadPx<S>(s, srcX)));
        acc -= sw;
        if (acc <= 0) {
          acc += fullW;
          ++srcX;
        }
      }
    }
    above = d;
    aboveSrcY = srcY;
    rowAcc -= sh;
    if (rowAcc <= 0) {
      rowAcc += fullH;
      ++srcY;
    }
  }
}

}  // namespace

#define PK_ROW_KERNEL(S, D)                                                                                    \
  void PKRowSame##S##To##D(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes, const uint8_t* src,       \
                           int sx, int sy, int srcRowBytes) {                                                  \
    SameRows<S, D>(dst, x, y, w, h, dstRowBytes, src, sx, sy, srcRowBytes);                                     \
  }                                                                                                            \
  void PKRowReduce##S##To##D(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes, const uint8_t* src,     \
                             int sx, int sy, int srcRowBytes, int sw, int sh) {                                \
    ReduceRows<S, D>(dst, x, y, w, h, dstRowBytes, src, sx, sy, srcRowBytes, sw, sh);                           \
  }                                                                                                            \
  void PKRowEnlarge##S##To##D(uint8_t* dst, int x, int y, int w, int h, int dstRowBytes, const uint8_t* src,    \
                              int sx, int sy, int srcRowBytes, int fullW, int fullH, int phaseX, int phaseY,   \
                              int sw, int sh) {                                                                \
    EnlargeRows<S, D>(dst, x, y, w, h, dstRowBytes, src, sx, sy, srcRowBytes, fullW, fullH, phaseX, phaseY, sw, \
                      sh);                                                                                     \
  }
#include "PKRowKernelList.def"

namespace {

constexpr PKRowKernelSet kRowKernels[] = {
#define PK_ROW_KERNEL(S, D) {S, D, &PKRowSame##S##To##D, &PKRowReduce##S##To##D, &PKRowEnlarge##S##To##D},
#include "PKRowKernelList.def"
};

}  // namespace

const PKRowKernelSet* PKFindRowKernels(int srcDepth, int dstDepth) {
  for (const PKRowKernelSet& k : kRowKernels) {
    if (k.srcDepth == srcDepth && k.dstDepth == dstDepth) return &k;
  }
  return nullptr;
}

}  // namespace PKTOOL
