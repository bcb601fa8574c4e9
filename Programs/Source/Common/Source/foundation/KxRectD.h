// A rectangle in 64-bit floating point, with the layout of tagRECTD.
//
// Left and top are inside, right and bottom are outside. Unlike the integer
// rectangle, an intersection is empty only when left > right or top > bottom, so
// touching rectangles meet in a zero-width or zero-height rectangle. Equality
// uses the type's tolerance; dividing by zero leaves the rectangle unchanged.
#pragma once

#include "KxPointD.h"
#include "KxRecords.h"
#include "KxSizeD.h"

class KxRectD : public tagRECTD {
 public:
  typedef double Scalar;
  // Start values of PolygonBox's left and top.
  static constexpr Scalar kPolygonBoxStart = 999999999999999.0;

  KxRectD() : tagRECTD{0, 0, 0, 0} {}
  KxRectD(Scalar l, Scalar t, Scalar r, Scalar b) : tagRECTD{l, t, r, b} {}
  KxRectD(const tagRECTD& rect) : tagRECTD(rect) {}
  // A null pointer gives the all-zero rectangle.
  explicit KxRectD(const tagRECTD* rect) : tagRECTD(rect ? *rect : tagRECTD{0, 0, 0, 0}) {}
  KxRectD(const tagPOINTD& topLeft, const tagPOINTD& bottomRight)
      : tagRECTD{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}
  KxRectD(const tagPOINTD& point, const tagSIZED& size)
      : tagRECTD{point.x, point.y, point.x + size.cx, point.y + size.cy} {}

  KxRectD& operator=(const tagRECTD& rect) {
    SetRect(rect.left, rect.top, rect.right, rect.bottom);
    return *this;
  }
  void SetRect(Scalar l, Scalar t, Scalar r, Scalar b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRect(const tagPOINTD& topLeft, const tagPOINTD& bottomRight) {
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  void CopyRect(const tagRECTD* rect) {
    if (rect) *this = *rect;
  }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }

  operator tagRECTD*() { return this; }
  operator const tagRECTD*() const { return this; }

  Scalar Width() const { return right - left; }
  Scalar Height() const { return bottom - top; }
  KxSizeD Size() const { return KxSizeD(Width(), Height()); }
  // The corners viewed as points; they alias the rectangle's fields.
  KxPointD& TopLeft() { return *reinterpret_cast<KxPointD*>(&left); }
  KxPointD& BottomRight() { return *reinterpret_cast<KxPointD*>(&right); }
  const KxPointD& TopLeft() const { return *reinterpret_cast<const KxPointD*>(&left); }
  const KxPointD& BottomRight() const { return *reinterpret_cast<const KxPointD*>(&right); }
  KxPointD CenterPoint() const {
    return KxPointD((left + right) * Scalar(0.5), (top + bottom) * Scalar(0.5));
  }

  void SwapLeftRight() {
    Scalar t = left;
    left = right;
    right = t;
  }
  void NormalizeRect() {
    if (right < left) SwapLeftRight();
    if (bottom < top) {
      Scalar t = top;
      top = bottom;
      bottom = t;
    }
  }

  bool IsRectEmpty() const { return !(left < right && top < bottom); }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool PtInRect(const tagPOINTD& point) const {
    return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
  }

  bool EqualRect(const tagRECTD& rect) const {
    return KxSizeD::Near(left, rect.left) && KxSizeD::Near(top, rect.top) &&
           KxSizeD::Near(right, rect.right) && KxSizeD::Near(bottom, rect.bottom);
  }
  bool EqualRect(const tagRECTD* rect) const { return rect && EqualRect(*rect); }
  bool operator==(const tagRECTD& rect) const { return EqualRect(rect); }
  bool operator!=(const tagRECTD& rect) const { return !EqualRect(rect); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxRectD& rect) const { return *this == static_cast<const tagRECTD&>(rect); }
  bool operator!=(const KxRectD& rect) const { return !(*this == rect); }

  void InflateRect(Scalar l, Scalar t, Scalar r, Scalar b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void InflateRect(Scalar dx, Scalar dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(const tagSIZED& size) { InflateRect(size.cx, size.cy); }
  void InflateRect(const tagRECTD* rect) {
    if (rect) InflateRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  void DeflateRect(Scalar l, Scalar t, Scalar r, Scalar b) { InflateRect(-l, -t, -r, -b); }
  void DeflateRect(Scalar dx, Scalar dy) { InflateRect(-dx, -dy); }
  void DeflateRect(const tagSIZED& size) { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(const tagRECTD* rect) {
    if (rect) DeflateRect(rect->left, rect->top, rect->right, rect->bottom);
  }

  void OffsetRect(Scalar dx, Scalar dy) {
    left += dx;
    top += dy;
    right += dx;
    bottom += dy;
  }
  void OffsetRect(const tagPOINTD& point) { OffsetRect(point.x, point.y); }
  void OffsetRect(const tagSIZED& size) { OffsetRect(size.cx, size.cy); }

  KxRectD& operator+=(const tagPOINTD& point) {
    OffsetRect(point.x, point.y);
    return *this;
  }
  KxRectD& operator+=(const tagSIZED& size) {
    OffsetRect(size.cx, size.cy);
    return *this;
  }
  KxRectD& operator+=(const tagRECTD* rect) {
    InflateRect(rect);
    return *this;
  }
  KxRectD& operator-=(const tagPOINTD& point) {
    OffsetRect(-point.x, -point.y);
    return *this;
  }
  KxRectD& operator-=(const tagSIZED& size) {
    OffsetRect(-size.cx, -size.cy);
    return *this;
  }
  KxRectD& operator-=(const tagRECTD* rect) {
    DeflateRect(rect);
    return *this;
  }
  KxRectD& operator&=(const tagRECTD& rect) {
    IntersectRect(*this, rect);
    return *this;
  }
  KxRectD& operator|=(const tagRECTD& rect) {
    UnionRect(*this, rect);
    return *this;
  }

  KxRectD operator+(const tagPOINTD& point) const { return KxRectD(*this) += point; }
  KxRectD operator+(const tagSIZED& size) const { return KxRectD(*this) += size; }
  KxRectD operator+(const tagRECTD* rect) const { return KxRectD(*this) += rect; }
  KxRectD operator-(const tagPOINTD& point) const { return KxRectD(*this) -= point; }
  KxRectD operator-(const tagSIZED& size) const { return KxRectD(*this) -= size; }
  KxRectD operator-(const tagRECTD* rect) const { return KxRectD(*this) -= rect; }
  // Beats the built-in pointer difference that the pointer conversion would allow.
  KxRectD operator-(tagRECTD* rect) const { return KxRectD(*this) -= rect; }
  KxRectD operator*(int factor) const {
    return KxRectD(left * factor, top * factor, right * factor, bottom * factor);
  }
  // Division multiplies by the reciprocal of the divisor.
  KxRectD operator/(int divisor) const {
    if (divisor == 0) return *this;
    const Scalar f = Scalar(1) / divisor;
    return KxRectD(left * f, top * f, right * f, bottom * f);
  }
  // The intersection, or all zero when it is empty.
  KxRectD operator&(const tagRECTD& rect) const {
    KxRectD result;
    result.IntersectRect(*this, rect);
    return result;
  }
  // The union, or all zero when both are empty.
  KxRectD operator|(const tagRECTD& rect) const {
    KxRectD result;
    result.UnionRect(*this, rect);
    return result;
  }

  // Takes the intersection of a and b and answers true, or answers false and
  // keeps the previous value when left > right or top > bottom.
  bool IntersectRect(const tagRECTD& a, const tagRECTD& b) {
    KxRectD r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
              a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    if (r.left > r.right || r.top > r.bottom) return false;
    *this = r;
    return true;
  }
  bool IntersectRect(const tagRECTD* a, const tagRECTD* b) { return a && b && IntersectRect(*a, *b); }
  bool IntersectRect(const tagRECTD& b) { return IntersectRect(*this, b); }
  bool IntersectRect(const tagRECTD* b) { return b && IntersectRect(*this, *b); }
  // The intersection of a with b moved by (-dx, -dy).
  bool IntersectWithOffset(const tagRECTD& a, const tagRECTD& b, Scalar dx, Scalar dy) {
    return IntersectRect(a, KxRectD(b.left - dx, b.top - dy, b.right - dx, b.bottom - dy));
  }

  // Bounding rectangle of a and b, ignoring an empty one; answers false and keeps
  // the previous value when both are empty.
  bool UnionRect(const tagRECTD& a, const tagRECTD& b);
  bool UnionRect(const tagRECTD* a, const tagRECTD* b) { return a && b && UnionRect(*a, *b); }
  bool UnionRect(const tagRECTD& b) { return UnionRect(*this, b); }
  // Unites with the unit rectangle at the point.
  bool UnionRect(const tagPOINTD* point) {
    return point && UnionRect(*this, KxRectD(point->x, point->y, point->x + 1, point->y + 1));
  }
  // Widens the rectangle to cover the unit square at the point; an empty
  // rectangle is widened like any other.
  void UnionPoint(Scalar x, Scalar y) {
    if (x < left) left = x;
    if (y < top) top = y;
    if (x >= right) right = x + 1;
    if (y >= bottom) bottom = y + 1;
  }
  void UnionPoint(const tagPOINTD& point) { UnionPoint(point.x, point.y); }

  // A normalised rectangle with the two points as corners; coordinates equal
  // within the tolerance give a width or height of one.
  void Pt2Rect(const tagPOINTD& p1, const tagPOINTD& p2);
  // The box of the points with right and bottom the largest coordinates
  // themselves, starting from (kPolygonBoxStart, kPolygonBoxStart, 0, 0).
  void PolygonBox(const tagPOINTD* points, int count);
  // Writes the corners top-left, top-right, bottom-right, bottom-left.
  void SetPoint(tagPOINTD corners[4]) const;
};

inline KxRectD KxPointD::operator+(const tagRECTD& rect) const { return KxRectD(rect) + *this; }
inline KxRectD KxPointD::operator-(const tagRECTD& rect) const { return KxRectD(rect) - *this; }
inline KxRectD KxPointD::operator+(const tagRECTD* rect) const { return KxRectD(rect) + *this; }
inline KxRectD KxPointD::operator-(const tagRECTD* rect) const { return KxRectD(rect) - *this; }
inline KxRectD KxSizeD::operator+(const tagRECTD& rect) const { return KxRectD(rect) + *this; }
inline KxRectD KxSizeD::operator-(const tagRECTD& rect) const { return KxRectD(rect) - *this; }
inline KxRectD KxSizeD::operator+(const tagRECTD* rect) const { return KxRectD(rect) + *this; }
inline KxRectD KxSizeD::operator-(const tagRECTD* rect) const { return KxRectD(rect) - *this; }
