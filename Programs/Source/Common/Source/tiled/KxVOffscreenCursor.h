#pragma once
// The pixel cursor of a tiled image: the block it is on (index -1 when none), that block's
// base address and the current pixel's address (both null when the block has no memory),
// the position, and for 1- and 2-bit images the mask of the pixel's bits in its byte.
// Meaningful only while the image is locked.
#include <cstdint>

class KxVOffscreenCursor {
public:
  KxVOffscreenCursor() = default;
  virtual ~KxVOffscreenCursor() = default;
  KxVOffscreenCursor(const KxVOffscreenCursor&) = default;
  KxVOffscreenCursor& operator=(const KxVOffscreenCursor&) = default;

  int IsEnable() const { return m_index >= 0 ? 1 : 0; }
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }

  int m_index = -1;
  uint8_t* m_base = nullptr;
  uint8_t* m_address = nullptr;
  int m_x = 0;
  int m_y = 0;
  uint8_t m_mask = 0;
};
