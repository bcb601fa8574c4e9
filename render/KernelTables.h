// Constant tables of the reducing and dithering kernels.
#pragma once

#include <array>
#include <cstdint>

namespace PKTOOL::kernel {

// The 16 x 16 ordered-dither matrix, row-major: the recursive Bayer matrix
// M(2n) = [[4 M(n), 4 M(n) + 2], [4 M(n) + 3, 4 M(n) + 1]], every value 0..255 once.
extern const std::array<uint8_t, 256> kDitherMatrix;

// Lookup tables of cell counts (filled once, read-only afterwards).
struct CountTables {
  std::array<int32_t, 4> bits2;          // set bits of a 2-bit group
  std::array<int32_t, 5> coverage4;      // 255 k / 4
  std::array<int32_t, 16> bits4;         // set bits of a nibble
  std::array<int32_t, 17> coverage16;    // 255 k / 16
  std::array<int32_t, 256> bits8;        // set bits of a byte
  std::array<int32_t, 256> bits8x255;    // 255 x set bits of a byte
  int32_t share4[5][5];                  // [drawn][main] = 255 main / drawn, row 0 all 0
  int32_t share16[17][17];
  std::array<uint8_t, 256> drawnMask2;   // bit j = high bit of the 2-bit pixel in bits 2j+1..2j
  std::array<uint8_t, 256> mainMask2;    // bit j = that pixel has the value 3
};

const CountTables& countTables();

}  // namespace PKTOOL::kernel
