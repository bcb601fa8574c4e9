/*
 * Converts the pixel under a cursor to and from an ink bit, an ink density or a colour word,
 * whatever depth its image has. The position is an address plus a bit number, which a move must
 * keep in step. The ink setters meet in StoreInk, while Set32BitPixel hands depths below 32 to
 * Set24BitPixel. Nothing here checks bounds or the lock, so callers clip and lock first.
 */
#include "KxOffscreenCursor.h"

namespace {

// Ink of a colour word's red, green and blue: 0..765 summed, black when the
// sum is at most 381 (half of the full 765, rounded down).
inline int channelSum(uint32_t c) { return int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF); }
// The factor just under a third keeps the result from going below 0: sum 765 gives 0.255, cut to
// 0. It also agrees with the 381 limit: sum 381 gives 128, which is ink, and 382 gives 127, which
// is not.
inline uint8_t densityOfSum(int sum) { return static_cast<uint8_t>(255.0 - sum * 0.333); }

}  // namespace

void KxOffscreenCursor::OffsetCursorX(int dx) {
  m_x += dx;
  if (m_pImage->m_info.depth == 1) {
    m_pCur += dx >> 3;
    // Works for negative dx too, as the shift rounds down and the mask gives the matching
    // remainder. From bit 2, dx = -3 goes back one byte and adds 5, ending at bit 7. The sum is at
    // most 14, so one carry is enough.
    m_nBit += dx & 7;
    if (m_nBit > 7) {
      m_nBit -= 8;
      ++m_pCur;
    }
  } else {
    m_pCur += static_cast<intptr_t>(dx) * m_pImage->m_info.pixelBytes;
  }
}

// Sets the pointers into the image itself, so writing through them changes the pixel. At depths 1
// and 8 none is set, and a stays as it was for 3-byte pixels, so callers must initialise them.
void KxOffscreenCursor::GetRGBAReference(uint8_t*& r, uint8_t*& g, uint8_t*& b, uint8_t*& a) {
  const int depth = m_pImage->m_info.depth;
  if (depth != 24 && depth != 32) return;
  r = &GetRReference();
  g = &GetGReference();
  b = &GetBReference();
  if (m_pImage->m_info.pixelBytes == 4) a = &GetAReference();
}

uint8_t KxOffscreenCursor::Get1BitPixel() const {
  switch (m_pImage->m_info.depth) {
    case 1:
      return (*m_pCur & KxOffscreen::cbBitArray[m_nBit]) ? 1 : 0;
    case 8:
      return *m_pCur >= 128 ? 1 : 0;
    default:
      return GetRConstReference() + GetGConstReference() + GetBConstReference() > 381 ? 0 : 1;
  }
}

uint8_t KxOffscreenCursor::Get8BitPixel() const {
  switch (m_pImage->m_info.depth) {
    case 1:
      return (*m_pCur & KxOffscreen::cbBitArray[m_nBit]) ? 255 : 0;
    case 8:
      return *m_pCur;
    default:
      return densityOfSum(GetRConstReference() + GetGConstReference() + GetBConstReference());
  }
}

uint32_t KxOffscreenCursor::Get24BitPixel() const {
  switch (m_pImage->m_info.depth) {
    case 1:
      return (*m_pCur & KxOffscreen::cbBitArray[m_nBit]) ? 0x000000u : 0xFFFFFFu;
    case 8:
      // Turns density into grey and repeats it in three bytes: density 55 gives 200, so 0xC8C8C8.
      return (255u - *m_pCur) * 0x010101u;
    default:
      return uint32_t(GetRConstReference()) | uint32_t(GetGConstReference()) << 8 |
             uint32_t(GetBConstReference()) << 16;
  }
}

uint32_t KxOffscreenCursor::Get32BitPixel() const {
  switch (m_pImage->m_info.depth) {
    case 1:
      return (*m_pCur & KxOffscreen::cbBitArray[m_nBit]) ? 0xFF000000u : 0xFFFFFFFFu;
    case 8:
      return 0xFF000000u + (255u - *m_pCur) * 0x010101u;
    case 24:
      return 0xFF000000u | Get24BitPixel();
    default:
      return uint32_t(GetAConstReference()) << 24 | Get24BitPixel();
  }
}

void KxOffscreenCursor::StoreInk(bool bit, uint8_t density) {
  // Colour depths take the density's grey; 32-bit pixels take it as their alpha too.
  const uint8_t grey = static_cast<uint8_t>(255 - density);
  switch (m_pImage->m_info.depth) {
    case 1:
      if (bit)
        *m_pCur |= KxOffscreen::cbBitArray[m_nBit];
      else
        *m_pCur &= KxOffscreen::cbXorBitArray[m_nBit];
      break;
    case 8:
      *m_pCur = density;
      break;
    case 32:
      GetAReference() = grey;
      [[fallthrough]];
    default:
      GetRReference() = GetGReference() = GetBReference() = grey;
      break;
  }
}

// Exactly 1 means ink; any other value, 2 included, stores white.
void KxOffscreenCursor::Set1BitPixel(const uint8_t& value) { StoreInk(value == 1, value == 1 ? 255 : 0); }
void KxOffscreenCursor::Set8BitPixel(const uint8_t& value) { StoreInk(value >= 128, value); }

// Ignores the top byte of color; a 32-bit pixel becomes opaque.
void KxOffscreenCursor::Set24BitPixel(const uint32_t& color) {
  switch (m_pImage->m_info.depth) {
    case 1:
      if (channelSum(color) > 381)
        *m_pCur &= KxOffscreen::cbXorBitArray[m_nBit];
      else
        *m_pCur |= KxOffscreen::cbBitArray[m_nBit];
      break;
    case 8:
      *m_pCur = densityOfSum(channelSum(color));
      break;
    case 32:
      GetAReference() = 255;
      [[fallthrough]];
    default:
      GetRReference() = static_cast<uint8_t>(color);
      GetGReference() = static_cast<uint8_t>(color >> 8);
      GetBReference() = static_cast<uint8_t>(color >> 16);
      break;
  }
}

void KxOffscreenCursor::Set32BitPixel(const uint32_t& color) {
  if (m_pImage->m_info.depth != 32) {
    Set24BitPixel(color);
    return;
  }
  GetAReference() = static_cast<uint8_t>(color >> 24);
  GetRReference() = static_cast<uint8_t>(color);
  GetGReference() = static_cast<uint8_t>(color >> 8);
  GetBReference() = static_cast<uint8_t>(color >> 16);
}
