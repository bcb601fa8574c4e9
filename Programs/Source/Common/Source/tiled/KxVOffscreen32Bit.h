#pragma once
// Tiled image of 32-bit pixels. 4 bytes a pixel: blue, green, red, alpha.
#include "KxVOffscreenDepth.h"

class KxVOffscreen32Bit : public KxVOffscreen {
public:
  KxVOffscreen32Bit();
  ~KxVOffscreen32Bit() override;

  KX_VOFFSCREEN_DEPTH_OVERRIDES;
  void RectFill(const KxRect& rect, int erase, uint32_t color, int blend) override;

protected:
  KX_VOFFSCREEN_DEPTH_PROTECTED_OVERRIDES;
};
