// A position in 32-bit integers, with the layout of POINT.
//
// Scaling by a double truncates toward zero (saturating at the LONG range);
// dividing by zero leaves the point unchanged.
#pragma once

#include "KxRecords.h"
#include "KxSize.h"

class KxRect;

class KxPoint : public POINT {
 public:
  KxPoint() : POINT{0, 0} {}
  KxPoint(LONG initX, LONG initY) : POINT{initX, initY} {}
  KxPoint(const POINT& point) : POINT(point) {}

  KxPoint& operator=(const POINT& point) {
    x = point.x;
    y = point.y;
    return *this;
  }

  operator POINT*() { return this; }
  operator const POINT*() const { return this; }

  void SetPt(LONG newX, LONG newY) {
    x = newX;
    y = newY;
  }
  void SetPt(const POINT& point) { *this = point; }

  void Offset(LONG dx, LONG dy) {
    x += dx;
    y += dy;
  }
  void Offset(const POINT& point) { Offset(point.x, point.y); }
  void Offset(const SIZE& size) { Offset(size.cx, size.cy); }

  bool operator==(const POINT& point) const { return x == point.x && y == point.y; }
  bool operator!=(const POINT& point) const { return !(*this == point); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxPoint& point) const { return *this == static_cast<const POINT&>(point); }
  bool operator!=(const KxPoint& point) const { return !(*this == point); }

  KxPoint& operator+=(const POINT& point) {
    Offset(point.x, point.y);
    return *this;
  }
  KxPoint& operator+=(const SIZE& size) {
    Offset(size.cx, size.cy);
    return *this;
  }
  KxPoint& operator-=(const POINT& point) {
    Offset(-point.x, -point.y);
    return *this;
  }
  KxPoint& operator-=(const SIZE& size) {
    Offset(-size.cx, -size.cy);
    return *this;
  }

  KxPoint operator+(const POINT& point) const { return KxPoint(x + point.x, y + point.y); }
  KxPoint operator+(const SIZE& size) const { return KxPoint(x + size.cx, y + size.cy); }
  KxPoint operator-(const POINT& point) const { return KxPoint(x - point.x, y - point.y); }
  KxPoint operator-(const SIZE& size) const { return KxPoint(x - size.cx, y - size.cy); }
  KxPoint operator-() const { return KxPoint(-x, -y); }

  KxPoint& operator*=(int factor) {
    x *= factor;
    y *= factor;
    return *this;
  }
  KxPoint& operator*=(double factor) {
    x = TruncToLong(x * factor);
    y = TruncToLong(y * factor);
    return *this;
  }
  // Integer division truncates toward zero.
  KxPoint& operator/=(int divisor) {
    if (divisor != 0) {
      x /= divisor;
      y /= divisor;
    }
    return *this;
  }
  KxPoint& operator/=(double divisor) {
    if (divisor != 0.0) *this *= 1.0 / divisor;
    return *this;
  }
  KxPoint operator*(int factor) const { return KxPoint(*this) *= factor; }
  KxPoint operator*(double factor) const { return KxPoint(*this) *= factor; }
  KxPoint operator/(int divisor) const { return KxPoint(*this) /= divisor; }
  KxPoint operator/(double divisor) const { return KxPoint(*this) /= divisor; }

  // The rectangle moved by plus or minus this point (defined with KxRect).
  KxRect operator+(const RECT& rect) const;
  KxRect operator-(const RECT& rect) const;
  KxRect operator+(const RECT* rect) const;
  KxRect operator-(const RECT* rect) const;

  // Truncation toward zero, saturated to the LONG range (NaN gives 0).
  static LONG TruncToLong(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<LONG>(value);
  }
};

inline KxPoint KxSize::operator+(const POINT& point) const { return KxPoint(cx + point.x, cy + point.y); }
inline KxPoint KxSize::operator-(const POINT& point) const { return KxPoint(cx - point.x, cy - point.y); }
