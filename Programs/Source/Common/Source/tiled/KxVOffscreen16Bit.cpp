/*
 * Gives the tiled image its 16-bit pixel, one alpha byte and one grey byte, reached through the
 * address the cursor holds. Getters convert that pair to each other depth, and setters convert
 * back and write through one helper. The Fast getters read the address unchecked, so the cursor
 * must stand on a block; the plain ones answer a default when the address is null.
 */
#include "KxVOffscreen16Bit.h"

#include "kxPixelMath.h"

// Pixel bytes: [0] alpha, [1] grey.

KxVOffscreen16Bit::KxVOffscreen16Bit() { Initialize(); }
KxVOffscreen16Bit::~KxVOffscreen16Bit() = default;

void KxVOffscreen16Bit::Initialize() {
  InitializeCommon(16);
  // Must follow InitializeCommon, which resets the shared fields. Zero makes cleared pixels alpha
  // 0, grey 0.
  m_clearColor = 0;
}

void KxVOffscreen16Bit::GetClearPixel(uint8_t* pixel) const {
  pixel[0] = static_cast<uint8_t>(kxAlpha(m_clearColor));
  pixel[1] = static_cast<uint8_t>(kxBlue(m_clearColor));
}

uint32_t KxVOffscreen16Bit::GetColor() { return Get16BitColor(); }

uint8_t KxVOffscreen16Bit::Get1BitColorFast() { return m_cursor.m_address[0] >= 128 ? 1 : 0; }
uint8_t KxVOffscreen16Bit::Get1BitColor() { return m_cursor.m_address ? Get1BitColorFast() : 0; }

// Alpha decides first, then grey: alpha 200 with grey 127 gives 3 (black), grey 128 gives 2
// (white), and alpha 127 gives 0 whatever the grey.
uint8_t KxVOffscreen16Bit::Get2BitColorFast() {
  if (m_cursor.m_address[0] < 128) return 0;
  return m_cursor.m_address[1] < 128 ? 3 : 2;
}

uint8_t KxVOffscreen16Bit::Get2BitColor() { return m_cursor.m_address ? Get2BitColorFast() : 0; }
uint8_t KxVOffscreen16Bit::Get8BitColorFast() { return m_cursor.m_address[0]; }
uint8_t KxVOffscreen16Bit::Get8BitColor() { return m_cursor.m_address ? m_cursor.m_address[0] : 0; }
uint32_t KxVOffscreen16Bit::Get16BitColorFast() { return kxGreyWord(m_cursor.m_address[1], m_cursor.m_address[0]); }
uint32_t KxVOffscreen16Bit::Get16BitColor() { return m_cursor.m_address ? Get16BitColorFast() : 0; }
uint32_t KxVOffscreen16Bit::Get24BitColorFast() { return Get16BitColorFast(); }
// Without a block this reads as white with alpha 0, so Get8BitImage's default of 0 ink agrees with
// it.
uint32_t KxVOffscreen16Bit::Get24BitColor() { return m_cursor.m_address ? Get16BitColorFast() : 0x00FFFFFFu; }
uint32_t KxVOffscreen16Bit::Get32BitColorFast() { return Get16BitColorFast(); }
uint32_t KxVOffscreen16Bit::Get32BitColor() { return m_cursor.m_address ? Get16BitColorFast() : 0; }
// Ink is inverted grey and ignores alpha: grey 0 gives 255 even where the pixel is transparent.
uint8_t KxVOffscreen16Bit::Get8BitImageFast() { return static_cast<uint8_t>(255 - m_cursor.m_address[1]); }
uint8_t KxVOffscreen16Bit::Get8BitImage() { return m_cursor.m_address ? Get8BitImageFast() : 0; }
uint32_t KxVOffscreen16Bit::Get24BitImageFast() { return kxGreyWord(m_cursor.m_address[1], 255); }
uint32_t KxVOffscreen16Bit::Get24BitImage() { return m_cursor.m_address ? Get24BitImageFast() : 0x00FFFFFFu; }
uint8_t KxVOffscreen16Bit::Get8BitMaskFast() { return m_cursor.m_address[0]; }
uint8_t KxVOffscreen16Bit::Get8BitMask() { return m_cursor.m_address ? m_cursor.m_address[0] : 0; }

namespace {
inline void Store(uint8_t* p, int alpha, int grey) {
  // Makes every setter a no-op while the cursor stands on no block.
  if (!p) return;
  p[0] = static_cast<uint8_t>(alpha);
  p[1] = static_cast<uint8_t>(grey);
}
}  // namespace

void KxVOffscreen16Bit::SetColor(uint32_t color) { Set16BitColor(color); }
void KxVOffscreen16Bit::Set1BitColor(uint8_t value) { Store(m_cursor.m_address, value ? 255 : 0, 0); }

void KxVOffscreen16Bit::Set2BitColor(uint8_t value) {
  if (value == 2) {
    Store(m_cursor.m_address, 255, 255);
  } else if (value == 3) {
    Store(m_cursor.m_address, 255, 0);
  } else {
    // 0 and the unused value 1 both end up transparent.
    Store(m_cursor.m_address, 0, 0);
  }
}

// The 8-bit value is a density, so it becomes the alpha of a black pixel.
void KxVOffscreen16Bit::Set8BitColor(uint8_t value) { Store(m_cursor.m_address, value, 0); }
// Takes grey from the blue byte alone, so a coloured word must pass through MakeNativeColor first;
// opaque pure red would otherwise be stored as black.
void KxVOffscreen16Bit::Set16BitColor(uint32_t color) { Store(m_cursor.m_address, kxAlpha(color), kxBlue(color)); }
void KxVOffscreen16Bit::Set24BitColor(uint32_t color) { Store(m_cursor.m_address, 255, kxWordLuminance(color)); }
void KxVOffscreen16Bit::Set32BitColor(uint32_t color) {
  Store(m_cursor.m_address, kxAlpha(color), kxWordLuminance(color));
}

uint32_t KxVOffscreen16Bit::MakeNativeColor(uint32_t color) {
  return (static_cast<uint32_t>(kxAlpha(color)) << 24) + (static_cast<uint32_t>(kxWordLuminance(color)) << 16);
}

bool KxVOffscreen16Bit::IsPieceEmpty(const uint8_t* base, const RECT& piece, const KxRect& block) const {
  // Only the alpha bytes count; grey under alpha 0 is nothing.
  for (int y = piece.top; y < piece.bottom; ++y) {
    // Piece and block share image coordinates; with block.left 256 and piece.left 300, the row
    // starts 88 bytes in.
    const uint8_t* row = base + (y - block.top) * m_rowBytes + (piece.left - block.left) * 2;
    for (int x = 0; x < piece.right - piece.left; ++x) {
      if (row[2 * x]) return false;
    }
  }
  return true;
}

int KxVOffscreen16Bit::HasContentAtCursor() { return (Get16BitColor() >> 24) != 0; }
