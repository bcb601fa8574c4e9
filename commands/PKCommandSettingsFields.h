// Reading and writing a recorded step's settings from one list of fields:
// the same call loads them when the archive loads and stores them when it
// stores, in the order given, so the two directions cannot drift apart.
#pragma once

#include <tuple>
#include <type_traits>

#include "KxArchive.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

template <typename... T>
void ArchiveFields(KxArchive& ar, T&... fields) {
  if (ar.IsLoading()) (ar >> ... >> fields);
  else (ar << ... << fields);
}

// A number added at the end of a section after records were first written:
// an older record's section ends before it, and it takes fallback.
template <typename T>
void ArchiveTrailingField(KxArchive& ar, T& field, T fallback) {
  static_assert(std::is_arithmetic_v<T>, "the room left is measured in the number's own size");
  if (!ar.IsLoading() || ar.GetRemainingSectionSize() >= sizeof(T)) ArchiveFields(ar, field);
  else field = fallback;
}

// A record made straight from the base: its header, then body() as one
// section, then the header's length word.
template <typename Body>
void SerializeRecordSection(PKCommandSettingsDataBase& record, KxArchive& ar, Body body) {
  record.PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  body();
  ar.EndSection();
  record.PatchLength(ar);
}

// The same when the section holds nothing but the fields.
template <typename... T>
void SerializeRecordFields(PKCommandSettingsDataBase& record, KxArchive& ar, T&... fields) {
  SerializeRecordSection(record, ar, [&] { ArchiveFields(ar, fields...); });
}

// A record that names its fields once: `fields(record)` ties them in archive
// order. The copy takes them from another record of the same class (nothing
// from one of another class); the section holds nothing but them.
template <typename Record, typename Fields>
void CopyRecordFields(Record& record, const PKCommandSettingsDataBase& other, Fields fields) {
  if (const auto* source = dynamic_cast<const Record*>(&other)) fields(record) = fields(*source);
}

template <typename Record, typename Fields>
void SerializeRecordFieldList(Record& record, KxArchive& ar, Fields fields) {
  std::apply([&](auto&... field) { SerializeRecordFields(record, ar, field...); }, fields(record));
}

}  // namespace PKTOOL
