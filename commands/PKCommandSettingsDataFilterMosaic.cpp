/*
 * Shows, copies and archives the cell size of a mosaic step, its single value.
 */
#include "PKCommandSettingsDataFilterMosaic.h"

#include "KxString.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

void PKCommandSettingsDataFilterMosaic::Describe(KxString& out, int line) {
  out.Empty();
  // Lines other than 0 stay empty.
  if (line != 0) return;
  KxString format;
  LoadCommandString(format, 18318);
  out.Format(format.GetStr(), blockSize);
}

void PKCommandSettingsDataFilterMosaic::CopyFrom(const PKCommandSettingsDataBase& other) {
  // The size is taken only from another mosaic record; any other type changes nothing.
  if (const auto* o = dynamic_cast<const PKCommandSettingsDataFilterMosaic*>(&other)) blockSize = o->blockSize;
}

void PKCommandSettingsDataFilterMosaic::Serialize(KxArchive& ar) { SerializeRecordFields(*this, ar, blockSize); }

}  // namespace PKTOOL
