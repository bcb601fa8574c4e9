/*
 * Holds opaque colour pixels and converts them to and from the other depths through the cursor's
 * address. Reads go through Lum for ink and density values or Bgr for colour words, and the
 * setters end in Store. When the cursor has no memory the setters do nothing and the plain getters
 * return a fixed value, while the Fast getters that read the pixel expect a valid address.
 */
#include "KxVOffscreen24Bit.h"

#include "kxPixelMath.h"

// Pixel bytes: [0] blue, [1] green, [2] red; always opaque.

namespace {
// The bytes are passed in reverse, because red is stored last but comes first in the call.
inline int Lum(const uint8_t* p) { return kxLuminance(p[2], p[1], p[0]); }
// Blue lands in bits 16 to 23 and red in the low byte: bytes 0x10, 0x20, 0x30 give 0x102030.
inline uint32_t Bgr(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 16) + (static_cast<uint32_t>(p[1]) << 8) + p[2];
}
inline void Store(uint8_t* p, int b, int g, int r) {
  if (!p) return;
  p[0] = static_cast<uint8_t>(b);
  p[1] = static_cast<uint8_t>(g);
  p[2] = static_cast<uint8_t>(r);
}
inline void StoreWord(uint8_t* p, uint32_t c) { Store(p, kxBlue(c), kxGreen(c), kxRed(c)); }
}  // namespace

KxVOffscreen24Bit::KxVOffscreen24Bit() { Initialize(); }
KxVOffscreen24Bit::~KxVOffscreen24Bit() = default;

void KxVOffscreen24Bit::Initialize() { InitializeCommon(24); }

// Only the three colour bytes of m_clearColor are written; its alpha has no place in the pixel.
void KxVOffscreen24Bit::GetClearPixel(uint8_t* pixel) const { StoreWord(pixel, m_clearColor); }

uint32_t KxVOffscreen24Bit::GetColor() { return Get24BitColor(); }

// Luminance 128 still counts as ink; 129 does not.
uint8_t KxVOffscreen24Bit::Get1BitColorFast() { return Lum(m_cursor.m_address) <= 128 ? 1 : 0; }
uint8_t KxVOffscreen24Bit::Get1BitColor() { return m_cursor.m_address ? Get1BitColorFast() : 0; }
// Never returns 0, as a stored pixel cannot be transparent.
uint8_t KxVOffscreen24Bit::Get2BitColorFast() { return Lum(m_cursor.m_address) <= 128 ? 3 : 2; }
// A missing block reads as white.
uint8_t KxVOffscreen24Bit::Get2BitColor() { return m_cursor.m_address ? Get2BitColorFast() : 2; }
// Density is the inverse of luminance: 200 reads as 55.
uint8_t KxVOffscreen24Bit::Get8BitColorFast() { return static_cast<uint8_t>(255 - Lum(m_cursor.m_address)); }
uint8_t KxVOffscreen24Bit::Get8BitColor() { return m_cursor.m_address ? Get8BitColorFast() : 0; }
uint32_t KxVOffscreen24Bit::Get16BitColorFast() { return 0xFF000000u + Bgr(m_cursor.m_address); }
// A missing block reads as fully transparent here, whereas Get24BitColor has no alpha to say so
// and answers white.
uint32_t KxVOffscreen24Bit::Get16BitColor() { return m_cursor.m_address ? Get16BitColorFast() : 0; }
uint32_t KxVOffscreen24Bit::Get24BitColorFast() { return Bgr(m_cursor.m_address); }
uint32_t KxVOffscreen24Bit::Get24BitColor() { return m_cursor.m_address ? Get24BitColorFast() : 0x00FFFFFFu; }
uint32_t KxVOffscreen24Bit::Get32BitColorFast() { return 0xFF000000u + Bgr(m_cursor.m_address); }
uint32_t KxVOffscreen24Bit::Get32BitColor() { return m_cursor.m_address ? Get32BitColorFast() : 0; }
uint8_t KxVOffscreen24Bit::Get8BitImageFast() { return Get8BitColorFast(); }
uint8_t KxVOffscreen24Bit::Get8BitImage() { return Get8BitColor(); }
uint32_t KxVOffscreen24Bit::Get24BitImageFast() { return Get24BitColorFast(); }
uint32_t KxVOffscreen24Bit::Get24BitImage() { return Get24BitColor(); }
uint8_t KxVOffscreen24Bit::Get8BitMaskFast() { return 255; }
uint8_t KxVOffscreen24Bit::Get8BitMask() { return 255; }

void KxVOffscreen24Bit::SetColor(uint32_t color) { Set24BitColor(color); }

void KxVOffscreen24Bit::Set1BitColor(uint8_t value) {
  const int v = value ? 0 : 255;
  Store(m_cursor.m_address, v, v, v);
}

// Only 3 is black. Values 0 and 1 turn white along with 2, since transparency cannot be stored.
void KxVOffscreen24Bit::Set2BitColor(uint8_t value) {
  const int v = value == 3 ? 0 : 255;
  Store(m_cursor.m_address, v, v, v);
}

// Density becomes an equal grey in the three channels: 200 is stored as 55, 55, 55.
void KxVOffscreen24Bit::Set8BitColor(uint8_t value) {
  const int v = 255 - value;
  Store(m_cursor.m_address, v, v, v);
}

// These three setters drop the alpha without blending, so a half-transparent word is stored at
// full colour.
void KxVOffscreen24Bit::Set16BitColor(uint32_t color) { StoreWord(m_cursor.m_address, color); }
void KxVOffscreen24Bit::Set24BitColor(uint32_t color) { StoreWord(m_cursor.m_address, color); }
void KxVOffscreen24Bit::Set32BitColor(uint32_t color) { StoreWord(m_cursor.m_address, color); }

uint32_t KxVOffscreen24Bit::MakeNativeColor(uint32_t color) { return color & 0x00FFFFFFu; }

// A block filled with white is empty by this test, yet HasContentAtCursor still answers 1 inside
// it. The piece must lie within the block, with right and bottom exclusive.
bool KxVOffscreen24Bit::IsPieceEmpty(const uint8_t* base, const RECT& piece, const KxRect& block) const {
  // Empty means equal to what a missing block reads as: white. Black is content.
  for (int y = piece.top; y < piece.bottom; ++y) {
    const uint8_t* row = base + (y - block.top) * m_rowBytes + (piece.left - block.left) * 3;
    // Channels need not be told apart, because white requires 0xFF in each of them.
    for (int i = 0; i < (piece.right - piece.left) * 3; ++i) {
      if (row[i] != 0xFF) return false;
    }
  }
  return true;
}

// Every pixel of a block with memory counts as content.
int KxVOffscreen24Bit::HasContentAtCursor() { return m_cursor.m_address ? 1 : 0; }
