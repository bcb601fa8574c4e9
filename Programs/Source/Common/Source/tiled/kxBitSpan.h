// Spans of 1- and 2-bit pixels inside one block row.
//
// Pixels are packed from the high bits down: with b bits a pixel, pixel i of a
// row sits in byte i / (8 / b) at shift 8 - b x (i % (8 / b) + 1). Spans are
// half-open [from, to) in pixels from the row's start; the bits outside the
// span are never changed, so spans may start and end inside a byte.
#pragma once

#include <cstdint>
#include <cstring>

// Sets every pixel of the span to value (0 .. 2^bits - 1), whole bytes at once.
inline void kxFillBitSpan(uint8_t* row, int from, int to, int bits, unsigned value) {
  const int perByte = 8 / bits;
  uint8_t pattern = 0;
  for (int i = 0; i < perByte; ++i) pattern = static_cast<uint8_t>((pattern << bits) | value);
  int x = from;
  while (x < to) {
    if (x % perByte == 0 && to - x >= perByte) {
      const int bytes = (to - x) / perByte;
      std::memset(row + x / perByte, pattern, static_cast<size_t>(bytes));
      x += bytes * perByte;
      continue;
    }
    const int shift = 8 - bits * (x % perByte + 1);
    const uint8_t mask = static_cast<uint8_t>(((1u << bits) - 1) << shift);
    uint8_t& byte = row[x / perByte];
    byte = static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
    ++x;
  }
}

// Copies the span's pixels from src to dst, both rows of the same layout and
// the same position in their blocks: partial bytes through masks, whole bytes
// with one move.
inline void kxCopyBitSpan(uint8_t* dst, const uint8_t* src, int from, int to, int bits) {
  const int perByte = 8 / bits;
  int x = from;
  while (x < to) {
    if (x % perByte == 0 && to - x >= perByte) {
      const int bytes = (to - x) / perByte;
      std::memmove(dst + x / perByte, src + x / perByte, static_cast<size_t>(bytes));
      x += bytes * perByte;
      continue;
    }
    // The rest of this byte that lies in the span, merged through one mask.
    const int first = x % perByte;
    const int last = (to - x < perByte - first) ? first + (to - x) : perByte;
    uint8_t mask = 0;
    for (int i = first; i < last; ++i) mask |= static_cast<uint8_t>(((1u << bits) - 1) << (8 - bits * (i + 1)));
    const int at = x / perByte;
    dst[at] = static_cast<uint8_t>((dst[at] & ~mask) | (src[at] & mask));
    x += last - first;
  }
}
