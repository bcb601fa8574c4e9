/*
 * Turns pixel coordinates into addresses inside a locked bitmap, keeping the start of the current
 * row and the current pixel. MoveCursor and ResetCursor compute both afresh from the bitmap's base
 * address; the other moves step from the addresses already held. After assigning another bitmap,
 * or locking it later, one of those two must therefore run first.
 */
#include "KxBitmapCursor.h"

#include "KxBitmap.h"

KxBitmapCursor::KxBitmapCursor(KxBitmap* bitmap, int x, int y) : m_pBitmap(bitmap) { MoveCursor(x, y); }

void KxBitmapCursor::CopyMembers(const KxBitmapCursor& o) {
  m_pBitmap = o.m_pBitmap;
  m_nX = o.m_nX;
  m_nY = o.m_nY;
  m_nBitIndex = o.m_nBitIndex;
  m_pPixel = o.m_pPixel;
  m_pRow = o.m_pRow;
}

int KxBitmapCursor::CursorXInBitmap() const { return m_pBitmap && m_nX >= 0 && m_nX < m_pBitmap->GetWidth(); }
int KxBitmapCursor::CursorYInBitmap() const { return m_pBitmap && m_nY >= 0 && m_nY < m_pBitmap->GetHeight(); }

// The pixel size is in whole bytes, so it is 0 below 8 bits a pixel and horizontal moves then
// leave the address where it is.
uint8_t* KxBitmapCursor::Base(long* rowBytes, int* pixelSize) const {
  *rowBytes = m_pBitmap ? (long)m_pBitmap->GetRowBytes() : 0;
  *pixelSize = m_pBitmap ? m_pBitmap->GetPixelSize() : 0;
  return m_pBitmap && m_pBitmap->IsValid() && m_pBitmap->IsLocked() ? m_pBitmap->GetBaseAddress() : nullptr;
}

void KxBitmapCursor::MoveCursor(int x, int y) {
  long rowBytes;
  int pixelSize;
  uint8_t* base = Base(&rowBytes, &pixelSize);
  m_nX = x;
  m_nY = y;
  int height = m_pBitmap ? m_pBitmap->GetHeight() : 0;
  // The top row is stored last: with height 4 and 12 bytes a row, y 0 lies at offset 36 and y 3 at
  // offset 0.
  m_pRow = Step(base, (long)(height - y - 1) * rowBytes);
  m_pPixel = Step(m_pRow, (long)x * pixelSize);
}

void KxBitmapCursor::MoveCursorX(int x) {
  long rowBytes;
  int pixelSize;
  Base(&rowBytes, &pixelSize);
  m_nX = x;
  // Counted from the row start, not from the old pixel, so the row address must already be right.
  m_pPixel = Step(m_pRow, (long)x * pixelSize);
}

void KxBitmapCursor::MoveCursorY(int y) { OffsetCursorY(y - m_nY); }

void KxBitmapCursor::OffsetCursor(int dx, int dy) {
  OffsetCursorX(dx);
  OffsetCursorY(dy);
}

void KxBitmapCursor::OffsetCursorX(int dx) {
  long rowBytes;
  int pixelSize;
  Base(&rowBytes, &pixelSize);
  m_nX += dx;
  m_pPixel = Step(m_pPixel, (long)dx * pixelSize);
}

// The next row down lies lower in memory (bottom-up rows).
void KxBitmapCursor::OffsetCursorY(int dy) {
  long rowBytes;
  int pixelSize;
  Base(&rowBytes, &pixelSize);
  m_nY += dy;
  m_pRow = Step(m_pRow, -(long)dy * rowBytes);
  m_pPixel = Step(m_pPixel, -(long)dy * rowBytes);
}

void KxBitmapCursor::ResetCursor() {
  long rowBytes;
  int pixelSize;
  uint8_t* base = Base(&rowBytes, &pixelSize);
  m_nX = m_nY = 0;
  m_nBitIndex = 0;
  int height = m_pBitmap ? m_pBitmap->GetHeight() : 0;
  m_pRow = m_pPixel = Step(base, (long)(height - 1) * rowBytes);
}

void KxBitmapCursor::ResetCursorX() {
  m_nX = 0;
  m_nBitIndex = 0;
  m_pPixel = m_pRow;
}

uint32_t KxBitmapCursor::GetBitPixel() const {
  if (!m_pPixel) return 0;
  // Bytes 0x10, 0x20, 0x30 in memory (blue, green, red) give 0x00102030.
  return ((uint32_t)m_pPixel[0] << 16) | ((uint32_t)m_pPixel[1] << 8) | m_pPixel[2];
}

void KxBitmapCursor::SetBitPixel(const uint32_t& colour) {
  if (!m_pPixel) return;
  m_pPixel[2] = (uint8_t)colour;
  m_pPixel[1] = (uint8_t)(colour >> 8);
  m_pPixel[0] = (uint8_t)(colour >> 16);
}

void KxBitmapCursor::GetRGBReference(uint8_t*& r, uint8_t*& g, uint8_t*& b) {
  int bits = m_pBitmap ? m_pBitmap->GetBitCount() : 0;
  // The caller's pointers keep their earlier values on this return, so they need a known value
  // beforehand.
  if (bits == 1 || bits == 8 || !m_pPixel) return;
  r = m_pPixel + 2;
  g = m_pPixel + 1;
  b = m_pPixel;
}
