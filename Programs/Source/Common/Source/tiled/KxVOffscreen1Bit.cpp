/*
 * Keeps ink bits in tiled blocks and converts them to and from the other pixel depths.
 * SetCurrentCursorAddress turns an image position into a byte address and a one-bit mask; the
 * getters and setters work on that pair, and the Next and Prev steps slide it along a row. A null
 * address means the cursor has no block memory: the plain getters then answer a fixed value and
 * the setters do nothing. The Fast getters that read the pixel skip this check, so they need a
 * non-null address.
 */
#include "KxVOffscreen1Bit.h"

#include <cstring>

#include "kxPixelMath.h"

KxVOffscreen1Bit::KxVOffscreen1Bit() { Initialize(); }
KxVOffscreen1Bit::~KxVOffscreen1Bit() = default;

void KxVOffscreen1Bit::Initialize() { InitializeCommon(1); }

// A null address selects the block under the cursor, and with no memory there either the call does
// nothing. Whole bytes are filled, so m_clearByte sets eight pixels at once.
void KxVOffscreen1Bit::ClearBlock(uint8_t* address) {
  uint8_t* base = address ? address : m_cursor.m_base;
  if (base) std::memset(base, m_clearByte, static_cast<size_t>(GetBlockBytes()));
}

// The position must lie inside the cursor's block, as x and y are not range-checked here. Without
// a block only the address is reset; the mask keeps its old value.
void KxVOffscreen1Bit::SetCurrentCursorAddress(int x, int y) {
  if (!m_cursor.m_base || m_cursor.m_index < 0) {
    m_cursor.m_address = nullptr;
    return;
  }
  const KxRect& block = m_blocks[static_cast<size_t>(m_cursor.m_index)].GetRect();
  const int dx = x - block.left;
  // With dx = 13 the byte offset is 1 and the mask is 0x80 >> 5 = 0x04, the sixth pixel of that
  // byte.
  m_cursor.m_address = m_cursor.m_base + (y - block.top) * m_rowBytes + (dx >> 3);
  m_cursor.m_mask = static_cast<uint8_t>(0x80 >> (dx & 7));
}

// Needs a non-null address and does not look for the block's right edge, so a caller must
// reposition the cursor before crossing into another block.
void KxVOffscreen1Bit::NextCursorXFastest() {
  ++m_cursor.m_x;
  m_cursor.m_mask = static_cast<uint8_t>(m_cursor.m_mask >> 1);
  if (!m_cursor.m_mask) {
    ++m_cursor.m_address;
    m_cursor.m_mask = 0x80;
  }
}

void KxVOffscreen1Bit::PrevCursorXFastest() {
  --m_cursor.m_x;
  // The cast drops the bit shifted out of 0x80 (0x100 becomes 0), which is what lets the test
  // below notice the byte boundary.
  m_cursor.m_mask = static_cast<uint8_t>(m_cursor.m_mask << 1);
  if (!m_cursor.m_mask) {
    --m_cursor.m_address;
    m_cursor.m_mask = 0x01;
  }
}

uint32_t KxVOffscreen1Bit::GetColor() { return Get1BitColor(); }

uint8_t KxVOffscreen1Bit::Get1BitColorFast() { return (*m_cursor.m_address & m_cursor.m_mask) ? 1 : 0; }
uint8_t KxVOffscreen1Bit::Get1BitColor() { return m_cursor.m_address ? Get1BitColorFast() : 0; }
// Ink reads as black (3) and no ink as transparent (0); white (2) is never returned.
uint8_t KxVOffscreen1Bit::Get2BitColorFast() { return Get1BitColorFast() ? 3 : 0; }
uint8_t KxVOffscreen1Bit::Get2BitColor() { return m_cursor.m_address ? Get2BitColorFast() : 0; }
uint8_t KxVOffscreen1Bit::Get8BitColorFast() { return Get1BitColorFast() ? 255 : 0; }
uint8_t KxVOffscreen1Bit::Get8BitColor() { return m_cursor.m_address ? Get8BitColorFast() : 0; }
uint32_t KxVOffscreen1Bit::Get16BitColorFast() { return Get1BitColorFast() ? 0xFF000000u : 0; }
uint32_t KxVOffscreen1Bit::Get16BitColor() { return m_cursor.m_address ? Get16BitColorFast() : 0; }
// No ink reads as white because this form has no transparency; a missing block gives the same
// value.
uint32_t KxVOffscreen1Bit::Get24BitColorFast() { return Get1BitColorFast() ? 0 : 0x00FFFFFFu; }
uint32_t KxVOffscreen1Bit::Get24BitColor() { return m_cursor.m_address ? Get24BitColorFast() : 0x00FFFFFFu; }
uint32_t KxVOffscreen1Bit::Get32BitColorFast() { return Get16BitColorFast(); }
uint32_t KxVOffscreen1Bit::Get32BitColor() { return m_cursor.m_address ? Get16BitColorFast() : 0; }
uint8_t KxVOffscreen1Bit::Get8BitImageFast() { return Get8BitColorFast(); }
uint8_t KxVOffscreen1Bit::Get8BitImage() { return Get8BitColor(); }
uint32_t KxVOffscreen1Bit::Get24BitImageFast() { return Get24BitColorFast(); }
uint32_t KxVOffscreen1Bit::Get24BitImage() { return Get24BitColor(); }
uint8_t KxVOffscreen1Bit::Get8BitMaskFast() { return 255; }
uint8_t KxVOffscreen1Bit::Get8BitMask() { return 255; }

namespace {
// The null test is what makes the setters harmless on a missing block; the other seven pixels of
// the byte are kept.
inline void StoreBit(uint8_t* p, uint8_t mask, bool on) {
  if (!p) return;
  if (on) {
    *p = static_cast<uint8_t>(*p | mask);
  } else {
    *p = static_cast<uint8_t>(*p & ~mask);
  }
}
}  // namespace

void KxVOffscreen1Bit::SetColor(uint32_t color) { Set1BitColor(static_cast<uint8_t>(color)); }
void KxVOffscreen1Bit::Set1BitColor(uint8_t value) { StoreBit(m_cursor.m_address, m_cursor.m_mask, value != 0); }

// Both opaque values become ink, so a stored 2 reads back as 3.
void KxVOffscreen1Bit::Set2BitColor(uint8_t value) {
  StoreBit(m_cursor.m_address, m_cursor.m_mask, value == 2 || value == 3);
}

void KxVOffscreen1Bit::Set8BitColor(uint8_t value) { StoreBit(m_cursor.m_address, m_cursor.m_mask, value >= 128); }

// The blue byte alone supplies the grey level; red and green are ignored.
void KxVOffscreen1Bit::Set16BitColor(uint32_t color) {
  StoreBit(m_cursor.m_address, m_cursor.m_mask, kxDensity(kxBlue(color), kxAlpha(color)) >= 128);
}

void KxVOffscreen1Bit::Set24BitColor(uint32_t color) {
  StoreBit(m_cursor.m_address, m_cursor.m_mask, kxWordLuminance(color) <= 127);
}

void KxVOffscreen1Bit::Set32BitColor(uint32_t color) {
  StoreBit(m_cursor.m_address, m_cursor.m_mask, kxWordDensity(color) >= 128);
}

// Uses the same threshold as Set32BitColor, so passing the result to SetColor stores the same bit.
uint32_t KxVOffscreen1Bit::MakeNativeColor(uint32_t color) { return kxWordDensity(color) >= 128 ? 1 : 0; }

uint8_t KxVOffscreen1Bit::GetSpecialty8BitColor() {
  if (!m_cursor.m_base || m_cursor.m_index < 0) return 0;
  const KxRect& block = m_blocks[static_cast<size_t>(m_cursor.m_index)].GetRect();
  // Clearing the low bit of y selects the upper row of the pair. This relies on block tops being
  // even and block lefts being multiples of 8, since the nibble is chosen from the image x.
  const uint8_t* upper = m_cursor.m_base + ((m_cursor.m_y & ~1) - block.top) * m_rowBytes + ((m_cursor.m_x - block.left) >> 3);
  const uint8_t t = upper[0];
  const uint8_t u = upper[m_rowBytes];
  // With t = 0xA5 and u = 0x3C, the left cell gives 0xA0 + 0x03 = 0xA3 and the right one 0x50 +
  // 0x0C = 0x5C.
  if ((m_cursor.m_x & 4) == 0) return static_cast<uint8_t>((t & 0xF0) + (u >> 4));
  return static_cast<uint8_t>(((t & 0x0F) << 4) + (u & 0x0F));
}

// Exact inverse of GetSpecialty8BitColor: the neighbouring four pixels in both bytes are
// preserved.
void KxVOffscreen1Bit::SetSpecialty8BitColor(uint8_t value) {
  if (!m_cursor.m_base || m_cursor.m_index < 0) return;
  const KxRect& block = m_blocks[static_cast<size_t>(m_cursor.m_index)].GetRect();
  uint8_t* upper = m_cursor.m_base + ((m_cursor.m_y & ~1) - block.top) * m_rowBytes + ((m_cursor.m_x - block.left) >> 3);
  uint8_t* lower = upper + m_rowBytes;
  if ((m_cursor.m_x & 4) == 0) {
    *upper = static_cast<uint8_t>((*upper & 0x0F) | (value & 0xF0));
    *lower = static_cast<uint8_t>((*lower & 0x0F) | ((value & 0x0F) << 4));
  } else {
    *upper = static_cast<uint8_t>((*upper & 0xF0) | (value >> 4));
    *lower = static_cast<uint8_t>((*lower & 0xF0) | (value & 0x0F));
  }
}

// The piece is in image coordinates, with right and bottom exclusive, and must lie within the
// block.
bool KxVOffscreen1Bit::IsPieceEmpty(const uint8_t* base, const RECT& piece, const KxRect& block) const {
  const int x0 = piece.left - block.left;
  const int x1 = piece.right - block.left;
  for (int y = piece.top; y < piece.bottom; ++y) {
    const uint8_t* row = base + (y - block.top) * m_rowBytes;
    int x = x0;
    // Partial bytes bit by bit, whole bytes at once.
    for (; x < x1 && (x & 7); ++x) {
      if (row[x >> 3] & (0x80 >> (x & 7))) return false;
    }
    // For columns 5 to 17, the loop above tests 5 to 7, this one takes 8 to 15 as one byte, and
    // the last tests 16 and 17.
    for (; x + 8 <= x1; x += 8) {
      if (row[x >> 3]) return false;
    }
    for (; x < x1; ++x) {
      if (row[x >> 3] & (0x80 >> (x & 7))) return false;
    }
  }
  return true;
}

int KxVOffscreen1Bit::HasContentAtCursor() { return Get1BitColor() != 0; }
