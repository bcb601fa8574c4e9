#pragma once
// Tiled image of 8-bit pixels. 1 byte a pixel: ink density 0 (none) to 255 (full black ink).
#include "KxVOffscreenDepth.h"

class KxVOffscreen8Bit : public KxVOffscreen {
public:
  KxVOffscreen8Bit();
  ~KxVOffscreen8Bit() override;

  KX_VOFFSCREEN_DEPTH_OVERRIDES;
  void RectFill(const KxRect& rect, int erase, uint32_t color, int blend) override;

protected:
  KX_VOFFSCREEN_DEPTH_PROTECTED_OVERRIDES;
};
