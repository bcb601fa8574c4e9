/*
 * Shows, copies and archives the single value of a blur step, its range in mm.
 */
#include "PKCommandSettingsDataFilterGaussBlur.h"

#include "KxString.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

void PKCommandSettingsDataFilterGaussBlur::Describe(KxString& out, int line) {
  if (line != 0) {
    out.Empty();
    return;
  }
  KxString format;
  LoadCommandString(format, 18319);
  out.Format(format.GetStr(), blurRange);
}

void PKCommandSettingsDataFilterGaussBlur::CopyFrom(const PKCommandSettingsDataBase& other) {
  // The cast guards the copy: a record of another type leaves the range unchanged. A second field
  // would have to be added here and in Serialize.
  if (const auto* o = dynamic_cast<const PKCommandSettingsDataFilterGaussBlur*>(&other)) blurRange = o->blurRange;
}

void PKCommandSettingsDataFilterGaussBlur::Serialize(KxArchive& ar) { SerializeRecordFields(*this, ar, blurRange); }

}  // namespace PKTOOL
