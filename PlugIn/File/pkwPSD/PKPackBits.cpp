/*
 * Packs a row front to back, growing a literal packet in place until a repeat run or its size
 * limit closes it; no packet spans two calls.
 */
#include "PKPackBits.h"

#include <algorithm>

namespace pkpsd {

uint32_t PackRow(const uint8_t* row, uint32_t length, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  size_t literalAt = 0;  // where the open literal packet's header sits in out
  uint32_t literal = 0;  // bytes in the open literal packet
  auto addLiteral = [&](uint8_t v) {
    if (literal == 0) {
      literalAt = out.size();
      out.push_back(0);
    }
    out.push_back(v);
    // The header holds the count less one, so the packet is valid after each byte; 128 bytes give
    // 127.
    out[literalAt] = uint8_t(literal++);
    if (literal == 128) literal = 0;
  };
  uint32_t i = 0;
  while (i < length) {
    uint32_t run = 1;
    while (i + run < length && row[i + run] == row[i]) ++run;
    if (run < 3) {
      addLiteral(row[i++]);
      continue;
    }
    // Closes the literal packet; otherwise later literals would be counted in a header that lies
    // before this repeat packet.
    literal = 0;
    const uint8_t v = row[i];
    i += run;
    while (run >= 2) {
      const uint32_t n = std::min<uint32_t>(run, 128);
      // A run of 130 gives headers 129 (1 - 128 as a byte) and 255 (1 - 2).
      out.push_back(uint8_t(1 - int(n)));
      out.push_back(v);
      run -= n;
    }
    if (run == 1) {
      out.push_back(0);
      out.push_back(v);
    }
  }
  return uint32_t(out.size() - start);
}

}  // namespace pkpsd
