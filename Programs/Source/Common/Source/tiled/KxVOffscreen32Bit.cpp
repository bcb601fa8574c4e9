/*
 * Holds colour with alpha and converts it to and from the other depths at the cursor's address.
 * The colour getters combine luminance with alpha, while the image getters ignore alpha and leave
 * it to the mask getters, so those two are meant to be read as a pair. Setters go through Store,
 * which does nothing when the cursor has no memory; the Fast getters have no such check and need a
 * valid address.
 */
#include "KxVOffscreen32Bit.h"

#include "kxPixelMath.h"

// Pixel bytes: [0] blue, [1] green, [2] red, [3] alpha.

namespace {
inline int Lum(const uint8_t* p) { return kxLuminance(p[2], p[1], p[0]); }
// Arguments go in as red, green, blue, alpha, the reverse of memory order for the colours.
inline uint32_t Word(const uint8_t* p) { return kxMakeWord(p[2], p[1], p[0], p[3]); }
// Writes the four bytes as given, replacing the old pixel; nothing is blended.
inline void Store(uint8_t* p, int b, int g, int r, int a) {
  if (!p) return;
  p[0] = static_cast<uint8_t>(b);
  p[1] = static_cast<uint8_t>(g);
  p[2] = static_cast<uint8_t>(r);
  p[3] = static_cast<uint8_t>(a);
}
}  // namespace

KxVOffscreen32Bit::KxVOffscreen32Bit() { Initialize(); }
KxVOffscreen32Bit::~KxVOffscreen32Bit() = default;

void KxVOffscreen32Bit::Initialize() { InitializeCommon(32); }

// Alpha is copied from the clear colour too, so a block can be cleared to transparent or to a
// solid colour.
void KxVOffscreen32Bit::GetClearPixel(uint8_t* pixel) const {
  const uint32_t c = m_clearColor;
  Store(pixel, kxBlue(c), kxGreen(c), kxRed(c), kxAlpha(c));
}

uint32_t KxVOffscreen32Bit::GetColor() { return Get32BitColor(); }

// Luminance and alpha are joined into one density before the threshold, so both decide whether a
// pixel is ink.
uint8_t KxVOffscreen32Bit::Get1BitColorFast() {
  return kxDensity(Lum(m_cursor.m_address), m_cursor.m_address[3]) >= 128 ? 1 : 0;
}

uint8_t KxVOffscreen32Bit::Get1BitColor() { return m_cursor.m_address ? Get1BitColorFast() : 0; }

uint8_t KxVOffscreen32Bit::Get2BitColorFast() {
  // Alpha decides first: at 127 the pixel is transparent whatever its colour, at 128 it becomes
  // black or white.
  if (m_cursor.m_address[3] < 128) return 0;
  return Lum(m_cursor.m_address) <= 128 ? 3 : 2;
}

uint8_t KxVOffscreen32Bit::Get2BitColor() { return m_cursor.m_address ? Get2BitColorFast() : 0; }

uint8_t KxVOffscreen32Bit::Get8BitColorFast() {
  return static_cast<uint8_t>(kxDensity(Lum(m_cursor.m_address), m_cursor.m_address[3]));
}

uint8_t KxVOffscreen32Bit::Get8BitColor() { return m_cursor.m_address ? Get8BitColorFast() : 0; }

// Colour is reduced to one grey level, but alpha is passed along unchanged.
uint32_t KxVOffscreen32Bit::Get16BitColorFast() {
  return kxGreyWord(Lum(m_cursor.m_address), m_cursor.m_address[3]);
}

// A missing block reads as opaque white here.
uint32_t KxVOffscreen32Bit::Get16BitColor() { return m_cursor.m_address ? Get16BitColorFast() : 0xFFFFFFFFu; }

uint32_t KxVOffscreen32Bit::Get24BitColorFast() {
  // The colour premultiplied by its alpha (over black), as an opaque word.
  const uint8_t* p = m_cursor.m_address;
  return kxOpaqueOverBlack(p[2], p[1], p[0], p[3]);
}

// The missing-block value has a top byte of 0, unlike the opaque words returned for stored pixels.
uint32_t KxVOffscreen32Bit::Get24BitColor() { return m_cursor.m_address ? Get24BitColorFast() : 0x00FFFFFFu; }
uint32_t KxVOffscreen32Bit::Get32BitColorFast() { return Word(m_cursor.m_address); }
uint32_t KxVOffscreen32Bit::Get32BitColor() { return m_cursor.m_address ? Word(m_cursor.m_address) : 0; }
// Alpha is ignored, so a transparent pixel with zero colour bytes reads as 255; Get8BitMask tells
// that it is not visible.
uint8_t KxVOffscreen32Bit::Get8BitImageFast() { return static_cast<uint8_t>(255 - Lum(m_cursor.m_address)); }
uint8_t KxVOffscreen32Bit::Get8BitImage() { return m_cursor.m_address ? Get8BitImageFast() : 0; }
// The stored alpha is replaced by 255, leaving the colour itself untouched, in contrast to the
// premultiplied Get24BitColorFast.
uint32_t KxVOffscreen32Bit::Get24BitImageFast() { return (Word(m_cursor.m_address) & 0x00FFFFFFu) | 0xFF000000u; }
uint32_t KxVOffscreen32Bit::Get24BitImage() { return m_cursor.m_address ? Get24BitImageFast() : 0x00FFFFFFu; }
uint8_t KxVOffscreen32Bit::Get8BitMaskFast() { return m_cursor.m_address[3]; }
uint8_t KxVOffscreen32Bit::Get8BitMask() { return m_cursor.m_address ? m_cursor.m_address[3] : 0; }

void KxVOffscreen32Bit::SetColor(uint32_t color) { Set32BitColor(color); }
// Zero clears colour and alpha alike, giving a transparent pixel and not a white one.
void KxVOffscreen32Bit::Set1BitColor(uint8_t value) { Store(m_cursor.m_address, 0, 0, 0, value ? 255 : 0); }

void KxVOffscreen32Bit::Set2BitColor(uint8_t value) {
  if (value == 2) {
    Store(m_cursor.m_address, 255, 255, 255, 255);
  } else if (value == 3) {
    Store(m_cursor.m_address, 0, 0, 0, 255);
  } else {
    // Undefined (1) and out-of-range values end up here with 0, as transparent.
    Store(m_cursor.m_address, 0, 0, 0, 0);
  }
}

// Density is kept as the alpha of black: 100 is stored as 0, 0, 0, 100.
void KxVOffscreen32Bit::Set8BitColor(uint8_t value) { Store(m_cursor.m_address, 0, 0, 0, value); }

void KxVOffscreen32Bit::Set16BitColor(uint32_t c) {
  Store(m_cursor.m_address, kxBlue(c), kxGreen(c), kxRed(c), kxAlpha(c));
}

// The word's own alpha byte is ignored, so 0x00FFFFFF is stored as opaque white.
void KxVOffscreen32Bit::Set24BitColor(uint32_t c) { Store(m_cursor.m_address, kxBlue(c), kxGreen(c), kxRed(c), 255); }

void KxVOffscreen32Bit::Set32BitColor(uint32_t c) {
  Store(m_cursor.m_address, kxBlue(c), kxGreen(c), kxRed(c), kxAlpha(c));
}

// Words already have this depth's native form, and SetColor accepts them unchanged.
uint32_t KxVOffscreen32Bit::MakeNativeColor(uint32_t color) { return color; }

// The piece must lie within the block; its right and bottom edges are exclusive.
bool KxVOffscreen32Bit::IsPieceEmpty(const uint8_t* base, const RECT& piece, const KxRect& block) const {
  // Only the alpha bytes count; colour under alpha 0 is nothing.
  for (int y = piece.top; y < piece.bottom; ++y) {
    const uint8_t* row = base + (y - block.top) * m_rowBytes + (piece.left - block.left) * 4;
    for (int x = 0; x < piece.right - piece.left; ++x) {
      // Alpha is the fourth byte of a pixel, hence offset 4 * x + 3: 3, 7, 11 and so on.
      if (row[4 * x + 3]) return false;
    }
  }
  return true;
}

// A missing block reads as 0 and so has no content; neither has a coloured pixel with alpha 0.
int KxVOffscreen32Bit::HasContentAtCursor() { return (Get32BitColor() >> 24) != 0; }
