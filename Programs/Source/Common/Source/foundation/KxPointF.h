// A position in 32-bit floating point, with the layout of tagPOINTF. Points are
// equal when each value lies within the type's tolerance of the other's; dividing
// by zero leaves the point unchanged.
#pragma once

#include "KxRecords.h"
#include "KxSizeF.h"

class KxRectF;

class KxPointF : public tagPOINTF {
 public:
  typedef float Scalar;

  KxPointF() : tagPOINTF{0, 0} {}
  KxPointF(Scalar initX, Scalar initY) : tagPOINTF{initX, initY} {}
  KxPointF(const tagPOINTF& point) : tagPOINTF(point) {}

  KxPointF& operator=(const tagPOINTF& point) {
    x = point.x;
    y = point.y;
    return *this;
  }

  operator tagPOINTF*() { return this; }
  operator const tagPOINTF*() const { return this; }

  void SetPt(Scalar newX, Scalar newY) {
    x = newX;
    y = newY;
  }
  void SetPt(const tagPOINTF& point) { *this = point; }

  void Offset(Scalar dx, Scalar dy) {
    x += dx;
    y += dy;
  }
  void Offset(const tagPOINTF& point) { Offset(point.x, point.y); }
  void Offset(const tagSIZEF& size) { Offset(size.cx, size.cy); }

  bool operator==(const tagPOINTF& point) const {
    return KxSizeF::Near(x, point.x) && KxSizeF::Near(y, point.y);
  }
  bool operator!=(const tagPOINTF& point) const { return !(*this == point); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxPointF& point) const { return *this == static_cast<const tagPOINTF&>(point); }
  bool operator!=(const KxPointF& point) const { return !(*this == point); }

  KxPointF& operator+=(const tagPOINTF& point) {
    Offset(point.x, point.y);
    return *this;
  }
  KxPointF& operator+=(const tagSIZEF& size) {
    Offset(size.cx, size.cy);
    return *this;
  }
  KxPointF& operator-=(const tagPOINTF& point) {
    Offset(-point.x, -point.y);
    return *this;
  }
  KxPointF& operator-=(const tagSIZEF& size) {
    Offset(-size.cx, -size.cy);
    return *this;
  }

  KxPointF operator+(const tagPOINTF& point) const { return KxPointF(x + point.x, y + point.y); }
  KxPointF operator+(const tagSIZEF& size) const { return KxPointF(x + size.cx, y + size.cy); }
  KxPointF operator-(const tagPOINTF& point) const { return KxPointF(x - point.x, y - point.y); }
  KxPointF operator-(const tagSIZEF& size) const { return KxPointF(x - size.cx, y - size.cy); }
  KxPointF operator-() const { return KxPointF(-x, -y); }

  KxPointF& operator*=(Scalar factor) {
    x *= factor;
    y *= factor;
    return *this;
  }
  // Division multiplies by the reciprocal of the divisor.
  KxPointF& operator/=(Scalar divisor) {
    if (divisor != 0) *this *= Scalar(1) / divisor;
    return *this;
  }
  KxPointF operator*(Scalar factor) const { return KxPointF(*this) *= factor; }
  KxPointF operator/(Scalar divisor) const { return KxPointF(*this) /= divisor; }

  // The rectangle moved by plus or minus this point (defined with KxRectF).
  KxRectF operator+(const tagRECTF& rect) const;
  KxRectF operator-(const tagRECTF& rect) const;
  KxRectF operator+(const tagRECTF* rect) const;
  KxRectF operator-(const tagRECTF* rect) const;
};

inline KxPointF KxSizeF::operator+(const tagPOINTF& point) const {
  return KxPointF(cx + point.x, cy + point.y);
}
inline KxPointF KxSizeF::operator-(const tagPOINTF& point) const {
  return KxPointF(cx - point.x, cy - point.y);
}
