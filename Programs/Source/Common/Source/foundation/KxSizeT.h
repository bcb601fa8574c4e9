// An extent (cx wide, cy high) in the number type T, with the layout of the
// type's size record. Sizes are equal by the type's rule (KxGeometryTraits):
// exactly for integers, within a tolerance for the floating types.
#pragma once

#include "KxGeometryFwd.h"
#include "KxGeometryRecord.h"
#include "KxGeometryTraits.h"

template <typename T>
class KxSizeT : public KxGeometryRecord<T, typename KxGeometryTraits<T>::Size, KxSizeT<T>> {
  typedef KxGeometryRecord<T, typename KxGeometryTraits<T>::Size, KxSizeT<T>> Base;

 public:
  KX_GEOMETRY_RECORD_MEMBERS(Base);
  using Record::cx;
  using Record::cy;

  KxSizeT() : Base(Record{0, 0}) {}
  KxSizeT(T initCx, T initCy) : Base(Record{initCx, initCy}) {}

  bool operator==(const Record& size) const { return Traits::Near(cx, size.cx) && Traits::Near(cy, size.cy); }
  bool operator!=(const Record& size) const { return !(*this == size); }
  // The same-type forms keep C++20's reversed candidates from being ambiguous.
  bool operator==(const KxSizeT& size) const { return *this == static_cast<const Record&>(size); }
  bool operator!=(const KxSizeT& size) const { return !(*this == size); }

  KxSizeT& operator+=(const Record& size) {
    cx += size.cx;
    cy += size.cy;
    return *this;
  }
  KxSizeT& operator-=(const Record& size) {
    cx -= size.cx;
    cy -= size.cy;
    return *this;
  }

  KxSizeT operator+(const Record& size) const { return KxSizeT(cx + size.cx, cy + size.cy); }
  KxSizeT operator-(const Record& size) const { return KxSizeT(cx - size.cx, cy - size.cy); }
  KxSizeT operator-() const { return KxSizeT(-cx, -cy); }

  // A point moved by this size (defined with KxPointT).
  KxPointT<T> operator+(const PointRecord& point) const;
  KxPointT<T> operator-(const PointRecord& point) const;

  // The rectangle moved by plus or minus this size (defined with KxRectT).
  KxRectT<T> operator+(const RectRecord& rect) const;
  KxRectT<T> operator-(const RectRecord& rect) const;
  KxRectT<T> operator+(const RectRecord* rect) const;
  KxRectT<T> operator-(const RectRecord* rect) const;
};
