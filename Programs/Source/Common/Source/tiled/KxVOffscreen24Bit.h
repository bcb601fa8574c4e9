#pragma once
// Tiled image of 24-bit pixels. 3 bytes a pixel: blue, green, red; opaque.
#include "KxVOffscreenBytes.h"

class KxVOffscreen24Bit : public KxVOffscreenBytes<3> {
public:
  KxVOffscreen24Bit();
  ~KxVOffscreen24Bit() override;

  KX_VOFFSCREEN_DEPTH_OVERRIDES;
  void RectFill(const KxRect& rect, int erase, uint32_t color, int blend) override;

protected:
  KX_VOFFSCREEN_DEPTH_PROTECTED_OVERRIDES;
  void GetClearPixel(uint8_t* pixel) const override;
};
