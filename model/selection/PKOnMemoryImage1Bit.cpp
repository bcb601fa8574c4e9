/*
 * Copies the set pixels of a rectangle of a tiled 1-bit image into separately allocated rows of
 * 32-bit words and answers neighbour tests from them. Both constructors allocate zeroed rows first
 * and then only set or copy bits, and the destructor frees the rows. Pixel coordinates are not
 * checked, so callers must stay inside the width and height.
 */
#include "PKOnMemoryImage1Bit.h"

#include <algorithm>
#include <cstring>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

namespace PKTOOL {

void PKOnMemoryImage1Bit::Allocate() {
  const int words = GetWordsPerRow();
  // The pointers start as null, so that if a row allocation throws, the handler can delete all of
  // them, including rows not reached yet.
  m_rows = new uint32_t*[size_t(std::max(1, m_height))]();
  try {
    for (int y = 0; y < m_height; ++y) m_rows[y] = new uint32_t[size_t(words)]();
  } catch (...) {
    for (int y = 0; y < m_height; ++y) delete[] m_rows[y];
    delete[] m_rows;
    m_rows = nullptr;
    throw;
  }
}

PKOnMemoryImage1Bit::PKOnMemoryImage1Bit(KxVOffscreen* image, const KxRect& rect)
    : m_width(std::max(0, int(rect.right - rect.left))),
      m_height(std::max(0, int(rect.bottom - rect.top))),
      m_origin(rect.left, rect.top) {
  Allocate();
  if (!image || m_width == 0 || m_height == 0) return;
  KxVOffscreenAutoLock lock(image, 0);
  KxTArray<RECT> pieces;
  image->GetBlockArea(rect, pieces, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    if (piece.IsRectEmpty()) continue;
    image->MoveCursor(piece.left, piece.top);
    if (!image->GetCurrentAddress()) continue;  // a block never written: all clear
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        image->MoveCursor(x, y);
        // The rows are relative to the rectangle's corner, while the cursor moves in image
        // coordinates.
        if (image->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit) SetPixel(x - m_origin.x, y - m_origin.y);
      }
  }
}

PKOnMemoryImage1Bit::PKOnMemoryImage1Bit(const PKOnMemoryImage1Bit& other)
    : m_width(other.m_width), m_height(other.m_height), m_origin(other.m_origin) {
  Allocate();
  CopyBits(other);
}

PKOnMemoryImage1Bit::~PKOnMemoryImage1Bit() {
  if (!m_rows) return;
  for (int y = 0; y < m_height; ++y) delete[] m_rows[y];
  delete[] m_rows;
}

int PKOnMemoryImage1Bit::CopyBits(const PKOnMemoryImage1Bit& other) {
  const int rows = std::min(m_height, other.m_height);
  const int words = std::min(m_width, other.m_width) / 32 + 1;
  for (int y = 0; y < rows; ++y) std::memcpy(m_rows[y], other.m_rows[y], size_t(words) * sizeof(uint32_t));
  return words;
}

int PKOnMemoryImage1Bit::HasSetNeighbour(int x, int y) const {
  const uint32_t* row = m_rows[y];
  const int w = x >> 5;
  const int m = x & 31;
  if (x > 0) {
    // At a word's edge the neighbour sits in the next word over: for x = 32 the left neighbour is
    // bit 31 of word 0.
    if (m == 0 ? (row[w - 1] >> 31) & 1 : (row[w] >> (m - 1)) & 1) return 1;
  }
  if (x < m_width - 1) {
    if (m == 31 ? row[w + 1] & 1 : (row[w] >> (m + 1)) & 1) return 1;
  }
  if (y > 0 && ((m_rows[y - 1][w] >> m) & 1)) return 1;
  if (y < m_height - 1 && ((m_rows[y + 1][w] >> m) & 1)) return 1;
  return 0;
}

}  // namespace PKTOOL
