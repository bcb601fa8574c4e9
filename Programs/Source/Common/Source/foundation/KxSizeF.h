// An extent in 32-bit floating point, with the layout of tagSIZEF. Sizes are equal
// when each value lies within the type's tolerance of the other's.
#pragma once

#include "KxRecords.h"

class KxPointF;
class KxRectF;

class KxSizeF : public tagSIZEF {
 public:
  typedef float Scalar;
  // Open interval: a equals b when b - tolerance < a < b + tolerance.
  static constexpr double kTolerance = 0.0001;
  static bool Near(double a, double b) { return b - kTolerance < a && a < b + kTolerance; }

  KxSizeF() : tagSIZEF{0, 0} {}
  KxSizeF(Scalar initCx, Scalar initCy) : tagSIZEF{initCx, initCy} {}
  KxSizeF(const tagSIZEF& size) : tagSIZEF(size) {}

  KxSizeF& operator=(const tagSIZEF& size) {
    cx = size.cx;
    cy = size.cy;
    return *this;
  }

  operator tagSIZEF*() { return this; }
  operator const tagSIZEF*() const { return this; }

  bool operator==(const tagSIZEF& size) const { return Near(cx, size.cx) && Near(cy, size.cy); }
  bool operator!=(const tagSIZEF& size) const { return !(*this == size); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxSizeF& size) const { return *this == static_cast<const tagSIZEF&>(size); }
  bool operator!=(const KxSizeF& size) const { return !(*this == size); }

  KxSizeF& operator+=(const tagSIZEF& size) {
    cx += size.cx;
    cy += size.cy;
    return *this;
  }
  KxSizeF& operator-=(const tagSIZEF& size) {
    cx -= size.cx;
    cy -= size.cy;
    return *this;
  }

  KxSizeF operator+(const tagSIZEF& size) const { return KxSizeF(cx + size.cx, cy + size.cy); }
  KxSizeF operator-(const tagSIZEF& size) const { return KxSizeF(cx - size.cx, cy - size.cy); }
  KxSizeF operator-() const { return KxSizeF(-cx, -cy); }

  // A point moved by this size (defined with KxPointF).
  KxPointF operator+(const tagPOINTF& point) const;
  KxPointF operator-(const tagPOINTF& point) const;

  // The rectangle moved by plus or minus this size (defined with KxRectF).
  KxRectF operator+(const tagRECTF& rect) const;
  KxRectF operator-(const tagRECTF& rect) const;
  KxRectF operator+(const tagRECTF* rect) const;
  KxRectF operator-(const tagRECTF* rect) const;
};
