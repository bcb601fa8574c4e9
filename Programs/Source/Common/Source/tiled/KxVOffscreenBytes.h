#pragma once
// The part of the tiled image that depends only on how many whole bytes a pixel takes
// (8, 16, 24 and 32 bits): the cursor's address in its block, the one-pixel steps along a
// row and the clearing of a new block. The depth classes derive from one instantiation
// each and add their pixel rules; the packed depths (1 and 2 bits) address by mask instead.
#include "KxVOffscreenDepth.h"

template <int Bytes>
class KxVOffscreenBytes : public KxVOffscreen {
public:
  static_assert(Bytes >= 1 && Bytes <= 4, "a whole-byte pixel takes 1 to 4 bytes");

  // Fills every pixel of the block with the bytes GetClearPixel gives.
  void ClearBlock(uint8_t* address) override;
  void NextCursorXFastest() override {
    ++m_cursor.m_x;
    m_cursor.m_address += Bytes;
  }
  void PrevCursorXFastest() override {
    --m_cursor.m_x;
    m_cursor.m_address -= Bytes;
  }

protected:
  void SetCurrentCursorAddress(int x, int y) override;
  // The stored bytes of one pixel of a freshly cleared block, in memory order.
  virtual void GetClearPixel(uint8_t* pixel) const = 0;
};

extern template class KxVOffscreenBytes<1>;
extern template class KxVOffscreenBytes<2>;
extern template class KxVOffscreenBytes<3>;
extern template class KxVOffscreenBytes<4>;
