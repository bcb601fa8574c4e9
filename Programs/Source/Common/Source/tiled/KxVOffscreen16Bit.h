#pragma once
// Tiled image of 16-bit pixels. 2 bytes a pixel: alpha, then grey (0 black to 255 white).
#include "KxVOffscreenBytes.h"

class KxVOffscreen16Bit : public KxVOffscreenBytes<2> {
public:
  KxVOffscreen16Bit();
  ~KxVOffscreen16Bit() override;

  KX_VOFFSCREEN_DEPTH_OVERRIDES;
  void RectFill(const KxRect& rect, int erase, uint32_t color, int blend) override;

protected:
  KX_VOFFSCREEN_DEPTH_PROTECTED_OVERRIDES;
  void GetClearPixel(uint8_t* pixel) const override;
};
