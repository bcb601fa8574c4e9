/*
 * Builds the dither matrix at compile time and the cell-count tables on the first call of
 * countTables(), which returns the same read-only object from then on.
 */
#include "KernelTables.h"

#include <bit>
#include <cstddef>

namespace PKTOOL::kernel {

namespace {

constexpr std::array<uint8_t, 256> buildDither() {
  std::array<uint8_t, 256> d{};
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      // Each level of the recursion adds the quadrant's offset (0, 2, 3, 1) times 4^(3 - k).
      int v = 0;
      // The lowest coordinate bits carry the largest weight, so neighbours differ widely: column 1
      // of row 0 gets 2 << 6 = 128.
      for (int k = 0; k < 4; ++k) {
        const int cb = (c >> k) & 1, rb = (r >> k) & 1;
        const int q = rb ? (cb ? 1 : 3) : (cb ? 2 : 0);
        v += q << (2 * (3 - k));
      }
      d[std::size_t(r * 16 + c)] = uint8_t(v);
    }
  return d;
}

template <int D>
void fillShare(int32_t (&t)[D + 1][D + 1]) {
  for (int k = 0; k <= D; ++k) {
    const int b = 255 * k;
    // Row 0 is set apart because b / d would divide by zero.
    t[0][k] = 0;
    for (int d = 1; d <= D; ++d) t[d][k] = b / d;
  }
}

CountTables build() {
  CountTables t{};
  for (int i = 0; i < 4; ++i) t.bits2[std::size_t(i)] = std::popcount(unsigned(i));
  for (int k = 0; k <= 4; ++k) t.coverage4[std::size_t(k)] = 255 * k / 4;
  for (int i = 0; i < 16; ++i) t.bits4[std::size_t(i)] = std::popcount(unsigned(i));
  for (int k = 0; k <= 16; ++k) t.coverage16[std::size_t(k)] = 255 * k / 16;
  for (int i = 0; i < 256; ++i) {
    t.bits8[std::size_t(i)] = std::popcount(unsigned(i));
    t.bits8x255[std::size_t(i)] = 255 * t.bits8[std::size_t(i)];
    unsigned drawn = 0, main = 0;
    for (int j = 0; j < 4; ++j) {
      const int v = (i >> (2 * j)) & 3;
      // Values 2 and 3 both count as drawn, so main is a subset of drawn: byte 0xB4 gives drawn
      // 12, main 4.
      if (v & 2) drawn |= 1u << j;
      if (v == 3) main |= 1u << j;
    }
    t.drawnMask2[std::size_t(i)] = uint8_t(drawn);
    t.mainMask2[std::size_t(i)] = uint8_t(main);
  }
  fillShare<4>(t.share4);
  fillShare<16>(t.share16);
  return t;
}

}  // namespace

// constinit rules out run-time initialisation, so static constructors elsewhere can already read
// the matrix.
constinit const std::array<uint8_t, 256> kDitherMatrix = buildDither();

const CountTables& countTables() {
  static const CountTables tables = build();
  return tables;
}

}  // namespace PKTOOL::kernel
