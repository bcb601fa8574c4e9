// Internal: ANSI code page text split into characters with their code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pk::text {

struct AnsiChar {
  uint32_t cp;      // Unicode code point; '?' when the code page has no such character
  uint32_t offset;  // first byte in the ANSI text
  uint8_t bytes;    // 1, or 2 for a double-byte character
};

// Splits `length` bytes of text of the current ANSI code page. Uses tables built
// once per code page, so it is cheap enough to run for every string drawn.
void decodeAnsi(const char* text, size_t length, std::vector<AnsiChar>& out);

// The code point of one character code (a byte, or lead * 256 + trail).
uint32_t ansiCodeToUnicode(unsigned code);

}  // namespace pk::text
