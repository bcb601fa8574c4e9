#pragma once
// Tiled image of 32-bit pixels. 4 bytes a pixel: blue, green, red, alpha.
#include "KxVOffscreenBytes.h"

class KxVOffscreen32Bit : public KxVOffscreenBytes<4> {
public:
  KxVOffscreen32Bit();
  ~KxVOffscreen32Bit() override;

  KX_VOFFSCREEN_DEPTH_OVERRIDES;
  void RectFill(const KxRect& rect, int erase, uint32_t color, int blend) override;

protected:
  KX_VOFFSCREEN_DEPTH_PROTECTED_OVERRIDES;
  void GetClearPixel(uint8_t* pixel) const override;
};
