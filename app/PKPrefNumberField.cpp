/*
 * Carries a number between an edit and a member of the preference record; a set real pointer
 * selects the double path in all three methods, otherwise the integer member is used.
 */
#include "PKPrefNumberField.h"

#include "PKApp.h"
#include "PKAppPreferences.h"

namespace PKTOOL {

void PKPrefNumberField::Format(KxWEdit& edit) const {
  edit.SetRealFormat(real ? 1.0 : 0.0, maximum, minimum, fallback, 0, real ? "%.1f" : "%d");
  if (unitStringId) edit.SetUnitTextFromResource(unitStringId, pkAppModule());
  else if (unit) edit.SetUnitText(unit);
}

void PKPrefNumberField::Show(KxWEdit& edit, const PKAppPreferences& record) const {
  if (real) edit.SetReal(record.*real, "%.1f");
  else edit.SetInt(record.*integer);
}

void PKPrefNumberField::Store(KxWEdit& edit, PKAppPreferences& record) const {
  if (real) {
    double value = fallback;
    edit.GetReal(&value, 1);
    record.*real = value;
  } else {
    // The cast drops a fraction, so 2.7 becomes 2.
    int value = (int)fallback;
    edit.GetInt(&value, 1);
    record.*integer = value;
  }
}

}  // namespace PKTOOL
