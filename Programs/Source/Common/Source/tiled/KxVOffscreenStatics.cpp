// Pixel constants, colour conversions, tolerance tests and ordered dither of tiled images.
#include "KxVOffscreen.h"
#include "kxPixelMath.h"

// Supplies the constant pixel values, bit masks and threshold tables for tiled images, with small
// helpers that convert, compare and dither colours. The dither tables are computed at compile time
// from Bayer matrices and then copied into the class's static arrays. The dither methods turn a
// level into 1 or 0 by looking up a pixel position in those tables. Those without x and y
// arguments take the position from m_cursor, so the cursor has to be on the pixel before they are
// called.
const uint8_t KxVOffscreen::cbTransmit1Bit = 0;
const uint8_t KxVOffscreen::cbNotTransmit1Bit = 1;
const uint8_t KxVOffscreen::cbTransmit1BitFill = 0x00;
const uint8_t KxVOffscreen::cbNotTransmit1BitFill = 0xFF;
const uint8_t KxVOffscreen::cbTransmit2Bit = 0;
const uint8_t KxVOffscreen::cbNotDefine2Bit = 1;
const uint8_t KxVOffscreen::cbNotTransmit2Bit = 2;
const uint8_t KxVOffscreen::cbWhite2Bit = 2;
const uint8_t KxVOffscreen::cbBlack2Bit = 3;
const uint8_t KxVOffscreen::cbTransmit2BitFill = 0x00;
// A fill byte holds four 2-bit pixels of one value: 0xAA is binary 10 10 10 10, four times
// cbWhite2Bit.
const uint8_t KxVOffscreen::cbWhite2BitFill = 0xAA;
const uint8_t KxVOffscreen::cbBlack2BitFill = 0xFF;
const uint8_t KxVOffscreen::cbNotTransmit2BitFill = 0xFF;
const uint8_t KxVOffscreen::cbTransmit8Bit = 0;
const uint8_t KxVOffscreen::cbNotTransmit8Bit = 255;
const uint8_t KxVOffscreen::cbTransmit = 0;
const uint8_t KxVOffscreen::cbNotTransmit = 255;
const uint8_t KxVOffscreen::cbBlack = 0;
const uint8_t KxVOffscreen::cbWhite = 255;
const uint32_t KxVOffscreen::ccrTransmit16Bit = 0;
const uint32_t KxVOffscreen::ccrNotTransmit16Bit = 0xFF000000;
const uint32_t KxVOffscreen::ccrBlack16Bit = 0xFF000000;
const uint32_t KxVOffscreen::ccrWhite16Bit = 0xFFFFFFFF;
// Zero is black here, while in the 32-bit constants below zero is transmit and black needs 0xFF in
// the top byte.
const uint32_t KxVOffscreen::ccrBlack24Bit = 0;
const uint32_t KxVOffscreen::ccrWhite24Bit = 0x00FFFFFF;
const uint32_t KxVOffscreen::ccrTransmit32Bit = 0;
const uint32_t KxVOffscreen::ccrNotTransmit32Bit = 0xFF000000;
const uint32_t KxVOffscreen::ccrBlack32Bit = 0xFF000000;
const uint32_t KxVOffscreen::ccrWhite32Bit = 0xFFFFFFFF;
const uint32_t KxVOffscreen::ccrSelect32Bit = 0xFF000000;
const uint32_t KxVOffscreen::ccrNotSelect32Bit = 0;

// Pixel 0 sits in the highest bit. ANDing with the mask clears one pixel and the shift places its
// new value: pixel 2 has mask 0xDF and shift 5.
const uint8_t KxVOffscreen::cb1BitMask[8] = {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};
const uint8_t KxVOffscreen::cb1BitShift[8] = {7, 6, 5, 4, 3, 2, 1, 0};
const uint8_t KxVOffscreen::cb2BitMask[4] = {0x3F, 0xCF, 0xF3, 0xFC};
const uint8_t KxVOffscreen::cb2BitShift[4] = {6, 4, 2, 0};

namespace {

// The standard Bayer matrices: M(1) = (0), M(2n) = (4M, 4M + 2; 4M + 3, 4M + 1).
struct Bayer16 {
  uint8_t m[16][16];
  constexpr Bayer16() : m() {
    m[0][0] = 0;
    for (int n = 1; n < 16; n *= 2) {
      for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
          // The old value is read before its cell is overwritten, so the matrix can double in
          // place. The last pass gives at most 4 * 63 + 3 = 255, which still fits a byte.
          const int v = 4 * m[r][c];
          m[r][c] = static_cast<uint8_t>(v);
          m[r][c + n] = static_cast<uint8_t>(v + 2);
          m[r + n][c] = static_cast<uint8_t>(v + 3);
          m[r + n][c + n] = static_cast<uint8_t>(v + 1);
        }
      }
    }
  }
};

constexpr uint8_t kB4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// For level k, `on` sets exactly k of the 16 cells. `coarse` marks cells as 1 (on), 2 (off) or 0
// (undecided, threshold equal to k); level 16 leaves none undecided.
struct DitherTables {
  uint8_t on[17][4][4];
  uint8_t coarse[17][4][4];
  constexpr DitherTables() : on(), coarse() {
    for (int k = 0; k <= 16; ++k) {
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
          on[k][r][c] = kB4[r][c] < k ? 1 : 0;
          coarse[k][r][c] = kB4[r][c] < k ? 1 : (kB4[r][c] == k ? 0 : 2);
        }
      }
    }
  }
};

constexpr Bayer16 kBayer16;
constexpr DitherTables kDither;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Spelled out cell by cell because a built-in array cannot be initialised from another array.
const uint8_t KxVOffscreen::cbDitherTable[17][4][4] = {
#define ROW(k, r) {kDither.on[k][r][0], kDither.on[k][r][1], kDither.on[k][r][2], kDither.on[k][r][3]}
#define LEVEL(k) {ROW(k, 0), ROW(k, 1), ROW(k, 2), ROW(k, 3)}
    LEVEL(0), LEVEL(1), LEVEL(2), LEVEL(3), LEVEL(4), LEVEL(5), LEVEL(6), LEVEL(7), LEVEL(8),
    LEVEL(9), LEVEL(10), LEVEL(11), LEVEL(12), LEVEL(13), LEVEL(14), LEVEL(15), LEVEL(16)};
#undef ROW
#undef LEVEL
const uint8_t KxVOffscreen::cbDitherTable2[17][4][4] = {
#define ROW(k, r) {kDither.coarse[k][r][0], kDither.coarse[k][r][1], kDither.coarse[k][r][2], kDither.coarse[k][r][3]}
#define LEVEL(k) {ROW(k, 0), ROW(k, 1), ROW(k, 2), ROW(k, 3)}
    LEVEL(0), LEVEL(1), LEVEL(2), LEVEL(3), LEVEL(4), LEVEL(5), LEVEL(6), LEVEL(7), LEVEL(8),
    LEVEL(9), LEVEL(10), LEVEL(11), LEVEL(12), LEVEL(13), LEVEL(14), LEVEL(15), LEVEL(16)};
#undef ROW
#undef LEVEL
const uint8_t KxVOffscreen::cbDitherTable256[16][16] = {
#define ROW(r)                                                                                        \
  {kBayer16.m[r][0], kBayer16.m[r][1], kBayer16.m[r][2],  kBayer16.m[r][3],  kBayer16.m[r][4],  kBayer16.m[r][5],  \
   kBayer16.m[r][6], kBayer16.m[r][7], kBayer16.m[r][8],  kBayer16.m[r][9],  kBayer16.m[r][10], kBayer16.m[r][11], \
   kBayer16.m[r][12], kBayer16.m[r][13], kBayer16.m[r][14], kBayer16.m[r][15]}
    ROW(0), ROW(1), ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),
    ROW(8), ROW(9), ROW(10), ROW(11), ROW(12), ROW(13), ROW(14), ROW(15)};
#undef ROW

// Gives 1 when any of the four bytes, the top one included, is 128 or more: 0x007F7F7F gives 0,
// but 0xFF000000 gives 1.
uint8_t KxVOffscreen::QZCOLORREFtoBYTE1(uint32_t color) { return (color & 0x80808080u) ? 1 : 0; }

uint8_t KxVOffscreen::QZCOLORREFtoBYTE2(uint32_t color) {
  // An alpha of exactly 128 still counts as transmit. The result is never 1, the cbNotDefine2Bit
  // value.
  if (kxAlpha(color) <= 128) return 0;
  return (color & 0x00808080u) ? 2 : 3;
}

// Only the low byte is used, so the result represents the colour properly only when it is grey.
uint8_t KxVOffscreen::QZCOLORREFtoBYTE8(uint32_t color) { return static_cast<uint8_t>(255 - (color & 0xFF)); }
uint32_t KxVOffscreen::BYTE1toQZCOLORREF(uint8_t value) { return value ? 0x00000000u : 0x00FFFFFFu; }
// The multiplication copies the inverted value into three bytes without carries: 55 gives 200,
// hence 0x00C8C8C8, and QZCOLORREFtoBYTE8 turns that back into 55.
uint32_t KxVOffscreen::BYTE8toQZCOLORREF(uint8_t value) { return static_cast<uint32_t>(255 - value) * 0x010101u; }

int KxVOffscreen::IsEqualB(uint8_t a, uint8_t b, int tolerance) {
  // The operands are promoted to int, so the limits cannot wrap: b = 250 with tolerance 10 accepts
  // 240 to 255. Both ends are included, and a negative tolerance matches nothing.
  return (b - tolerance <= a && a <= b + tolerance) ? 1 : 0;
}

// Each of the three low bytes must be within the tolerance by itself; differences are not summed,
// and the top byte is ignored.
int KxVOffscreen::IsEqualRGB(uint32_t c1, uint32_t c2, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (!IsEqualB(static_cast<uint8_t>(c1 >> shift), static_cast<uint8_t>(c2 >> shift), tolerance)) return 0;
  }
  return 1;
}

int KxVOffscreen::IsEqualRGBA(uint32_t c1, uint32_t c2, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (!IsEqualB(static_cast<uint8_t>(c1 >> shift), static_cast<uint8_t>(c2 >> shift), tolerance)) return 0;
  }
  return 1;
}

int KxVOffscreen::Luminance(uint32_t color) { return kxWordLuminance(color); }
int KxVOffscreen::Density(uint32_t color) { return kxWordDensity(color); }

int KxVOffscreen::GetDitherValue16(int level) const {
  // Levels outside 0-16 count as the nearest end.
  return cbDitherTable[Clamp(level, 0, 16)][m_cursor.m_y & 3][m_cursor.m_x & 3];
}

// Dithers in two stages over 16 x 16 pixels. The high four bits of the level settle whole 4 x 4
// cells, and the low four bits dither the single undecided cell. Level 100 is 6 * 16 + 4: six full
// cells plus four pixels, 100 of 256.
int KxVOffscreen::GetDitherValue(int level) const {
  level = Clamp(level, 0, 255);
  const int x = m_cursor.m_x;
  const int y = m_cursor.m_y;
  const uint8_t coarse = cbDitherTable2[level >> 4][(x >> 2) & 3][(y >> 2) & 3];
  if (coarse == 1) return 1;
  if (coarse == 2) return 0;
  return cbDitherTable[level & 15][x & 3][y & 3];
}

int KxVOffscreen::GetDitherValue255(int level, int x, int y) {
  // The ends are settled before the lookup; otherwise level 0 would still set the pixel whose
  // threshold is 0. In between, level + 1 of each 256 pixels are on, so level 1 sets two.
  if (level >= 255) return 1;
  if (level <= 0) return 0;
  // Masking with 15 repeats the pattern every 16 pixels, and negative coordinates also land inside
  // the table.
  return cbDitherTable256[y & 15][x & 15] <= level ? 1 : 0;
}

int KxVOffscreen::GetDitherValue255(int level) const { return GetDitherValue255(level, m_cursor.m_x, m_cursor.m_y); }
