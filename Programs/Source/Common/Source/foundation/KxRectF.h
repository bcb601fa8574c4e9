// A rectangle in 32-bit floating point, with the layout of tagRECTF.
//
// Left and top are inside, right and bottom are outside. Unlike the integer
// rectangle, an intersection is empty only when left > right or top > bottom, so
// touching rectangles meet in a zero-width or zero-height rectangle. Equality
// uses the type's tolerance; dividing by zero leaves the rectangle unchanged.
#pragma once

#include "KxPointF.h"
#include "KxRecords.h"
#include "KxSizeF.h"

class KxRectF : public tagRECTF {
 public:
  typedef float Scalar;
  // Start values of PolygonBox's left and top.
  static constexpr Scalar kPolygonBoxStart = 9999999.0f;

  KxRectF() : tagRECTF{0, 0, 0, 0} {}
  KxRectF(Scalar l, Scalar t, Scalar r, Scalar b) : tagRECTF{l, t, r, b} {}
  KxRectF(const tagRECTF& rect) : tagRECTF(rect) {}
  // A null pointer gives the all-zero rectangle.
  explicit KxRectF(const tagRECTF* rect) : tagRECTF(rect ? *rect : tagRECTF{0, 0, 0, 0}) {}
  KxRectF(const tagPOINTF& topLeft, const tagPOINTF& bottomRight)
      : tagRECTF{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}
  KxRectF(const tagPOINTF& point, const tagSIZEF& size)
      : tagRECTF{point.x, point.y, point.x + size.cx, point.y + size.cy} {}

  KxRectF& operator=(const tagRECTF& rect) {
    SetRect(rect.left, rect.top, rect.right, rect.bottom);
    return *this;
  }
  void SetRect(Scalar l, Scalar t, Scalar r, Scalar b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRect(const tagPOINTF& topLeft, const tagPOINTF& bottomRight) {
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  void CopyRect(const tagRECTF* rect) {
    if (rect) *this = *rect;
  }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }

  operator tagRECTF*() { return this; }
  operator const tagRECTF*() const { return this; }

  Scalar Width() const { return right - left; }
  Scalar Height() const { return bottom - top; }
  KxSizeF Size() const { return KxSizeF(Width(), Height()); }
  // The corners viewed as points; they alias the rectangle's fields.
  KxPointF& TopLeft() { return *reinterpret_cast<KxPointF*>(&left); }
  KxPointF& BottomRight() { return *reinterpret_cast<KxPointF*>(&right); }
  const KxPointF& TopLeft() const { return *reinterpret_cast<const KxPointF*>(&left); }
  const KxPointF& BottomRight() const { return *reinterpret_cast<const KxPointF*>(&right); }
  KxPointF CenterPoint() const {
    return KxPointF((left + right) * Scalar(0.5), (top + bottom) * Scalar(0.5));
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
  bool PtInRect(const tagPOINTF& point) const {
    return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
  }

  bool EqualRect(const tagRECTF& rect) const {
    return KxSizeF::Near(left, rect.left) && KxSizeF::Near(top, rect.top) &&
           KxSizeF::Near(right, rect.right) && KxSizeF::Near(bottom, rect.bottom);
  }
  bool EqualRect(const tagRECTF* rect) const { return rect && EqualRect(*rect); }
  bool operator==(const tagRECTF& rect) const { return EqualRect(rect); }
  bool operator!=(const tagRECTF& rect) const { return !EqualRect(rect); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxRectF& rect) const { return *this == static_cast<const tagRECTF&>(rect); }
  bool operator!=(const KxRectF& rect) const { return !(*this == rect); }

  void InflateRect(Scalar l, Scalar t, Scalar r, Scalar b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void InflateRect(Scalar dx, Scalar dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(const tagSIZEF& size) { InflateRect(size.cx, size.cy); }
  void InflateRect(const tagRECTF* rect) {
    if (rect) InflateRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  void DeflateRect(Scalar l, Scalar t, Scalar r, Scalar b) { InflateRect(-l, -t, -r, -b); }
  void DeflateRect(Scalar dx, Scalar dy) { InflateRect(-dx, -dy); }
  void DeflateRect(const tagSIZEF& size) { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(const tagRECTF* rect) {
    if (rect) DeflateRect(rect->left, rect->top, rect->right, rect->bottom);
  }

  void OffsetRect(Scalar dx, Scalar dy) {
    left += dx;
    top += dy;
    right += dx;
    bottom += dy;
  }
  void OffsetRect(const tagPOINTF& point) { OffsetRect(point.x, point.y); }
  void OffsetRect(const tagSIZEF& size) { OffsetRect(size.cx, size.cy); }

  KxRectF& operator+=(const tagPOINTF& point) {
    OffsetRect(point.x, point.y);
    return *this;
  }
  KxRectF& operator+=(const tagSIZEF& size) {
    OffsetRect(size.cx, size.cy);
    return *this;
  }
  KxRectF& operator+=(const tagRECTF* rect) {
    InflateRect(rect);
    return *this;
  }
  KxRectF& operator-=(const tagPOINTF& point) {
    OffsetRect(-point.x, -point.y);
    return *this;
  }
  KxRectF& operator-=(const tagSIZEF& size) {
    OffsetRect(-size.cx, -size.cy);
    return *this;
  }
  KxRectF& operator-=(const tagRECTF* rect) {
    DeflateRect(rect);
    return *this;
  }
  KxRectF& operator&=(const tagRECTF& rect) {
    IntersectRect(*this, rect);
    return *this;
  }
  KxRectF& operator|=(const tagRECTF& rect) {
    UnionRect(*this, rect);
    return *this;
  }

  KxRectF operator+(const tagPOINTF& point) const { return KxRectF(*this) += point; }
  KxRectF operator+(const tagSIZEF& size) const { return KxRectF(*this) += size; }
  KxRectF operator+(const tagRECTF* rect) const { return KxRectF(*this) += rect; }
  KxRectF operator-(const tagPOINTF& point) const { return KxRectF(*this) -= point; }
  KxRectF operator-(const tagSIZEF& size) const { return KxRectF(*this) -= size; }
  KxRectF operator-(const tagRECTF* rect) const { return KxRectF(*this) -= rect; }
  // Beats the built-in pointer difference that the pointer conversion would allow.
  KxRectF operator-(tagRECTF* rect) const { return KxRectF(*this) -= rect; }
  KxRectF operator*(int factor) const {
    return KxRectF(left * factor, top * factor, right * factor, bottom * factor);
  }
  // Division multiplies by the reciprocal of the divisor.
  KxRectF operator/(int divisor) const {
    if (divisor == 0) return *this;
    const Scalar f = Scalar(1) / divisor;
    return KxRectF(left * f, top * f, right * f, bottom * f);
  }
  // The intersection, or all zero when it is empty.
  KxRectF operator&(const tagRECTF& rect) const {
    KxRectF result;
    result.IntersectRect(*this, rect);
    return result;
  }
  // The union, or all zero when both are empty.
  KxRectF operator|(const tagRECTF& rect) const {
    KxRectF result;
    result.UnionRect(*this, rect);
    return result;
  }

  // Takes the intersection of a and b and answers true, or answers false and
  // keeps the previous value when left > right or top > bottom.
  bool IntersectRect(const tagRECTF& a, const tagRECTF& b) {
    KxRectF r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
              a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    if (r.left > r.right || r.top > r.bottom) return false;
    *this = r;
    return true;
  }
  bool IntersectRect(const tagRECTF* a, const tagRECTF* b) { return a && b && IntersectRect(*a, *b); }
  bool IntersectRect(const tagRECTF& b) { return IntersectRect(*this, b); }
  bool IntersectRect(const tagRECTF* b) { return b && IntersectRect(*this, *b); }
  // The intersection of a with b moved by (-dx, -dy).
  bool IntersectWithOffset(const tagRECTF& a, const tagRECTF& b, Scalar dx, Scalar dy) {
    return IntersectRect(a, KxRectF(b.left - dx, b.top - dy, b.right - dx, b.bottom - dy));
  }

  // Bounding rectangle of a and b, ignoring an empty one; answers false and keeps
  // the previous value when both are empty.
  bool UnionRect(const tagRECTF& a, const tagRECTF& b);
  bool UnionRect(const tagRECTF* a, const tagRECTF* b) { return a && b && UnionRect(*a, *b); }
  bool UnionRect(const tagRECTF& b) { return UnionRect(*this, b); }
  // Unites with the unit rectangle at the point.
  bool UnionRect(const tagPOINTF* point) {
    return point && UnionRect(*this, KxRectF(point->x, point->y, point->x + 1, point->y + 1));
  }
  // Widens the rectangle to cover the unit square at the point; an empty
  // rectangle is widened like any other.
  void UnionPoint(Scalar x, Scalar y) {
    if (x < left) left = x;
    if (y < top) top = y;
    if (x >= right) right = x + 1;
    if (y >= bottom) bottom = y + 1;
  }
  void UnionPoint(const tagPOINTF& point) { UnionPoint(point.x, point.y); }

  // A normalised rectangle with the two points as corners; coordinates equal
  // within the tolerance give a width or height of one.
  void Pt2Rect(const tagPOINTF& p1, const tagPOINTF& p2);
  // The box of the points with right and bottom the largest coordinates
  // themselves, starting from (kPolygonBoxStart, kPolygonBoxStart, 0, 0).
  void PolygonBox(const tagPOINTF* points, int count);
  // Writes the corners top-left, top-right, bottom-right, bottom-left.
  void SetPoint(tagPOINTF corners[4]) const;
};

inline KxRectF KxPointF::operator+(const tagRECTF& rect) const { return KxRectF(rect) + *this; }
inline KxRectF KxPointF::operator-(const tagRECTF& rect) const { return KxRectF(rect) - *this; }
inline KxRectF KxPointF::operator+(const tagRECTF* rect) const { return KxRectF(rect) + *this; }
inline KxRectF KxPointF::operator-(const tagRECTF* rect) const { return KxRectF(rect) - *this; }
inline KxRectF KxSizeF::operator+(const tagRECTF& rect) const { return KxRectF(rect) + *this; }
inline KxRectF KxSizeF::operator-(const tagRECTF& rect) const { return KxRectF(rect) - *this; }
inline KxRectF KxSizeF::operator+(const tagRECTF* rect) const { return KxRectF(rect) + *this; }
inline KxRectF KxSizeF::operator-(const tagRECTF* rect) const { return KxRectF(rect) - *this; }
