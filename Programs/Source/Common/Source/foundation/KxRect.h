// A rectangle in 32-bit integers, with the layout of RECT.
//
// Left and top are inside, right and bottom are outside: a point is inside when
// left <= x < right and top <= y < bottom. A rectangle is empty unless
// left < right and top < bottom. Dividing by zero leaves the rectangle unchanged.
#pragma once

#include "KxPoint.h"
#include "KxRecords.h"
#include "KxSize.h"

class KxRect : public RECT {
 public:
  KxRect() : RECT{0, 0, 0, 0} {}
  KxRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
  KxRect(const RECT& rect) : RECT(rect) {}
  // A null pointer gives the all-zero rectangle.
  explicit KxRect(const RECT* rect) : RECT(rect ? *rect : RECT{0, 0, 0, 0}) {}
  KxRect(const POINT& topLeft, const POINT& bottomRight)
      : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}
  KxRect(const POINT& point, const SIZE& size)
      : RECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}

  KxRect& operator=(const RECT& rect) {
    SetRect(rect.left, rect.top, rect.right, rect.bottom);
    return *this;
  }
  void SetRect(LONG l, LONG t, LONG r, LONG b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRect(const POINT& topLeft, const POINT& bottomRight) {
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  void CopyRect(const RECT* rect) {
    if (rect) *this = *rect;
  }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }

  operator RECT*() { return this; }
  operator const RECT*() const { return this; }

  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
  KxSize Size() const { return KxSize(Width(), Height()); }
  // The corners viewed as points; they alias the rectangle's fields.
  KxPoint& TopLeft() { return *reinterpret_cast<KxPoint*>(&left); }
  KxPoint& BottomRight() { return *reinterpret_cast<KxPoint*>(&right); }
  const KxPoint& TopLeft() const { return *reinterpret_cast<const KxPoint*>(&left); }
  const KxPoint& BottomRight() const { return *reinterpret_cast<const KxPoint*>(&right); }
  // Integer halves truncate toward zero.
  KxPoint CenterPoint() const { return KxPoint((left + right) / 2, (top + bottom) / 2); }

  void SwapLeftRight() {
    LONG t = left;
    left = right;
    right = t;
  }
  void NormalizeRect() {
    if (right < left) SwapLeftRight();
    if (bottom < top) {
      LONG t = top;
      top = bottom;
      bottom = t;
    }
  }

  bool IsRectEmpty() const { return !(left < right && top < bottom); }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool PtInRect(const POINT& point) const {
    return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
  }

  bool EqualRect(const RECT& rect) const {
    return left == rect.left && top == rect.top && right == rect.right && bottom == rect.bottom;
  }
  bool EqualRect(const RECT* rect) const { return rect && EqualRect(*rect); }
  bool operator==(const RECT& rect) const { return EqualRect(rect); }
  bool operator!=(const RECT& rect) const { return !EqualRect(rect); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxRect& rect) const { return *this == static_cast<const RECT&>(rect); }
  bool operator!=(const KxRect& rect) const { return !(*this == rect); }

  void InflateRect(LONG l, LONG t, LONG r, LONG b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void InflateRect(LONG dx, LONG dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(const SIZE& size) { InflateRect(size.cx, size.cy); }
  void InflateRect(const RECT* rect) {
    if (rect) InflateRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  void DeflateRect(LONG l, LONG t, LONG r, LONG b) { InflateRect(-l, -t, -r, -b); }
  void DeflateRect(LONG dx, LONG dy) { InflateRect(-dx, -dy); }
  void DeflateRect(const SIZE& size) { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(const RECT* rect) {
    if (rect) DeflateRect(rect->left, rect->top, rect->right, rect->bottom);
  }

  void OffsetRect(LONG dx, LONG dy) {
    left += dx;
    top += dy;
    right += dx;
    bottom += dy;
  }
  void OffsetRect(const POINT& point) { OffsetRect(point.x, point.y); }
  void OffsetRect(const SIZE& size) { OffsetRect(size.cx, size.cy); }

  KxRect& operator+=(const POINT& point) {
    OffsetRect(point.x, point.y);
    return *this;
  }
  KxRect& operator+=(const SIZE& size) {
    OffsetRect(size.cx, size.cy);
    return *this;
  }
  KxRect& operator+=(const RECT* rect) {
    InflateRect(rect);
    return *this;
  }
  KxRect& operator-=(const POINT& point) {
    OffsetRect(-point.x, -point.y);
    return *this;
  }
  KxRect& operator-=(const SIZE& size) {
    OffsetRect(-size.cx, -size.cy);
    return *this;
  }
  KxRect& operator-=(const RECT* rect) {
    DeflateRect(rect);
    return *this;
  }
  KxRect& operator&=(const RECT& rect) {
    IntersectRect(*this, rect);
    return *this;
  }
  KxRect& operator|=(const RECT& rect) {
    UnionRect(*this, rect);
    return *this;
  }

  KxRect operator+(const POINT& point) const { return KxRect(*this) += point; }
  KxRect operator+(const SIZE& size) const { return KxRect(*this) += size; }
  KxRect operator+(const RECT* rect) const { return KxRect(*this) += rect; }
  KxRect operator-(const POINT& point) const { return KxRect(*this) -= point; }
  KxRect operator-(const SIZE& size) const { return KxRect(*this) -= size; }
  KxRect operator-(const RECT* rect) const { return KxRect(*this) -= rect; }
  // Beats the built-in pointer difference that the pointer conversion would allow.
  KxRect operator-(RECT* rect) const { return KxRect(*this) -= rect; }
  KxRect operator*(int factor) const {
    return KxRect(left * factor, top * factor, right * factor, bottom * factor);
  }
  // Integer division truncates toward zero.
  KxRect operator/(int divisor) const {
    if (divisor == 0) return *this;
    return KxRect(left / divisor, top / divisor, right / divisor, bottom / divisor);
  }
  // The intersection, or all zero when it is empty.
  KxRect operator&(const RECT& rect) const {
    KxRect result;
    result.IntersectRect(*this, rect);
    return result;
  }
  // The union, or all zero when both are empty.
  KxRect operator|(const RECT& rect) const {
    KxRect result;
    result.UnionRect(*this, rect);
    return result;
  }

  // Takes the intersection of a and b and answers true, or answers false and
  // keeps the previous value when the intersection is empty.
  bool IntersectRect(const RECT& a, const RECT& b) {
    KxRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
             a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    if (r.left >= r.right || r.top >= r.bottom) return false;
    *this = r;
    return true;
  }
  bool IntersectRect(const RECT* a, const RECT* b) { return a && b && IntersectRect(*a, *b); }
  bool IntersectRect(const RECT& b) { return IntersectRect(*this, b); }
  bool IntersectRect(const RECT* b) { return b && IntersectRect(*this, *b); }
  // The intersection of a with b moved by (-dx, -dy).
  bool IntersectWithOffset(const RECT& a, const RECT& b, LONG dx, LONG dy) {
    return IntersectRect(a, KxRect(b.left - dx, b.top - dy, b.right - dx, b.bottom - dy));
  }

  // Bounding rectangle of a and b, ignoring an empty one; answers false and keeps
  // the previous value when both are empty.
  bool UnionRect(const RECT& a, const RECT& b);
  bool UnionRect(const RECT* a, const RECT* b) { return a && b && UnionRect(*a, *b); }
  bool UnionRect(const RECT& b) { return UnionRect(*this, b); }
  // Unites with the one-pixel rectangle at the point.
  bool UnionRect(const POINT* point) {
    return point && UnionRect(*this, KxRect(point->x, point->y, point->x + 1, point->y + 1));
  }
  // Widens the rectangle to cover the pixel at the point; an empty rectangle is
  // widened like any other, so (0, 0, 0, 0) and (5, 5) give (0, 0, 6, 6).
  void UnionPoint(LONG x, LONG y) {
    if (x < left) left = x;
    if (y < top) top = y;
    if (x >= right) right = x + 1;
    if (y >= bottom) bottom = y + 1;
  }
  void UnionPoint(const POINT& point) { UnionPoint(point.x, point.y); }

  // A normalised rectangle with the two points as corners; equal coordinates give
  // a width or height of one.
  void Pt2Rect(const POINT& p1, const POINT& p2);
  // The box of the points with right and bottom the largest coordinates themselves,
  // starting from (2147483647, 2147483647, 0, 0).
  void PolygonBox(const POINT* points, int count);
  // Writes the corners top-left, top-right, bottom-right, bottom-left.
  void SetPoint(POINT corners[4]) const;

  // The destination part that holds the source's proportions, centred.
  static KxRect CalcDestRect(const RECT& source, const RECT& destination);
};

inline KxRect KxPoint::operator+(const RECT& rect) const { return KxRect(rect) + *this; }
inline KxRect KxPoint::operator-(const RECT& rect) const { return KxRect(rect) - *this; }
inline KxRect KxPoint::operator+(const RECT* rect) const { return KxRect(rect) + *this; }
inline KxRect KxPoint::operator-(const RECT* rect) const { return KxRect(rect) - *this; }
inline KxRect KxSize::operator+(const RECT& rect) const { return KxRect(rect) + *this; }
inline KxRect KxSize::operator-(const RECT& rect) const { return KxRect(rect) - *this; }
inline KxRect KxSize::operator+(const RECT* rect) const { return KxRect(rect) + *this; }
inline KxRect KxSize::operator-(const RECT* rect) const { return KxRect(rect) - *this; }
