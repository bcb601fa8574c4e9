// An extent in 32-bit integers (cx wide, cy high), with the layout of SIZE.
#pragma once

#include "KxRecords.h"

class KxPoint;
class KxRect;

class KxSize : public SIZE {
 public:
  KxSize() : SIZE{0, 0} {}
  KxSize(LONG initCx, LONG initCy) : SIZE{initCx, initCy} {}
  KxSize(const SIZE& size) : SIZE(size) {}

  KxSize& operator=(const SIZE& size) {
    cx = size.cx;
    cy = size.cy;
    return *this;
  }

  operator SIZE*() { return this; }
  operator const SIZE*() const { return this; }

  bool operator==(const SIZE& size) const { return cx == size.cx && cy == size.cy; }
  bool operator!=(const SIZE& size) const { return !(*this == size); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxSize& size) const { return *this == static_cast<const SIZE&>(size); }
  bool operator!=(const KxSize& size) const { return !(*this == size); }

  KxSize& operator+=(const SIZE& size) {
    cx += size.cx;
    cy += size.cy;
    return *this;
  }
  KxSize& operator-=(const SIZE& size) {
    cx -= size.cx;
    cy -= size.cy;
    return *this;
  }

  KxSize operator+(const SIZE& size) const { return KxSize(cx + size.cx, cy + size.cy); }
  KxSize operator-(const SIZE& size) const { return KxSize(cx - size.cx, cy - size.cy); }
  KxSize operator-() const { return KxSize(-cx, -cy); }

  // A point moved by this size (defined with KxPoint).
  KxPoint operator+(const POINT& point) const;
  KxPoint operator-(const POINT& point) const;

  // The rectangle moved by plus or minus this size (defined with KxRect).
  KxRect operator+(const RECT& rect) const;
  KxRect operator-(const RECT& rect) const;
  KxRect operator+(const RECT* rect) const;
  KxRect operator-(const RECT* rect) const;
};
