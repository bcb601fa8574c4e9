// A region held attached (only forgotten) or owned (deleted with the object),
// with the region set operations and tests.
#pragma once

#include "KxGdiObject.h"

class KxRgn : public KxGdiObject<HRGN> {
 public:
  using KxGdiObject::KxGdiObject;
  KxRgn& operator=(HRGN rgn) {
    Attach(rgn);
    return *this;
  }

  // Each replaces the held region (as Destroy) by a new owned one; error 8 on failure.
  void CreateRectRgn(const RECT& r);
  void CreateEllipticRgn(const RECT& r);
  void CreateRoundRectRgn(const RECT& r, int cornerWidth, int cornerHeight);
  void CreatePolygonRgn(const POINT* points, int count);

  // op 0 AND, 1 copy of other, 2 minus other, 3 OR, 4 XOR; another op changes
  // nothing. 1 when the result is not empty and no error occurred, else 0.
  int CombineRgn(HRGN other, int op);
  int EqualRgn(HRGN other) const;
  int PtInRgn(int x, int y) const;
  int PtInRgn(POINT p) const { return PtInRgn(p.x, p.y); }
  int RectInRgn(const RECT& r) const;
  int EmptyRgn() const;
  void OffsetRgn(int dx, int dy);
  void OffsetRgn(POINT p) { OffsetRgn(p.x, p.y); }
  void SetRectRgn(const RECT& r);
};
