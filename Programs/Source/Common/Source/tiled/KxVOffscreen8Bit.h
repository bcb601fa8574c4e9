#pragma once
// Tiled image of 8-bit pixels. 1 byte a pixel: ink density 0 (none) to 255 (full black ink).
#include "KxVOffscreenBytes.h"

class KxVOffscreen8Bit : public KxVOffscreenBytes<1> {
public:
  KxVOffscreen8Bit();
  ~KxVOffscreen8Bit() override;

  KX_VOFFSCREEN_DEPTH_OVERRIDES;
  void RectFill(const KxRect& rect, int erase, uint32_t color, int blend) override;

protected:
  KX_VOFFSCREEN_DEPTH_PROTECTED_OVERRIDES;
  void GetClearPixel(uint8_t* pixel) const override;
};
