#pragma once
// Tiled image of 1-bit pixels. 1 bit a pixel, 8 pixels a byte with the first in bit 7: 1 ink, 0 nothing.
#include "KxVOffscreenDepth.h"

class KxVOffscreen1Bit : public KxVOffscreen {
public:
  KxVOffscreen1Bit();
  ~KxVOffscreen1Bit() override;

  KX_VOFFSCREEN_DEPTH_OVERRIDES;
  void ClearBlock(uint8_t* address) override;
  void NextCursorXFastest() override;
  void PrevCursorXFastest() override;

  // An 8-bit value kept in the 4 x 2-pixel cell under the cursor: high nibble the upper
  // row's four pixels, low nibble the lower row's, leftmost pixel in the highest bit.
  uint8_t GetSpecialty8BitColor();
  void SetSpecialty8BitColor(uint8_t value);

protected:
  KX_VOFFSCREEN_DEPTH_PROTECTED_OVERRIDES;
  void SetCurrentCursorAddress(int x, int y) override;
};
