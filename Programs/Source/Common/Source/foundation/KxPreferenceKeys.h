// Tables of preference keys bound to the number fields of one record: a row
// names a key and its field once, the table lists them in the order the file
// stores them, and one loop reads and one writes the whole table, so reading
// and writing cannot drift apart.
#pragma once

#include <cstddef>
#include <type_traits>

#include "KxPreferenceFile.h"

template <class Record, class T>
struct KxPreferenceKey {
  static_assert(std::is_arithmetic_v<T>, "a preference key holds a number");
  const char* key;
  T Record::*field;
};

// Each key present sets its field; a missing key (or one of another size)
// leaves the field as it was. Whole numbers are read as int.
template <class Record, class T, size_t N>
void KxReadPreferenceKeys(KxPreferenceFile& file, Record& record, const KxPreferenceKey<Record, T> (&keys)[N]) {
  for (const KxPreferenceKey<Record, T>& k : keys) {
    std::conditional_t<std::is_floating_point_v<T>, double, int> value = 0;
    if (file.GetPreferenceFile(k.key, value)) record.*k.field = static_cast<T>(value);
  }
}

// Whole numbers as int; floating-point ones in doubleFormat (the file's own
// format when null).
template <class Record, class T, size_t N>
void KxWritePreferenceKeys(KxPreferenceFile& file, const Record& record, const KxPreferenceKey<Record, T> (&keys)[N],
                           const char* doubleFormat = nullptr) {
  for (const KxPreferenceKey<Record, T>& k : keys) {
    if constexpr (std::is_floating_point_v<T>)
      file.SetPreferenceFile(k.key, double(record.*k.field), doubleFormat);
    else
      file.SetPreferenceFile(k.key, int(record.*k.field));
  }
}
