// A numeric edit of a preferences page tied to one value of the preference
// record: its range, fallback and unit, and the record's member it shows
// and stores (a real or an integer).
#pragma once

#include <cstdint>

#include "KxWEdit.h"

namespace PKTOOL {

class PKAppPreferences;

struct PKPrefNumberField {
  int id;
  double minimum, maximum, fallback;
  const char* unit;             // null: none
  unsigned unitStringId;        // instead of unit when not 0
  double PKAppPreferences::*real;
  int32_t PKAppPreferences::*integer;

  // Range, fallback and unit into the edit ("%.1f" for reals).
  void Format(KxWEdit& edit) const;
  void Show(KxWEdit& edit, const PKAppPreferences& record) const;
  // The edit's value, out of range or unreadable ones corrected, into the record.
  void Store(KxWEdit& edit, PKAppPreferences& record) const;
};

}  // namespace PKTOOL
