// Pixel access to the rows of one locked 1-bit block: 32 bytes a row, the
// leftmost pixel of a byte in its highest bit. x is counted from the block's
// left edge.
#pragma once

#include <cstdint>

namespace PKTOOL {
namespace pkbits {

inline int Get(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

inline void Put(uint8_t* row, int x, int value) {
  const uint8_t bit = uint8_t(0x80 >> (x & 7));
  if (value)
    row[x >> 3] |= bit;
  else
    row[x >> 3] &= uint8_t(~bit);
}

// Sets (value 1) or clears columns first..last (inclusive) of the row.
inline void Span(uint8_t* row, int first, int last, int value) {
  if (first > last) return;
  int a = first >> 3, b = last >> 3;
  const uint8_t headMask = uint8_t(0xFF >> (first & 7));
  const uint8_t tailMask = uint8_t(0xFF << (7 - (last & 7)));
  if (a == b) {
    const uint8_t m = headMask & tailMask;
    row[a] = value ? uint8_t(row[a] | m) : uint8_t(row[a] & ~m);
    return;
  }
  row[a] = value ? uint8_t(row[a] | headMask) : uint8_t(row[a] & ~headMask);
  const uint8_t fill = value ? 0xFF : 0x00;
  for (int i = a + 1; i < b; ++i) row[i] = fill;
  row[b] = value ? uint8_t(row[b] | tailMask) : uint8_t(row[b] & ~tailMask);
}

}  // namespace pkbits
}  // namespace PKTOOL
