// A pixel position in a locked KxOffscreen with the address of the pixel and
// of its row, so stepping costs an addition. It never checks bounds: callers
// keep it inside the image (CursorInOffscreen tells) while the image is locked.
#pragma once

#include <cstdint>

#include "KxOffscreen.h"

// The place is held twice, as m_x and m_y and as m_pRow, m_pCur and m_nBit, so a move has to
// change both sides together. The addresses are computed from the image's info when MoveCursor
// runs, so once the pixel memory changes the cursor must be placed again.
class KxOffscreenCursor {
 public:
  KxOffscreenCursor() = default;
  KxOffscreenCursor(KxOffscreen* image, int x, int y) : m_pImage(image) { MoveCursor(x, y); }
  KxOffscreenCursor(const KxOffscreenCursor& other) { CopyMembers(other); }
  KxOffscreenCursor& operator=(const KxOffscreenCursor& other) {
    CopyMembers(other);
    return *this;
  }
  // Changes the image only. Coordinates and addresses still belong to the previous image until
  // MoveCursor(x, y) sets both; MoveCursorX and MoveCursorY build on the old m_pRow.
  KxOffscreenCursor& operator=(const KxOffscreen* image) {
    m_pImage = const_cast<KxOffscreen*>(image);
    return *this;
  }
  virtual ~KxOffscreenCursor() = default;

  void MoveCursor(int x, int y) {
    m_y = y;
    // The row address must be ready before MoveCursorX adds the column to it. The cast stands
    // before the product so that it is computed in pointer width.
    m_pRow = m_pImage->m_info.bits + static_cast<intptr_t>(y) * m_pImage->m_info.rowBytes;
    MoveCursorX(x);
  }
  void MoveCursorX(int x) {
    m_x = x;
    // Eight pixels share a byte at depth 1: x = 13 gives byte 1 and bit 5. At other depths m_nBit
    // is not updated.
    if (m_pImage->m_info.depth == 1) {
      m_pCur = m_pRow + (x >> 3);
      m_nBit = x & 7;
    } else {
      m_pCur = m_pRow + static_cast<intptr_t>(x) * m_pImage->m_info.pixelBytes;
    }
  }
  void MoveCursorY(int y) {
    // The column stays, so row and pixel address shift by the same distance. It is measured from
    // the old m_y, which is therefore replaced last.
    intptr_t d = static_cast<intptr_t>(y - m_y) * m_pImage->m_info.rowBytes;
    m_pRow += d;
    m_pCur += d;
    m_y = y;
  }
  void ResetCursor() { MoveCursor(0, 0); }
  void ResetCursorX() { MoveCursorX(0); }
  void ResetCursorY() { MoveCursorY(0); }

  void NextCursorX() {
    ++m_x;
    if (m_pImage->m_info.depth == 1) {
      if (++m_nBit > 7) {
        m_nBit = 0;
        ++m_pCur;
      }
    } else {
      m_pCur += m_pImage->m_info.pixelBytes;
    }
  }
  void PrevCursorX() {
    --m_x;
    if (m_pImage->m_info.depth == 1) {
      // Stepping left from bit 0 lands on bit 7 of the byte before; m_pRow stays, as the row is
      // the same.
      if (--m_nBit < 0) {
        m_nBit = 7;
        --m_pCur;
      }
    } else {
      m_pCur -= m_pImage->m_info.pixelBytes;
    }
  }
  void NextCursorY() { OffsetCursorY(1); }
  void PrevCursorY() { OffsetCursorY(-1); }
  void OffsetCursorX(int dx);
  void OffsetCursorY(int dy) {
    m_y += dy;
    intptr_t d = static_cast<intptr_t>(dy) * m_pImage->m_info.rowBytes;
    m_pRow += d;
    m_pCur += d;
  }
  void OffsetCursor(int dx, int dy) {
    OffsetCursorY(dy);
    OffsetCursorX(dx);
  }

  bool CursorInOffscreen() const { return CursorXInOffscreen() && CursorYInOffscreen(); }
  bool CursorXInOffscreen() const { return m_x >= 0 && m_x < m_pImage->m_info.width; }
  bool CursorYInOffscreen() const { return m_y >= 0 && m_y < m_pImage->m_info.height; }
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  int GetCurBit() const { return m_nBit; }
  uint8_t* GetCurAddress() const { return m_pCur; }
  uint8_t* GetRowAddress() const { return m_pRow; }
  KxOffscreen* GetImage() const { return m_pImage; }

  // The channel offsets come from the image, so callers need not know the byte order; writing
  // through the reference changes the image at once.
  uint8_t& GetRReference() { return m_pCur[m_pImage->m_info.offRed]; }
  uint8_t& GetGReference() { return m_pCur[m_pImage->m_info.offGreen]; }
  uint8_t& GetBReference() { return m_pCur[m_pImage->m_info.offBlue]; }
  uint8_t& GetAReference() { return m_pCur[m_pImage->m_info.offAlpha]; }
  const uint8_t& GetRConstReference() const { return m_pCur[m_pImage->m_info.offRed]; }
  const uint8_t& GetGConstReference() const { return m_pCur[m_pImage->m_info.offGreen]; }
  const uint8_t& GetBConstReference() const { return m_pCur[m_pImage->m_info.offBlue]; }
  const uint8_t& GetAConstReference() const { return m_pCur[m_pImage->m_info.offAlpha]; }
  void GetRGBAReference(uint8_t*& r, uint8_t*& g, uint8_t*& b, uint8_t*& a);

  // Readings and writings in any depth; the conversions are the image's.
  uint8_t Get1BitPixel() const;
  uint8_t Get8BitPixel() const;
  uint32_t Get24BitPixel() const;
  uint32_t Get32BitPixel() const;
  void Set1BitPixel(const uint8_t& value);
  void Set8BitPixel(const uint8_t& value);
  void Set24BitPixel(const uint32_t& color);
  void Set32BitPixel(const uint32_t& color);

 protected:
  // Both cursors then refer to the same pixels but step independently, so one can keep a row start
  // while its copy runs across.
  void CopyMembers(const KxOffscreenCursor& other) {
    m_pImage = other.m_pImage;
    m_x = other.m_x;
    m_y = other.m_y;
    m_nBit = other.m_nBit;
    m_pCur = other.m_pCur;
    m_pRow = other.m_pRow;
  }

 private:
  // One pixel of ink: the bit of a 1-bit image, the density of an 8-bit one.
  void StoreInk(bool bit, uint8_t density);

  KxOffscreen* m_pImage = nullptr;
  int m_x = 0;
  int m_y = 0;
  int m_nBit = 0;
  uint8_t* m_pCur = nullptr;
  uint8_t* m_pRow = nullptr;
};
