// A rectangle in the number type T, with the layout of the type's rectangle record.
//
// Left and top are inside, right and bottom are outside: a point is inside when
// left <= x < right and top <= y < bottom, and a rectangle is empty unless
// left < right and top < bottom. An integer intersection is empty when it only
// touches (left >= right); a floating one only when left > right, so touching
// floating rectangles meet in a zero-width or zero-height rectangle. Equality
// follows the type's rule (KxGeometryTraits). Dividing by zero leaves the
// rectangle unchanged.
#pragma once

#include "KxGeometryFwd.h"
#include "KxGeometryRecord.h"
#include "KxGeometryTraits.h"
#include "KxPointT.h"
#include "KxSizeT.h"

template <typename T>
class KxRectT : public KxGeometryRecord<T, typename KxGeometryTraits<T>::Rect, KxRectT<T>> {
  typedef KxGeometryRecord<T, typename KxGeometryTraits<T>::Rect, KxRectT<T>> Base;

 public:
  KX_GEOMETRY_RECORD_MEMBERS(Base);
  using Record::left;
  using Record::top;
  using Record::right;
  using Record::bottom;

  // Start values of PolygonBox's left and top.
  static constexpr T kPolygonBoxStart = Traits::kPolygonBoxStart;

  KxRectT() : Base(Record{0, 0, 0, 0}) {}
  KxRectT(T l, T t, T r, T b) : Base(Record{l, t, r, b}) {}
  // A null pointer gives the all-zero rectangle.
  explicit KxRectT(const Record* rect) : Base(rect ? *rect : Record{0, 0, 0, 0}) {}
  KxRectT(const PointRecord& topLeft, const PointRecord& bottomRight)
      : Base(Record{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}) {}
  KxRectT(const PointRecord& point, const SizeRecord& size)
      : Base(Record{point.x, point.y, point.x + size.cx, point.y + size.cy}) {}

  void SetRect(T l, T t, T r, T b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRect(const PointRecord& topLeft, const PointRecord& bottomRight) {
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  void CopyRect(const Record* rect) {
    if (rect) *this = *rect;
  }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }

  T Width() const { return right - left; }
  T Height() const { return bottom - top; }
  KxSizeT<T> Size() const { return KxSizeT<T>(Width(), Height()); }
  // The corners viewed as points; they alias the rectangle's fields.
  KxPointT<T>& TopLeft() { return *reinterpret_cast<KxPointT<T>*>(&left); }
  KxPointT<T>& BottomRight() { return *reinterpret_cast<KxPointT<T>*>(&right); }
  const KxPointT<T>& TopLeft() const { return *reinterpret_cast<const KxPointT<T>*>(&left); }
  const KxPointT<T>& BottomRight() const { return *reinterpret_cast<const KxPointT<T>*>(&right); }
  // Integer halves truncate toward zero; the floating types multiply by 0.5.
  KxPointT<T> CenterPoint() const {
    if constexpr (kInteger) {
      return KxPointT<T>((left + right) / 2, (top + bottom) / 2);
    } else {
      return KxPointT<T>((left + right) * T(0.5), (top + bottom) * T(0.5));
    }
  }

  void SwapLeftRight() {
    T t = left;
    left = right;
    right = t;
  }
  void NormalizeRect() {
    if (right < left) SwapLeftRight();
    if (bottom < top) {
      T t = top;
      top = bottom;
      bottom = t;
    }
  }

  bool IsRectEmpty() const { return !(left < right && top < bottom); }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool PtInRect(const PointRecord& point) const {
    return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
  }

  bool EqualRect(const Record& rect) const {
    return Traits::Near(left, rect.left) && Traits::Near(top, rect.top) &&
           Traits::Near(right, rect.right) && Traits::Near(bottom, rect.bottom);
  }
  bool EqualRect(const Record* rect) const { return rect && EqualRect(*rect); }
  bool operator==(const Record& rect) const { return EqualRect(rect); }
  bool operator!=(const Record& rect) const { return !EqualRect(rect); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxRectT& rect) const { return *this == static_cast<const Record&>(rect); }
  bool operator!=(const KxRectT& rect) const { return !(*this == rect); }

  void InflateRect(T l, T t, T r, T b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void InflateRect(T dx, T dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(const SizeRecord& size) { InflateRect(size.cx, size.cy); }
  void InflateRect(const Record* rect) {
    if (rect) InflateRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  void DeflateRect(T l, T t, T r, T b) { InflateRect(-l, -t, -r, -b); }
  void DeflateRect(T dx, T dy) { InflateRect(-dx, -dy); }
  void DeflateRect(const SizeRecord& size) { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(const Record* rect) {
    if (rect) DeflateRect(rect->left, rect->top, rect->right, rect->bottom);
  }

  void OffsetRect(T dx, T dy) {
    left += dx;
    top += dy;
    right += dx;
    bottom += dy;
  }
  void OffsetRect(const PointRecord& point) { OffsetRect(point.x, point.y); }
  void OffsetRect(const SizeRecord& size) { OffsetRect(size.cx, size.cy); }

  KxRectT& operator+=(const PointRecord& point) {
    OffsetRect(point.x, point.y);
    return *this;
  }
  KxRectT& operator+=(const SizeRecord& size) {
    OffsetRect(size.cx, size.cy);
    return *this;
  }
  KxRectT& operator+=(const Record* rect) {
    InflateRect(rect);
    return *this;
  }
  KxRectT& operator-=(const PointRecord& point) {
    OffsetRect(-point.x, -point.y);
    return *this;
  }
  KxRectT& operator-=(const SizeRecord& size) {
    OffsetRect(-size.cx, -size.cy);
    return *this;
  }
  KxRectT& operator-=(const Record* rect) {
    DeflateRect(rect);
    return *this;
  }
  KxRectT& operator&=(const Record& rect) {
    IntersectRect(*this, rect);
    return *this;
  }
  KxRectT& operator|=(const Record& rect) {
    UnionRect(*this, rect);
    return *this;
  }

  KxRectT operator+(const PointRecord& point) const { return KxRectT(*this) += point; }
  KxRectT operator+(const SizeRecord& size) const { return KxRectT(*this) += size; }
  KxRectT operator+(const Record* rect) const { return KxRectT(*this) += rect; }
  KxRectT operator-(const PointRecord& point) const { return KxRectT(*this) -= point; }
  KxRectT operator-(const SizeRecord& size) const { return KxRectT(*this) -= size; }
  KxRectT operator-(const Record* rect) const { return KxRectT(*this) -= rect; }
  // Beats the built-in pointer difference that the pointer conversion would allow.
  KxRectT operator-(Record* rect) const { return KxRectT(*this) -= rect; }
  KxRectT operator*(int factor) const {
    return KxRectT(left * factor, top * factor, right * factor, bottom * factor);
  }
  // Integer division truncates toward zero; the floating types multiply by the
  // reciprocal of the divisor.
  KxRectT operator/(int divisor) const {
    if (divisor == 0) return *this;
    if constexpr (kInteger) {
      return KxRectT(left / divisor, top / divisor, right / divisor, bottom / divisor);
    } else {
      const T f = T(1) / divisor;
      return KxRectT(left * f, top * f, right * f, bottom * f);
    }
  }
  // The intersection, or all zero when it is empty.
  KxRectT operator&(const Record& rect) const {
    KxRectT result;
    result.IntersectRect(*this, rect);
    return result;
  }
  // The union, or all zero when both are empty.
  KxRectT operator|(const Record& rect) const {
    KxRectT result;
    result.UnionRect(*this, rect);
    return result;
  }

  // Takes the intersection of a and b and answers true, or answers false and
  // keeps the previous value when the intersection is empty by the type's rule.
  bool IntersectRect(const Record& a, const Record& b) {
    KxRectT r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
              a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    if (Traits::EmptySpan(r.left, r.right) || Traits::EmptySpan(r.top, r.bottom)) return false;
    *this = r;
    return true;
  }
  bool IntersectRect(const Record* a, const Record* b) { return a && b && IntersectRect(*a, *b); }
  bool IntersectRect(const Record& b) { return IntersectRect(*this, b); }
  bool IntersectRect(const Record* b) { return b && IntersectRect(*this, *b); }
  // The intersection of a with b moved by (-dx, -dy).
  bool IntersectWithOffset(const Record& a, const Record& b, T dx, T dy) {
    return IntersectRect(a, KxRectT(b.left - dx, b.top - dy, b.right - dx, b.bottom - dy));
  }

  // Bounding rectangle of a and b, ignoring an empty one; answers false and keeps
  // the previous value when both are empty.
  bool UnionRect(const Record& a, const Record& b);
  bool UnionRect(const Record* a, const Record* b) { return a && b && UnionRect(*a, *b); }
  bool UnionRect(const Record& b) { return UnionRect(*this, b); }
  // Unites with the one-unit rectangle at the point.
  bool UnionRect(const PointRecord* point) {
    return point && UnionRect(*this, KxRectT(point->x, point->y, point->x + 1, point->y + 1));
  }
  // Widens the rectangle to cover the unit square at the point; an empty
  // rectangle is widened like any other, so (0, 0, 0, 0) and (5, 5) give (0, 0, 6, 6).
  void UnionPoint(T x, T y) {
    if (x < left) left = x;
    if (y < top) top = y;
    if (x >= right) right = x + 1;
    if (y >= bottom) bottom = y + 1;
  }
  void UnionPoint(const PointRecord& point) { UnionPoint(point.x, point.y); }

  // A normalised rectangle with the two points as corners; coordinates equal by
  // the type's rule give a width or height of one.
  void Pt2Rect(const PointRecord& p1, const PointRecord& p2);
  // The box of the points with right and bottom the largest coordinates
  // themselves, starting from (kPolygonBoxStart, kPolygonBoxStart, 0, 0).
  void PolygonBox(const PointRecord* points, int count);
  // Writes the corners top-left, top-right, bottom-right, bottom-left.
  void SetPoint(PointRecord corners[4]) const;

  // Integer rectangles only: the destination part that holds the source's
  // proportions, centred.
  static KxRectT CalcDestRect(const Record& source, const Record& destination)
    requires std::is_integral_v<T>;
};

// The out-of-line members are compiled once, in KxRectT.cpp.
extern template class KxRectT<LONG>;
extern template class KxRectT<float>;
extern template class KxRectT<double>;

template <typename T>
KxRectT<T> KxPointT<T>::operator+(const RectRecord& rect) const {
  return KxRectT<T>(rect) + *this;
}
template <typename T>
KxRectT<T> KxPointT<T>::operator-(const RectRecord& rect) const {
  return KxRectT<T>(rect) - *this;
}
template <typename T>
KxRectT<T> KxPointT<T>::operator+(const RectRecord* rect) const {
  return KxRectT<T>(rect) + *this;
}
template <typename T>
KxRectT<T> KxPointT<T>::operator-(const RectRecord* rect) const {
  return KxRectT<T>(rect) - *this;
}
template <typename T>
KxRectT<T> KxSizeT<T>::operator+(const RectRecord& rect) const {
  return KxRectT<T>(rect) + *this;
}
template <typename T>
KxRectT<T> KxSizeT<T>::operator-(const RectRecord& rect) const {
  return KxRectT<T>(rect) - *this;
}
template <typename T>
KxRectT<T> KxSizeT<T>::operator+(const RectRecord* rect) const {
  return KxRectT<T>(rect) + *this;
}
template <typename T>
KxRectT<T> KxSizeT<T>::operator-(const RectRecord* rect) const {
  return KxRectT<T>(rect) - *this;
}
