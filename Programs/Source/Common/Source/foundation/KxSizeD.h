// An extent in 64-bit floating point, with the layout of tagSIZED. Sizes are equal
// when each value lies within the type's tolerance of the other's.
#pragma once

#include "KxRecords.h"

class KxPointD;
class KxRectD;

class KxSizeD : public tagSIZED {
 public:
  typedef double Scalar;
  // Open interval: a equals b when b - tolerance < a < b + tolerance.
  static constexpr double kTolerance = 1e-8;
  static bool Near(double a, double b) { return b - kTolerance < a && a < b + kTolerance; }

  KxSizeD() : tagSIZED{0, 0} {}
  KxSizeD(Scalar initCx, Scalar initCy) : tagSIZED{initCx, initCy} {}
  KxSizeD(const tagSIZED& size) : tagSIZED(size) {}

  KxSizeD& operator=(const tagSIZED& size) {
    cx = size.cx;
    cy = size.cy;
    return *this;
  }

  operator tagSIZED*() { return this; }
  operator const tagSIZED*() const { return this; }

  bool operator==(const tagSIZED& size) const { return Near(cx, size.cx) && Near(cy, size.cy); }
  bool operator!=(const tagSIZED& size) const { return !(*this == size); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxSizeD& size) const { return *this == static_cast<const tagSIZED&>(size); }
  bool operator!=(const KxSizeD& size) const { return !(*this == size); }

  KxSizeD& operator+=(const tagSIZED& size) {
    cx += size.cx;
    cy += size.cy;
    return *this;
  }
  KxSizeD& operator-=(const tagSIZED& size) {
    cx -= size.cx;
    cy -= size.cy;
    return *this;
  }

  KxSizeD operator+(const tagSIZED& size) const { return KxSizeD(cx + size.cx, cy + size.cy); }
  KxSizeD operator-(const tagSIZED& size) const { return KxSizeD(cx - size.cx, cy - size.cy); }
  KxSizeD operator-() const { return KxSizeD(-cx, -cy); }

  // A point moved by this size (defined with KxPointD).
  KxPointD operator+(const tagPOINTD& point) const;
  KxPointD operator-(const tagPOINTD& point) const;

  // The rectangle moved by plus or minus this size (defined with KxRectD).
  KxRectD operator+(const tagRECTD& rect) const;
  KxRectD operator-(const tagRECTD& rect) const;
  KxRectD operator+(const tagRECTD* rect) const;
  KxRectD operator-(const tagRECTD* rect) const;
};
