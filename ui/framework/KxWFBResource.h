// One image item of a flat button: a private screen-compatible copy of a bitmap
// (or of a rectangle of one), the colour that stands for transparency, an
// optional two-state strip (normal half left, hot half right), a caption and a
// hint ("status text\ntooltip text"). The disabled look is made on demand.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "win32/gdi.h"

class KxWFBResource {
 public:
  KxWFBResource();
  KxWFBResource(const KxWFBResource& other);
  KxWFBResource& operator=(const KxWFBResource& other);
  virtual ~KxWFBResource();

  // The caller keeps `source`. A width or height of 0 takes the bitmap's
  // (half its width for a two-state strip).
  void SetBitmap(HBITMAP source, int width, int height, int twoState, COLORREF transparent);
  // The program's bitmap resource; 0 when it cannot be loaded.
  int LoadFromResource(uint16_t bitmapId, int twoState, COLORREF transparent);
  void SetBitmapPart(HBITMAP source, int x, int y, int width, int height, COLORREF transparent);
  void SetHintFromResource(unsigned stringId);
  void Clear();
  // A ramp from the button-shadow to the button-face colour driven by each
  // pixel's brightness; transparent pixels stay as they are. Replaces (and
  // owns) the previous disabled image.
  HBITMAP MakeDisabledImage();
  void DropDisabledImage();

  HBITMAP m_hImage = nullptr;
  HBITMAP m_hDisabledImage = nullptr;
  KxString m_strCaption;
  KxString m_strHint;
  int32_t m_bTwoState = 0;
  int32_t m_nWidth = 0, m_nHeight = 0;
  int32_t m_nBitDepth = 0;
  COLORREF m_crTransparent = RGB(255, 0, 255);

 private:
  void CopyFrom(const KxWFBResource& other);
};
