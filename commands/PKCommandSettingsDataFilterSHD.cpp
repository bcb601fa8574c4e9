/*
 * Keeps the resolutions, binarisation kind and threshold of an SHD step, with start values taken
 * from the application host. The threshold is archived for each kind but shown for kind 0 alone.
 */
#include "PKCommandSettingsDataFilterSHD.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKAppHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {

void FormatLine(KxString& out, uint32_t id, int value) {
  KxString format;
  LoadCommandString(format, id);
  out.Format(format.GetStr(), value);
}

}  // namespace

PKCommandSettingsDataFilterSHD::PKCommandSettingsDataFilterSHD() {
  const int standard = static_cast<int>(pkGetAppHost()->GetPageResolutionStandard());
  // Both resolutions start equal; a standard of 0 or less is replaced by 600.
  baseResolution = outputResolution = standard > 0 ? standard : 600;
}

void PKCommandSettingsDataFilterSHD::Describe(KxString& out, int line) {
  out.Empty();
  switch (line) {
    case 0: FormatLine(out, 18056, baseResolution); break;
    case 1: FormatLine(out, 18095, outputResolution); break;
    case 2: {
      KxString name;
      // A kind other than 1 or 2 is named as the threshold kind.
      LoadCommandString(name, kind == 1 ? 18109 : kind == 2 ? 7530 : 18108);
      FormatCommandString(out, 18308, name.GetStr());
      break;
    }
    case 3:
      // This matches GetLineCount, which counts a fourth line for kind 0 only.
      if (kind == 0) FormatLine(out, 18111, threshold);
      break;
    default: break;
  }
}

void PKCommandSettingsDataFilterSHD::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataFilterSHD*>(&other);
  if (!o) return;
  baseResolution = o->baseResolution;
  outputResolution = o->outputResolution;
  kind = o->kind;
  threshold = o->threshold;
}

void PKCommandSettingsDataFilterSHD::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  // The order of this list is the archive layout, for loading and storing alike.
  for (int32_t* field : {&baseResolution, &outputResolution, &kind, &threshold}) {
    if (ar.IsLoading()) ar >> *field;
    else ar << *field;
  }
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
