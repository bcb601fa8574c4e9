#include "KxVOffscreenBytes.h"

#include <algorithm>
#include <cstring>

template <int Bytes>
void KxVOffscreenBytes<Bytes>::ClearBlock(uint8_t* address) {
  uint8_t* base = address ? address : m_cursor.m_base;
  if (!base) return;
  uint8_t pixel[Bytes];
  GetClearPixel(pixel);
  const size_t bytes = static_cast<size_t>(GetBlockBytes());
  // A pixel of one repeated byte (transparent, white, any 8-bit value) is one memset.
  if (std::all_of(pixel, pixel + Bytes, [&](uint8_t b) { return b == pixel[0]; })) {
    std::memset(base, pixel[0], bytes);
    return;
  }
  for (size_t i = 0; i < bytes; i += Bytes) std::memcpy(base + i, pixel, Bytes);
}

template <int Bytes>
void KxVOffscreenBytes<Bytes>::SetCurrentCursorAddress(int x, int y) {
  if (!m_cursor.m_base || m_cursor.m_index < 0) {
    m_cursor.m_address = nullptr;
    return;
  }
  const KxRect& block = m_blocks[static_cast<size_t>(m_cursor.m_index)].GetRect();
  m_cursor.m_address = m_cursor.m_base + (y - block.top) * m_rowBytes + (x - block.left) * Bytes;
}

template class KxVOffscreenBytes<1>;
template class KxVOffscreenBytes<2>;
template class KxVOffscreenBytes<3>;
template class KxVOffscreenBytes<4>;
