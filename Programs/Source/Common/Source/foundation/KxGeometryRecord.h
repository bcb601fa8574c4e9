// What the point, size and rectangle classes (Self) share over their plain
// record: the family's record types and rules for T, construction from the
// record, assignment from it, and the conversions to the record's address, so
// a class stands wherever a pointer to the record is expected. The base holds
// no data: each class keeps its record's layout.
#pragma once

#include <type_traits>

#include "KxGeometryTraits.h"

template <typename T, typename RecordT, typename Self>
class KxGeometryRecord : public RecordT {
 public:
  typedef T Scalar;
  typedef KxGeometryTraits<T> Traits;
  typedef RecordT Record;
  typedef typename Traits::Point PointRecord;
  typedef typename Traits::Size SizeRecord;
  typedef typename Traits::Rect RectRecord;
  static constexpr bool kInteger = std::is_integral_v<T>;

  KxGeometryRecord(const Record& record) : Record(record) {}

  Self& operator=(const Record& record) {
    static_cast<Record&>(*this) = record;
    return static_cast<Self&>(*this);
  }

  operator Record*() { return this; }
  operator const Record*() const { return this; }
};

// In a class over KxGeometryRecord: its types, rules, record constructor and
// record assignment (a base that depends on T is not searched for names).
#define KX_GEOMETRY_RECORD_MEMBERS(Base) \
  using typename Base::Traits;           \
  using typename Base::Record;           \
  using typename Base::PointRecord;      \
  using typename Base::SizeRecord;       \
  using typename Base::RectRecord;       \
  using Base::kInteger;                  \
  using Base::Base;                      \
  using Base::operator=
