// Inline fills and copies of plain row memory for the tiled image's block loops.
//
// The rows these loops meet are short (a block row is 256 pixels, and a copy
// moved off the block grid cuts it into two pieces), so a library call per
// piece costs about as much as the move itself. These run in place: 16-byte
// stores at aligned addresses after an unaligned head, unaligned loads, and an
// overlapping last store instead of a byte loop for the tail. Without SSE2 they
// fall back to the C library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#include <immintrin.h>
#define KX_ROW_AVX2 1
#endif

#include "kxKernelPath.h"

// The 4-byte pattern as it continues `bytes` bytes further on: rotated so that
// its lowest byte is the one that lands there.
inline uint32_t kxPatternAt(uint32_t word, size_t bytes) {
  const unsigned shift = static_cast<unsigned>(bytes % 4) * 8;
  return shift ? (word >> shift) | (word << (32 - shift)) : word;
}

// Writes `bytes` bytes from p with the 4-byte pattern `word` repeated, its
// lowest byte first (a 32-bit pixel's bytes in memory order; a byte value
// repeated four times fills bytes).
#if defined(KX_ROW_AVX2)
inline bool kxHasAvx2();
// kxFillPattern for long runs (512 bytes or more), with aligned 32-byte stores after an unaligned
// head and an overlapping last store.
__attribute__((target("avx2"))) inline void kxFillPatternAvx2(uint8_t* p, size_t bytes, uint32_t word) {
  uint8_t* const end = p + bytes;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_set1_epi32(static_cast<int>(word)));
  uint8_t* q = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 32) & ~uintptr_t{31});
  const __m256i v = _mm256_set1_epi32(static_cast<int>(kxPatternAt(word, static_cast<size_t>(q - p))));
  for (; end - q >= 128; q += 128) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(q), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q + 32), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q + 64), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q + 96), v);
  }
  for (; end - q >= 32; q += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(q), v);
  if (q < end)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 32),
                        _mm256_set1_epi32(static_cast<int>(kxPatternAt(word, bytes - 32))));
}
#endif

inline void kxFillPattern(uint8_t* p, size_t bytes, uint32_t word) {
#if defined(KX_ROW_AVX2)
  if (bytes >= 512 && kxHasAvx2()) {  // short runs stay inline
    kxFillPatternAvx2(p, bytes, word);
    return;
  }
#endif
#if defined(__SSE2__)
  if (bytes >= 32) {
    uint8_t* const end = p + bytes;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_set1_epi32(static_cast<int>(word)));
    uint8_t* q = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 16) & ~uintptr_t{15});
    const __m128i v = _mm_set1_epi32(static_cast<int>(kxPatternAt(word, static_cast<size_t>(q - p))));
    for (; end - q >= 128; q += 128) {
      _mm_store_si128(reinterpret_cast<__m128i*>(q), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 16), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 32), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 48), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 64), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 80), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 96), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 112), v);
    }
    for (; end - q >= 16; q += 16) _mm_store_si128(reinterpret_cast<__m128i*>(q), v);
    if (q < end)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16),
                       _mm_set1_epi32(static_cast<int>(kxPatternAt(word, bytes - 16))));
    return;
  }
#endif
  for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(word >> (i % 4 * 8));
}

// Copies `bytes` bytes (from sizeof(Word) to twice that) as two moves of one
// Word each, the first and the last, which overlap in the middle.
template <class Word>
inline void kxCopyEnds(uint8_t* to, const uint8_t* from, size_t bytes) {
  Word a, b;
  std::memcpy(&a, from, sizeof a);
  std::memcpy(&b, from + bytes - sizeof b, sizeof b);
  std::memcpy(to, &a, sizeof a);
  std::memcpy(to + bytes - sizeof b, &b, sizeof b);
}

// Copies `bytes` bytes from `from` to `to`; the two ranges do not overlap.
// Up to 32 bytes go as two overlapping moves of 16, 8 or 4 bytes; longer
// runs go to the C library.
inline void kxCopyBytes(uint8_t* to, const uint8_t* from, size_t bytes) {
  if (bytes > 32) {
    std::memcpy(to, from, bytes);
  } else if (bytes >= 16) {
#if defined(__SSE2__)
    kxCopyEnds<__m128i>(to, from, bytes);
#else
    std::memcpy(to, from, bytes);
#endif
  } else if (bytes >= 8) {
    kxCopyEnds<uint64_t>(to, from, bytes);
  } else if (bytes >= 4) {
    kxCopyEnds<uint32_t>(to, from, bytes);
  } else {
    for (size_t i = 0; i < bytes; ++i) to[i] = from[i];
  }
}

// Copies `bytes` bytes in each of `rows` rows, rows `stride` bytes apart in
// both places; the ranges do not overlap. The choice of moves is made once
// for all rows: with a stride that is a multiple of 16, every row has the
// same alignment, so the rows run one fixed sequence of stores.
inline void kxCopyRows(uint8_t* to, const uint8_t* from, size_t bytes, int rows, ptrdiff_t stride) {
#if defined(__SSE2__)
  if (bytes >= 32 && stride % 16 == 0) {
    const size_t skip = 16 - (reinterpret_cast<uintptr_t>(to) & 15);
    const size_t body = (bytes - skip) / 16;  // aligned stores after the head
    for (int r = 0; r < rows; ++r, to += stride, from += stride) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
      uint8_t* q = to + skip;
      const uint8_t* s = from + skip;
      for (size_t i = 0; i < body; ++i, q += 16, s += 16)
        _mm_store_si128(reinterpret_cast<__m128i*>(q), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + bytes - 16),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bytes - 16)));
    }
    return;
  }
#endif
  for (int r = 0; r < rows; ++r, to += stride, from += stride) kxCopyBytes(to, from, bytes);
}

#if defined(KX_ROW_AVX2)
// Whether the 32-byte moves may be taken: the processor has them and the kernels' limit allows
// them (kxKernelPath.h).
inline bool kxHasAvx2() { return kxKernelPathAllowed(KxKernelPath::kAvx2); }

// One row's `bytes` bytes (32 or more) with 32-byte moves: unaligned moves from the start and an
// overlapping last move.
__attribute__((target("avx2"), always_inline)) inline void kxCopyRowAvx2(uint8_t* to, const uint8_t* from,
                                                                         size_t bytes) {
  size_t i = 0;
  for (; i + 32 <= bytes; i += 32)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
  if (i < bytes)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + bytes - 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + bytes - 32)));
}

__attribute__((target("avx2"))) inline void kxCopyPiece(uint8_t* to, const uint8_t* from, size_t bytes) {
  if (bytes >= 32)
    kxCopyRowAvx2(to, from, bytes);
  else
    kxCopyBytes(to, from, bytes);
}

// Two pieces of each of `rows` rows (a source row cut in two by a destination block edge), row
// by row so that each source row is read in one go.
__attribute__((target("avx2"))) inline void kxCopyRowPairsAvx2(uint8_t* to0, const uint8_t* from0, size_t bytes0,
                                                               uint8_t* to1, const uint8_t* from1, size_t bytes1,
                                                               int rows, ptrdiff_t stride) {
  for (int r = 0; r < rows; ++r, to0 += stride, from0 += stride, to1 += stride, from1 += stride) {
    kxCopyPiece(to0, from0, bytes0);
    kxCopyPiece(to1, from1, bytes1);
  }
}
#endif

// Two pieces of each of `rows` rows, row by row.
inline void kxCopyRowPairs(uint8_t* to0, const uint8_t* from0, size_t bytes0, uint8_t* to1, const uint8_t* from1,
                           size_t bytes1, int rows, ptrdiff_t stride) {
#if defined(KX_ROW_AVX2)
  if (kxHasAvx2()) {
    kxCopyRowPairsAvx2(to0, from0, bytes0, to1, from1, bytes1, rows, stride);
    return;
  }
#endif
  for (int r = 0; r < rows; ++r, to0 += stride, from0 += stride, to1 += stride, from1 += stride) {
    kxCopyBytes(to0, from0, bytes0);
    kxCopyBytes(to1, from1, bytes1);
  }
}
