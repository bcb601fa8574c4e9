// What the point, size and rectangle classes share over their plain record:
// the family's record types for T, construction from the record, assignment
// from it, and the conversions to the record's address, so a class stands
// wherever a pointer to the record is expected. The base holds no data: each
// class keeps its record's layout.
#pragma once

#include "KxGeometryTraits.h"

template <typename T, typename RecordT>
class KxGeometryRecord : public RecordT {
 public:
  typedef T Scalar;
  typedef RecordT Record;
  typedef typename KxGeometryTraits<T>::Point PointRecord;
  typedef typename KxGeometryTraits<T>::Size SizeRecord;
  typedef typename KxGeometryTraits<T>::Rect RectRecord;

  KxGeometryRecord(const Record& record) : Record(record) {}

  operator Record*() { return this; }
  operator const Record*() const { return this; }

 protected:
  void AssignRecord(const Record& record) { static_cast<Record&>(*this) = record; }
};
