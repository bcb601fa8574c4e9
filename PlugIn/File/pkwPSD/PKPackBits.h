// PackBits as the PSD writer applies it to one row: runs of three or more
// equal bytes become repeat packets of at most 128 (a single byte left over
// from splitting a run becomes a one-byte literal), the other bytes literal
// packets of at most 128.
#pragma once

#include <cstdint>
#include <vector>

namespace pkpsd {

// Appends the packed row to out; answers the bytes appended.
uint32_t PackRow(const uint8_t* row, uint32_t length, std::vector<uint8_t>& out);

}  // namespace pkpsd
