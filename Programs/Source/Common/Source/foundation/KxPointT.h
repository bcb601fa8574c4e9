// A position in the number type T, with the layout of the type's point record.
//
// Points are equal by the type's rule (KxGeometryTraits). Integer points scale
// by an int exactly and by a double truncating toward zero (saturating at the
// LONG range), and divide by an int truncating toward zero; floating points
// divide by multiplying with the reciprocal. Dividing by zero leaves the point
// unchanged.
#pragma once

#include "KxGeometryFwd.h"
#include "KxGeometryRecord.h"
#include "KxGeometryTraits.h"
#include "KxSizeT.h"

template <typename T>
class KxPointT : public KxGeometryRecord<T, typename KxGeometryTraits<T>::Point, KxPointT<T>> {
  typedef KxGeometryRecord<T, typename KxGeometryTraits<T>::Point, KxPointT<T>> Base;

 public:
  KX_GEOMETRY_RECORD_MEMBERS(Base);
  using Record::x;
  using Record::y;

  KxPointT() : Base(Record{0, 0}) {}
  KxPointT(T initX, T initY) : Base(Record{initX, initY}) {}

  void SetPt(T newX, T newY) {
    x = newX;
    y = newY;
  }
  void SetPt(const Record& point) { *this = point; }

  void Offset(T dx, T dy) {
    x += dx;
    y += dy;
  }
  void Offset(const Record& point) { Offset(point.x, point.y); }
  void Offset(const SizeRecord& size) { Offset(size.cx, size.cy); }

  bool operator==(const Record& point) const {
    return Traits::Near(x, point.x) && Traits::Near(y, point.y);
  }
  bool operator!=(const Record& point) const { return !(*this == point); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxPointT& point) const { return *this == static_cast<const Record&>(point); }
  bool operator!=(const KxPointT& point) const { return !(*this == point); }

  KxPointT& operator+=(const Record& point) {
    Offset(point.x, point.y);
    return *this;
  }
  KxPointT& operator+=(const SizeRecord& size) {
    Offset(size.cx, size.cy);
    return *this;
  }
  KxPointT& operator-=(const Record& point) {
    Offset(-point.x, -point.y);
    return *this;
  }
  KxPointT& operator-=(const SizeRecord& size) {
    Offset(-size.cx, -size.cy);
    return *this;
  }

  KxPointT operator+(const Record& point) const { return KxPointT(x + point.x, y + point.y); }
  KxPointT operator+(const SizeRecord& size) const { return KxPointT(x + size.cx, y + size.cy); }
  KxPointT operator-(const Record& point) const { return KxPointT(x - point.x, y - point.y); }
  KxPointT operator-(const SizeRecord& size) const { return KxPointT(x - size.cx, y - size.cy); }
  KxPointT operator-() const { return KxPointT(-x, -y); }

  KxPointT& operator*=(T factor) {
    x *= factor;
    y *= factor;
    return *this;
  }
  // Integer division truncates toward zero; the floating types multiply by the
  // reciprocal of the divisor.
  KxPointT& operator/=(T divisor) {
    if (divisor == 0) return *this;
    if constexpr (kInteger) {
      x /= divisor;
      y /= divisor;
    } else {
      *this *= T(1) / divisor;
    }
    return *this;
  }
  // Integer points only: scaled in double and truncated toward zero.
  KxPointT& operator*=(double factor)
    requires kInteger
  {
    x = TruncToLong(x * factor);
    y = TruncToLong(y * factor);
    return *this;
  }
  KxPointT& operator/=(double divisor)
    requires kInteger
  {
    if (divisor != 0.0) *this *= 1.0 / divisor;
    return *this;
  }
  KxPointT operator*(T factor) const { return KxPointT(*this) *= factor; }
  KxPointT operator/(T divisor) const { return KxPointT(*this) /= divisor; }
  KxPointT operator*(double factor) const
    requires kInteger
  {
    return KxPointT(*this) *= factor;
  }
  KxPointT operator/(double divisor) const
    requires kInteger
  {
    return KxPointT(*this) /= divisor;
  }

  // The rectangle moved by plus or minus this point (defined with KxRectT).
  KxRectT<T> operator+(const RectRecord& rect) const;
  KxRectT<T> operator-(const RectRecord& rect) const;
  KxRectT<T> operator+(const RectRecord* rect) const;
  KxRectT<T> operator-(const RectRecord* rect) const;

  // Truncation toward zero, saturated to the LONG range (NaN gives 0).
  static LONG TruncToLong(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<LONG>(value);
  }
};

template <typename T>
KxPointT<T> KxSizeT<T>::operator+(const PointRecord& point) const {
  return KxPointT<T>(cx + point.x, cy + point.y);
}
template <typename T>
KxPointT<T> KxSizeT<T>::operator-(const PointRecord& point) const {
  return KxPointT<T>(cx - point.x, cy - point.y);
}
