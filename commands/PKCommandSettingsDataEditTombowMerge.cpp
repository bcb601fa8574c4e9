#include "PKCommandSettingsDataEditTombowMerge.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

// The line shows the whole gap, the record keeps its half.
void PKCommandSettingsDataEditTombowMerge::Describe(KxString& out, int line) {
  if (line != 0) {
    out.Empty();
    return;
  }
  KxString format;
  LoadCommandString(format, 18089);
  out.Format(format.GetStr(), halfGap * 2.0);
}

void PKCommandSettingsDataEditTombowMerge::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataEditTombowMerge*>(&other);
  if (!o) return;
  halfGap = o->halfGap;
  bleed = o->bleed;
}

void PKCommandSettingsDataEditTombowMerge::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading())
    ar >> halfGap >> bleed;
  else
    ar << halfGap << bleed;
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
