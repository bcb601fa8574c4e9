// Whole-row fills of a single-block image with the fore colour, through the
// prepared row-line buffer (one row of the fore colour in the image's depth).
// They honour neither transparency, paint mode nor clip, and are clipped to
// the image.
#include <algorithm>
#include <cstring>

#include "KxOffscreen.h"
#include "KxOffscreenCursor.h"

void KxOffscreen::Fill() { RectFill(RECT{0, 0, GetWidth(), GetHeight()}); }

void KxOffscreen::RectFill(const RECT& r) {
  if (!IsReady() || !m_pRowLine) return;
  // For the whole image the widening in RectFillScamp can reach only row padding, never a pixel
  // outside the rectangle, so the quicker path is taken.
  if (r.left == 0 && r.top == 0 && r.right == GetWidth() && r.bottom == GetHeight()) {
    RectFillScamp(r);
    return;
  }
  // The buffer must match the current fore colour before it is read, and at depth 1 its first byte
  // also decides the bit.
  if (m_bRowLineStale) FillRowLineBuffer();
  const int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
  const int right = std::min<int>(r.right, GetWidth()), bottom = std::min<int>(r.bottom, GetHeight());
  if (left >= right || top >= bottom) return;
  const int depth = GetBitCount();
  if (depth == 1) {
    const uint8_t bit = m_pRowLine[0] ? 1 : 0;
    for (int y = top; y < bottom; ++y) {
      KxOffscreenCursor c(this, left, y);
      while (c.GetX() < right) {
        // A whole byte is written only from bit 0 with at least eight pixels left. With left 5 and
        // right 20, pixels 5 to 7 go singly, 8 to 15 as one byte and 16 to 19 singly.
        if (c.GetCurBit() == 0 && right - c.GetX() >= 8) {
          *c.GetCurAddress() = bit ? 0xFF : 0x00;
          c.OffsetCursorX(8);
        } else {
          c.Set1BitPixel(bit);
          c.NextCursorX();
        }
      }
    }
    return;
  }
  // The copy starts at the buffer's beginning whatever left is, since its pixels all hold the same
  // colour.
  const size_t bytes = size_t(right - left) * GetPixelSize();
  for (int y = top; y < bottom; ++y)
    std::memcpy(GetBaseAddress() + size_t(y) * GetRowBytes() + size_t(left) * GetPixelSize(), m_pRowLine, bytes);
}

void KxOffscreen::RectFillScamp(const RECT& r) {
  if (!IsReady() || !m_pRowLine) return;
  if (m_bRowLineStale) FillRowLineBuffer();
  int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
  int right = std::min<int>(r.right, GetWidth()), bottom = std::min<int>(r.bottom, GetHeight());
  if (left >= right || top >= bottom) return;
  size_t start, bytes;
  switch (GetBitCount()) {
    case 1:
      // Widened to groups of 32 pixels: 5 to 40 becomes 0 to 64, eight bytes from byte 0.
      // Neighbours in the outer groups are painted too, so callers must accept that.
      left &= ~31;
      right = (right + 31) & ~31;
      start = size_t(left) / 8;
      bytes = size_t(right - left) / 8;
      break;
    case 8:
      // Groups of four pixels here: 5 to 10 becomes 4 to 12.
      left &= ~3;
      right = (right + 3) & ~3;
      start = size_t(left);
      bytes = size_t(right - left);
      break;
    default:
      start = size_t(left) * GetPixelSize();
      bytes = size_t(right - left) * GetPixelSize();
      break;
  }
  // The widened span stays inside the row and inside the row-line buffer.
  bytes = std::min({bytes, size_t(GetRowBytes()) - start, size_t(m_rowLine.GetSize())});
  for (int y = top; y < bottom; ++y) std::memcpy(GetBaseAddress() + size_t(y) * GetRowBytes() + start, m_pRowLine, bytes);
}

void KxOffscreen::FillLineRow(int count, const KxOffscreenCursor& start) {
  if (!IsReady() || !m_pRowLine) return;
  if (m_bRowLineStale) FillRowLineBuffer();
  const int y = start.GetY();
  if (y < 0 || y >= GetHeight()) return;
  int x = start.GetX();
  // Pixels hidden at the left are taken off the count: x = -3 with count 10 paints seven pixels
  // from column 0.
  if (x < 0) {
    count += x;
    x = 0;
  }
  if (x >= GetWidth()) return;
  count = std::min(count, GetWidth() - x);
  if (count <= 0) return;
  KxOffscreenCursor c(this, x, y);
  if (GetBitCount() == 1) {
    const uint8_t bit = m_pRowLine[0] ? 1 : 0;
    for (int i = 0; i < count; ++i, c.NextCursorX()) c.Set1BitPixel(bit);
    return;
  }
  std::memcpy(c.GetCurAddress(), m_pRowLine, size_t(count) * GetPixelSize());
}

void KxOffscreen::FillLineRow(int x1, int x2, int y) {
  if (!IsReady() || y < 0 || y >= GetHeight()) return;
  // The cursor is placed at the span's first pixel inside the image.
  const int x = std::max(0, x1);
  if (x >= GetWidth()) return;
  // x2 is inclusive, hence the + 1: x1 = -4 and x2 = 5 paint six pixels. An x2 left of x gives a
  // count of 0 or less, which the other overload ignores.
  FillLineRow(x2 - x + 1, KxOffscreenCursor(this, x, y));
}
