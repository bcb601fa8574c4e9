// Walks the pixels of a locked bottom-up DIB section by coordinates (y counted
// from the top row). Valid only while the bitmap stays locked and unchanged;
// it never checks bounds. Without a locked bitmap the addresses are null and
// stay null.
#pragma once

#include <cstdint>

class KxBitmap;

class KxBitmapCursor {
 public:
  KxBitmapCursor() = default;
  KxBitmapCursor(KxBitmap* bitmap, int x, int y);
  KxBitmapCursor(const KxBitmapCursor& other) { CopyMembers(other); }
  KxBitmapCursor& operator=(const KxBitmapCursor& other) {
    CopyMembers(other);
    return *this;
  }
  KxBitmapCursor& operator=(KxBitmap* bitmap) {
    m_pBitmap = bitmap;
    return *this;
  }
  virtual ~KxBitmapCursor() = default;

  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int CursorInBitmap() const { return CursorXInBitmap() && CursorYInBitmap(); }
  int CursorXInBitmap() const;
  int CursorYInBitmap() const;

  void MoveCursor(int x, int y);
  void MoveCursorX(int x);
  void MoveCursorY(int y);
  void OffsetCursor(int dx, int dy);
  void OffsetCursorX(int dx);
  void OffsetCursorY(int dy);
  void NextCursorX() { OffsetCursorX(1); }
  void PrevCursorX() { OffsetCursorX(-1); }
  void NextCursorY() { OffsetCursorY(1); }
  void PrevCursorY() { OffsetCursorY(-1); }
  void ResetCursor();
  void ResetCursorX();
  void ResetCursorY() { OffsetCursorY(-m_nY); }

  // Blue, green, red in memory <-> a colour reference with red in bits 0-7.
  uint32_t GetBitPixel() const;
  void SetBitPixel(const uint32_t& colour);
  uint8_t& GetRReference() { return m_pPixel[2]; }
  uint8_t& GetGReference() { return m_pPixel[1]; }
  uint8_t& GetBReference() { return m_pPixel[0]; }
  const uint8_t& GetRConstReference() const { return m_pPixel[2]; }
  const uint8_t& GetGConstReference() const { return m_pPixel[1]; }
  const uint8_t& GetBConstReference() const { return m_pPixel[0]; }
  // Sets nothing for 1-bit and 8-bit bitmaps.
  void GetRGBReference(uint8_t*& r, uint8_t*& g, uint8_t*& b);

  uint8_t* GetPixelAddress() const { return m_pPixel; }

 protected:
  void CopyMembers(const KxBitmapCursor& other);

 private:
  uint8_t* Base(long* rowBytes, int* pixelSize) const;
  // Moves an address by a byte count; a null address stays null.
  static uint8_t* Step(uint8_t* p, long bytes) { return p ? p + bytes : nullptr; }

  KxBitmap* m_pBitmap = nullptr;
  int m_nX = 0;
  int m_nY = 0;
  int m_nBitIndex = 0;
  uint8_t* m_pPixel = nullptr;
  uint8_t* m_pRow = nullptr;
};
