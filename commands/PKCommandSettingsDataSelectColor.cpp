/*
 * Describes, copies and archives the choices of select by colour, and exchanges them with the fill
 * dialog's values. The grey flag decides which fields count: density and tolerance when set,
 * colorIndex when clear.
 */
#include "PKCommandSettingsDataSelectColor.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandDialogHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

void PKCommandSettingsDataSelectColor::Describe(KxString& out, int line) {
  KxString format;
  if (line == 0) {
    KxString modeName;
    // The four mode names have consecutive ids, so mode 2 loads 18128. A mode outside 0 to 3 is
    // shown as mode 0, since FromValues stores the dialog's mode unchecked.
    LoadCommandString(modeName, 18126 + static_cast<uint32_t>(mode >= 0 && mode <= 3 ? mode : 0));
    FormatCommandString(out, 18130, modeName.GetStr());
  } else if (line == 1 && !grey) {
    KxString name;
    // An index other than 0 and 1 takes the third name.
    LoadCommandString(name, colorIndex == 0 ? 18067 : colorIndex == 1 ? 18068 : 18069);
    FormatCommandString(out, 18064, name.GetStr());
  } else if ((line == 1 || line == 2) && grey) {
    LoadCommandString(format, line == 1 ? 18065 : 18066);
    out.Format(format.GetStr(), static_cast<int>(line == 1 ? density : tolerance));
  } else {
    out.Empty();
  }
}

void PKCommandSettingsDataSelectColor::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataSelectColor*>(&other);
  if (!o) return;
  grey = o->grey;
  mode = o->mode;
  colorIndex = o->colorIndex;
  density = o->density;
  tolerance = o->tolerance;
}

void PKCommandSettingsDataSelectColor::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) {
    ar >> grey >> mode >> colorIndex >> density >> tolerance;
    if (mode < 0 || mode > 3) mode = 0;
  } else {
    ar << grey << mode << colorIndex << density << tolerance;
  }
  ar.EndSection();
  PatchLength(ar);
}

void PKCommandSettingsDataSelectColor::ToValues(PKFillDialogValues& v) const {
  v.grey = grey;
  v.mode = mode;
  v.colorIndex = colorIndex;
  v.density = density;
  v.tolerance = tolerance;
}

// Fields that the grey flag makes irrelevant go back to their declared defaults: with grey off, a
// dialog density of 40 is recorded as 100.
void PKCommandSettingsDataSelectColor::FromValues(const PKFillDialogValues& v) {
  grey = v.grey ? 1 : 0;
  mode = v.mode;
  colorIndex = v.grey ? 0 : v.colorIndex;
  density = v.grey ? v.density : 100;
  tolerance = v.grey ? v.tolerance : 10;
}

}  // namespace PKTOOL
