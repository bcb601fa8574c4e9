#pragma once
// Tiled image of 2-bit pixels. 2 bits a pixel, 4 pixels a byte with the first in bits 7-6: 0 transparent,
// 1 undefined, 2 white, 3 black (bit 1 opaque, bit 0 black).
#include "KxVOffscreenDepth.h"

class KxVOffscreen2Bit : public KxVOffscreen {
public:
  KxVOffscreen2Bit();
  ~KxVOffscreen2Bit() override;

  KX_VOFFSCREEN_DEPTH_OVERRIDES;
  void ClearBlock(uint8_t* address) override;
  void NextCursorXFastest() override;
  void PrevCursorXFastest() override;
  // A white fill that never covers what is drawn: only empty (0) pixels become white.
  virtual void FillLineRowForPolygonClipBlack(int first, int last, uint32_t color, int mode, KxVOffscreen* mask,
                                              int maskOffset, const uint8_t* pattern);
  // Fills first..last of the cursor row: A <= 0x7F transparent, else white when the
  // luminance is 127 or more, else black; whole bytes where it can.
  void DrawLineHorizon(int first, int last, uint32_t color);

protected:
  int Value() const;  // the 2-bit value under the cursor
  KX_VOFFSCREEN_DEPTH_PROTECTED_OVERRIDES;
  void SetCurrentCursorAddress(int x, int y) override;
};
