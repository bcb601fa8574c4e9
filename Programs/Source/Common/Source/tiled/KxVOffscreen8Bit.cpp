/*
 * Holds one byte of ink density per pixel and converts it to and from the other depths. Colours
 * with luminance are inverted on the way in and out, since more ink means darker, and the alpha
 * forms treat density as the alpha of black. The setters and plain getters allow for a cursor
 * without memory, but the Fast getters that read the pixel do not.
 */
#include "KxVOffscreen8Bit.h"

#include "kxPixelMath.h"

KxVOffscreen8Bit::KxVOffscreen8Bit() { Initialize(); }
KxVOffscreen8Bit::~KxVOffscreen8Bit() = default;

void KxVOffscreen8Bit::Initialize() { InitializeCommon(8); }

// The clear value is taken from m_clearByte, already a single density byte, so no conversion is
// needed.
void KxVOffscreen8Bit::GetClearPixel(uint8_t* pixel) const { pixel[0] = m_clearByte; }

uint32_t KxVOffscreen8Bit::GetColor() { return Get8BitColor(); }

uint8_t KxVOffscreen8Bit::Get1BitColorFast() { return *m_cursor.m_address >= 128 ? 1 : 0; }
uint8_t KxVOffscreen8Bit::Get1BitColor() { return m_cursor.m_address ? Get1BitColorFast() : 0; }
// Density 128 and above is black, the rest transparent; white (2) is never returned.
uint8_t KxVOffscreen8Bit::Get2BitColorFast() { return *m_cursor.m_address >= 128 ? 3 : 0; }
uint8_t KxVOffscreen8Bit::Get2BitColor() { return m_cursor.m_address ? Get2BitColorFast() : 0; }
uint8_t KxVOffscreen8Bit::Get8BitColorFast() { return *m_cursor.m_address; }
uint8_t KxVOffscreen8Bit::Get8BitColor() { return m_cursor.m_address ? *m_cursor.m_address : 0; }
// Density moves into the alpha byte over black: 100 gives 0x64000000.
uint32_t KxVOffscreen8Bit::Get16BitColorFast() { return static_cast<uint32_t>(*m_cursor.m_address) << 24; }
uint32_t KxVOffscreen8Bit::Get16BitColor() { return m_cursor.m_address ? Get16BitColorFast() : 0; }

uint32_t KxVOffscreen8Bit::Get24BitColorFast() {
  // The multiplication copies the grey into three channels without a carry. Density 55 gives 200,
  // or 0xC8, and so 0xFFC8C8C8.
  return 0xFF000000u + static_cast<uint32_t>(255 - *m_cursor.m_address) * 0x010101u;
}

uint32_t KxVOffscreen8Bit::Get24BitColor() { return m_cursor.m_address ? Get24BitColorFast() : 0x00FFFFFFu; }
uint32_t KxVOffscreen8Bit::Get32BitColorFast() { return static_cast<uint32_t>(*m_cursor.m_address) << 24; }
uint32_t KxVOffscreen8Bit::Get32BitColor() { return m_cursor.m_address ? Get32BitColorFast() : 0; }
uint8_t KxVOffscreen8Bit::Get8BitImageFast() { return Get8BitColorFast(); }
uint8_t KxVOffscreen8Bit::Get8BitImage() { return Get8BitColor(); }
uint32_t KxVOffscreen8Bit::Get24BitImageFast() { return Get24BitColorFast(); }
uint32_t KxVOffscreen8Bit::Get24BitImage() { return Get24BitColor(); }
// Density has no separate coverage, so the mask is full even for pixels without ink.
uint8_t KxVOffscreen8Bit::Get8BitMaskFast() { return 255; }
uint8_t KxVOffscreen8Bit::Get8BitMask() { return 255; }

// Expects a native density; only the low byte is used, so 0x1FF is stored as 255.
void KxVOffscreen8Bit::SetColor(uint32_t color) { Set8BitColor(static_cast<uint8_t>(color)); }

void KxVOffscreen8Bit::Set1BitColor(uint8_t value) {
  if (m_cursor.m_address) *m_cursor.m_address = value ? 255 : 0;
}

// All nonzero values give full ink, so 2 reads back as 3.
void KxVOffscreen8Bit::Set2BitColor(uint8_t value) {
  if (m_cursor.m_address) *m_cursor.m_address = value ? 255 : 0;
}

void KxVOffscreen8Bit::Set8BitColor(uint8_t value) {
  if (m_cursor.m_address) *m_cursor.m_address = value;
}

// Grey comes from the blue byte alone and is joined with alpha into one density.
void KxVOffscreen8Bit::Set16BitColor(uint32_t color) {
  if (m_cursor.m_address) *m_cursor.m_address = static_cast<uint8_t>(kxDensity(kxBlue(color), kxAlpha(color)));
}

// Luminance 200 is stored as density 55, which Get24BitColor turns back into grey 200.
void KxVOffscreen8Bit::Set24BitColor(uint32_t color) {
  if (m_cursor.m_address) *m_cursor.m_address = static_cast<uint8_t>(255 - kxWordLuminance(color));
}

void KxVOffscreen8Bit::Set32BitColor(uint32_t color) {
  if (m_cursor.m_address) *m_cursor.m_address = static_cast<uint8_t>(kxWordDensity(color));
}

// Matches the byte Set32BitColor stores, so a colour can be converted once and then passed to
// SetColor.
uint32_t KxVOffscreen8Bit::MakeNativeColor(uint32_t color) { return static_cast<uint32_t>(kxWordDensity(color)); }

// Empty means zero density throughout, regardless of m_clearByte. The piece must lie within the
// block, with right and bottom exclusive.
bool KxVOffscreen8Bit::IsPieceEmpty(const uint8_t* base, const RECT& piece, const KxRect& block) const {
  for (int y = piece.top; y < piece.bottom; ++y) {
    const uint8_t* row = base + (y - block.top) * m_rowBytes + (piece.left - block.left);
    for (int x = 0; x < piece.right - piece.left; ++x) {
      if (row[x]) return false;
    }
  }
  return true;
}

// Even density 1 counts as content, although Get1BitColor reports no ink below 128.
int KxVOffscreen8Bit::HasContentAtCursor() { return Get8BitColor() != 0; }
