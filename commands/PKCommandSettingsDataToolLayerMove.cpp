/*
 * Shows, copies and stores one recorded layer move. The mode and the two coordinates travel
 * together, because the mode decides how the coordinates are worded.
 */
#include "PKCommandSettingsDataToolLayerMove.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

void PKCommandSettingsDataToolLayerMove::Describe(KxString& out, int) {
  KxString format;
  LoadCommandString(format, mode == kByAmount ? 18166 : 18165);
  out.Format(format.GetStr(), x, y);
}

void PKCommandSettingsDataToolLayerMove::CopyFrom(const PKCommandSettingsDataBase& other) {
  if (const auto* same = dynamic_cast<const PKCommandSettingsDataToolLayerMove*>(&other)) {
    mode = same->mode;
    x = same->x;
    y = same->y;
  }
}

void PKCommandSettingsDataToolLayerMove::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  // Both branches must list the fields in the same order, since the values are stored without
  // names.
  if (ar.IsLoading()) ar >> mode >> x >> y;
  else ar << mode << x << y;
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
