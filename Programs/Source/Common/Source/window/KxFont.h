// A font held either attached (someone else's handle, only forgotten) or
// owned (made by Create and deleted with the object).
#pragma once

#include "KxGdiObject.h"

class KxFont : public KxGdiObject<HFONT> {
 public:
  using KxGdiObject::KxGdiObject;
  KxFont& operator=(HFONT font) {
    Attach(font);
    return *this;
  }

  // A font of `points` points on the context (the screen's when null); style
  // bits: 1 bold, 2 italic, 4 underline, 8 strike-out. Error 8 when it cannot be made.
  void Create(HDC dc, const char* face, int, int points, int style);
};
