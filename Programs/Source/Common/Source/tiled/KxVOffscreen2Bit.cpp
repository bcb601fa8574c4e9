/*
 * Packs four pixels into a byte and converts them to and from the other depths. The cursor holds a
 * byte address and a two-bit mask, set by SetCurrentCursorAddress and moved by the Next and Prev
 * steps; Value extracts the field and Store replaces it. The colour getters treat the undefined
 * value 1 as transparent, whereas the image and mask getters look at the two bits separately.
 * Without block memory the address is null, which the plain getters and the setters check but the
 * Fast getters do not.
 */
#include "KxVOffscreen2Bit.h"

#include <cstring>

#include "kxPixelMath.h"

// The pixel's two bits are selected by the cursor mask (0xC0, 0x30, 0x0C or 0x03).

namespace {
// Gives the distance of the masked field from bit 0: 0x30 gives 4. The mask must be one of the
// four field masks, as anything else without low bits falls through to 6.
inline int ShiftOf(uint8_t mask) { return mask & 0x03 ? 0 : (mask & 0x0C ? 2 : (mask & 0x30 ? 4 : 6)); }
// Replaces one field and keeps the other three. Only the low two bits of value survive the final
// mask.
inline void Store(uint8_t* p, uint8_t mask, int value) {
  if (!p) return;
  *p = static_cast<uint8_t>((*p & ~mask) | ((value << ShiftOf(mask)) & mask));
}
}  // namespace

KxVOffscreen2Bit::KxVOffscreen2Bit() { Initialize(); }
KxVOffscreen2Bit::~KxVOffscreen2Bit() = default;

void KxVOffscreen2Bit::Initialize() { InitializeCommon(2); }

void KxVOffscreen2Bit::ClearBlock(uint8_t* address) {
  // 2-bit blocks are always cleared to transparent, whatever the clear colour.
  uint8_t* base = address ? address : m_cursor.m_base;
  if (base) std::memset(base, 0, static_cast<size_t>(GetBlockBytes()));
}

// The position must lie in the cursor's block; it is not checked. Without a block the mask is left
// as it was.
void KxVOffscreen2Bit::SetCurrentCursorAddress(int x, int y) {
  if (!m_cursor.m_base || m_cursor.m_index < 0) {
    m_cursor.m_address = nullptr;
    return;
  }
  const KxRect& block = m_blocks[static_cast<size_t>(m_cursor.m_index)].GetRect();
  const int dx = x - block.left;
  m_cursor.m_address = m_cursor.m_base + (y - block.top) * m_rowBytes + (dx >> 2);
  // With dx = 6 the address moves on by 1 byte and the mask is 0xC0 >> 4 = 0x0C, the third pixel
  // of the byte.
  m_cursor.m_mask = static_cast<uint8_t>(0xC0 >> (2 * (dx & 3)));
}

// Moves within the block's memory only; the caller has to reposition the cursor at a block edge.
// The address must not be null.
void KxVOffscreen2Bit::NextCursorXFastest() {
  ++m_cursor.m_x;
  m_cursor.m_mask = static_cast<uint8_t>(m_cursor.m_mask >> 2);
  if (!m_cursor.m_mask) {
    ++m_cursor.m_address;
    m_cursor.m_mask = 0xC0;
  }
}

void KxVOffscreen2Bit::PrevCursorXFastest() {
  --m_cursor.m_x;
  // 0xC0 shifted left is 0x300, which the cast cuts to 0, so the test below sees that the byte is
  // used up.
  m_cursor.m_mask = static_cast<uint8_t>(m_cursor.m_mask << 2);
  if (!m_cursor.m_mask) {
    --m_cursor.m_address;
    m_cursor.m_mask = 0x03;
  }
}

// Returns the raw field, including 1, and reads the address unchecked.
int KxVOffscreen2Bit::Value() const { return (*m_cursor.m_address & m_cursor.m_mask) >> ShiftOf(m_cursor.m_mask); }

uint32_t KxVOffscreen2Bit::GetColor() { return Get2BitColor(); }

// White is opaque but carries no ink, so only black gives 1.
uint8_t KxVOffscreen2Bit::Get1BitColorFast() { return Value() == 3 ? 1 : 0; }
uint8_t KxVOffscreen2Bit::Get1BitColor() { return m_cursor.m_address ? Get1BitColorFast() : 0; }

uint8_t KxVOffscreen2Bit::Get2BitColorFast() {
  const int v = Value();
  // Folds undefined into transparent, so callers of this getter and of GetColor see only 0, 2 or
  // 3.
  return static_cast<uint8_t>(v == 1 ? 0 : v);
}

uint8_t KxVOffscreen2Bit::Get2BitColor() { return m_cursor.m_address ? Get2BitColorFast() : 0; }
uint8_t KxVOffscreen2Bit::Get8BitColorFast() { return Value() == 3 ? 255 : 0; }
uint8_t KxVOffscreen2Bit::Get8BitColor() { return m_cursor.m_address ? Get8BitColorFast() : 0; }

// Keeps white apart from transparent, which the 8-bit density and the 24-bit colour cannot do.
uint32_t KxVOffscreen2Bit::Get16BitColorFast() {
  const int v = Value();
  return v == 3 ? 0xFF000000u : (v == 2 ? 0xFFFFFFFFu : 0);
}

uint32_t KxVOffscreen2Bit::Get16BitColor() { return m_cursor.m_address ? Get16BitColorFast() : 0; }
uint32_t KxVOffscreen2Bit::Get24BitColorFast() { return Value() == 3 ? 0 : 0x00FFFFFFu; }
uint32_t KxVOffscreen2Bit::Get24BitColor() { return m_cursor.m_address ? Get24BitColorFast() : 0x00FFFFFFu; }
uint32_t KxVOffscreen2Bit::Get32BitColorFast() { return Get16BitColorFast(); }
uint32_t KxVOffscreen2Bit::Get32BitColor() { return m_cursor.m_address ? Get16BitColorFast() : 0; }

// The black flag alone (values 1 and 3) is the tone; the opaque flag (2 and 3) the mask.
uint8_t KxVOffscreen2Bit::Get8BitImageFast() { return (Value() & 1) ? 255 : 0; }
uint8_t KxVOffscreen2Bit::Get8BitImage() { return m_cursor.m_address ? Get8BitImageFast() : 0; }
// An undefined pixel is black here while its mask is 0, so the image needs to be read together
// with the mask.
uint32_t KxVOffscreen2Bit::Get24BitImageFast() { return (Value() & 1) ? 0 : 0x00FFFFFFu; }
uint32_t KxVOffscreen2Bit::Get24BitImage() { return m_cursor.m_address ? Get24BitImageFast() : 0x00FFFFFFu; }
uint8_t KxVOffscreen2Bit::Get8BitMaskFast() { return (Value() & 2) ? 255 : 0; }
uint8_t KxVOffscreen2Bit::Get8BitMask() { return m_cursor.m_address ? Get8BitMaskFast() : 0; }

void KxVOffscreen2Bit::SetColor(uint32_t color) { Set2BitColor(static_cast<uint8_t>(color)); }
// Zero stores transparent, not white.
void KxVOffscreen2Bit::Set1BitColor(uint8_t value) { Store(m_cursor.m_address, m_cursor.m_mask, value ? 3 : 0); }

void KxVOffscreen2Bit::Set2BitColor(uint8_t value) {
  // Value 1 is turned into 0; none of the setters here writes an undefined pixel.
  Store(m_cursor.m_address, m_cursor.m_mask, value == 2 || value == 3 ? value : 0);
}

void KxVOffscreen2Bit::Set8BitColor(uint8_t value) { Store(m_cursor.m_address, m_cursor.m_mask, value >= 127 ? 3 : 0); }

void KxVOffscreen2Bit::Set16BitColor(uint32_t color) {
  // Alpha 126 is transparent and 127 opaque. The blue byte stands for grey: 128 gives black, 129
  // white.
  const int v = kxAlpha(color) < 127 ? 0 : (kxBlue(color) <= 128 ? 3 : 2);
  Store(m_cursor.m_address, m_cursor.m_mask, v);
}

// The result is opaque in both cases, as this form has no alpha to make it transparent.
void KxVOffscreen2Bit::Set24BitColor(uint32_t color) {
  Store(m_cursor.m_address, m_cursor.m_mask, kxWordLuminance(color) <= 128 ? 3 : 2);
}

void KxVOffscreen2Bit::Set32BitColor(uint32_t color) {
  Store(m_cursor.m_address, m_cursor.m_mask, static_cast<int>(MakeNativeColor(color)));
}

// Alpha is tested first, so a colour with alpha 127 or less gives 0 whatever its luminance.
// Set32BitColor stores this same value.
uint32_t KxVOffscreen2Bit::MakeNativeColor(uint32_t color) {
  if (kxAlpha(color) <= 127) return 0;
  return kxWordLuminance(color) <= 128 ? 3 : 2;
}

bool KxVOffscreen2Bit::IsPieceEmpty(const uint8_t* base, const RECT& piece, const KxRect& block) const {
  // A piece of full size within the block must be the block itself, so its position need not be
  // compared.
  const bool full = piece.right - piece.left == kBlockEdge && piece.bottom - piece.top == kBlockEdge;
  if (full) {
    // A whole block is empty when no pixel is opaque: undefined pixels (1) count as empty.
    // Eight words at a time (the block's bytes are a multiple of 64).
    const int bytes = GetBlockBytes();
    for (int i = 0; i < bytes; i += 64) {
      uint64_t any = 0;
      for (int k = 0; k < 8; ++k) {
        uint64_t v;
        // Copying avoids assuming that the buffer is aligned for 64-bit reads.
        std::memcpy(&v, base + i + 8 * k, sizeof v);
        any |= v;
      }
      // 0xAA picks the opaque bit of each field. A byte of four undefined pixels, 0x55, gives 0,
      // while one white pixel, 0x80, ends the scan. Byte order does not matter because the mask
      // repeats in each byte.
      if (any & 0xAAAAAAAAAAAAAAAAull) return false;
    }
    return true;
  }
  // An edge piece is empty only when every field is 0.
  const int x0 = piece.left - block.left;
  const int x1 = piece.right - block.left;
  for (int y = piece.top; y < piece.bottom; ++y) {
    const uint8_t* row = base + (y - block.top) * m_rowBytes;
    for (int x = x0; x < x1; ++x) {
      if (row[x >> 2] & (0xC0 >> (2 * (x & 3)))) return false;
    }
  }
  return true;
}

// Undefined pixels and missing blocks both count as no content, because Get2BitColor returns 0 for
// them.
int KxVOffscreen2Bit::HasContentAtCursor() { return Get2BitColor() != 0; }
