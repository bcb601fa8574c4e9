// A position in 64-bit floating point, with the layout of tagPOINTD. Points are
// equal when each value lies within the type's tolerance of the other's; dividing
// by zero leaves the point unchanged.
#pragma once

#include "KxRecords.h"
#include "KxSizeD.h"

class KxRectD;

class KxPointD : public tagPOINTD {
 public:
  typedef double Scalar;

  KxPointD() : tagPOINTD{0, 0} {}
  KxPointD(Scalar initX, Scalar initY) : tagPOINTD{initX, initY} {}
  KxPointD(const tagPOINTD& point) : tagPOINTD(point) {}

  KxPointD& operator=(const tagPOINTD& point) {
    x = point.x;
    y = point.y;
    return *this;
  }

  operator tagPOINTD*() { return this; }
  operator const tagPOINTD*() const { return this; }

  void SetPt(Scalar newX, Scalar newY) {
    x = newX;
    y = newY;
  }
  void SetPt(const tagPOINTD& point) { *this = point; }

  void Offset(Scalar dx, Scalar dy) {
    x += dx;
    y += dy;
  }
  void Offset(const tagPOINTD& point) { Offset(point.x, point.y); }
  void Offset(const tagSIZED& size) { Offset(size.cx, size.cy); }

  bool operator==(const tagPOINTD& point) const {
    return KxSizeD::Near(x, point.x) && KxSizeD::Near(y, point.y);
  }
  bool operator!=(const tagPOINTD& point) const { return !(*this == point); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxPointD& point) const { return *this == static_cast<const tagPOINTD&>(point); }
  bool operator!=(const KxPointD& point) const { return !(*this == point); }

  KxPointD& operator+=(const tagPOINTD& point) {
    Offset(point.x, point.y);
    return *this;
  }
  KxPointD& operator+=(const tagSIZED& size) {
    Offset(size.cx, size.cy);
    return *this;
  }
  KxPointD& operator-=(const tagPOINTD& point) {
    Offset(-point.x, -point.y);
    return *this;
  }
  KxPointD& operator-=(const tagSIZED& size) {
    Offset(-size.cx, -size.cy);
    return *this;
  }

  KxPointD operator+(const tagPOINTD& point) const { return KxPointD(x + point.x, y + point.y); }
  KxPointD operator+(const tagSIZED& size) const { return KxPointD(x + size.cx, y + size.cy); }
  KxPointD operator-(const tagPOINTD& point) const { return KxPointD(x - point.x, y - point.y); }
  KxPointD operator-(const tagSIZED& size) const { return KxPointD(x - size.cx, y - size.cy); }
  KxPointD operator-() const { return KxPointD(-x, -y); }

  KxPointD& operator*=(Scalar factor) {
    x *= factor;
    y *= factor;
    return *this;
  }
  // Division multiplies by the reciprocal of the divisor.
  KxPointD& operator/=(Scalar divisor) {
    if (divisor != 0) *this *= Scalar(1) / divisor;
    return *this;
  }
  KxPointD operator*(Scalar factor) const { return KxPointD(*this) *= factor; }
  KxPointD operator/(Scalar divisor) const { return KxPointD(*this) /= divisor; }

  // The rectangle moved by plus or minus this point (defined with KxRectD).
  KxRectD operator+(const tagRECTD& rect) const;
  KxRectD operator-(const tagRECTD& rect) const;
  KxRectD operator+(const tagRECTD* rect) const;
  KxRectD operator-(const tagRECTD* rect) const;
};

inline KxPointD KxSizeD::operator+(const tagPOINTD& point) const {
  return KxPointD(cx + point.x, cy + point.y);
}
inline KxPointD KxSizeD::operator-(const tagPOINTD& point) const {
  return KxPointD(cx - point.x, cy - point.y);
}
