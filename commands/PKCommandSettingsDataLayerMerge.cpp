#include "PKCommandSettingsDataLayerMerge.h"

#include "KxArchive.h"
#include "PKAppHost.h"
#include "PKCommandStrings.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"

namespace PKTOOL {

PKCommandSettingsDataLayerMerge::PKCommandSettingsDataLayerMerge() {
  bitDepth = 1;
  PKAppHost* app = pkGetAppHost();
  resolution = static_cast<int32_t>(app->GetPageResolutionDraft());
  baseResolution = static_cast<int32_t>(app->GetPageResolutionStandard());
  PKLayerProperties defaults;
  app->CopyLayerKindSettings(defaults, kUiKindRaster);
  name = defaults.name;
}

int PKCommandSettingsDataLayerMerge::GetLineCount() {
  if (mode == kModeRuler) return keepSource ? 3 : 2;
  return CountLines(18094, 0);
}

void PKCommandSettingsDataLayerMerge::Describe(KxString& out, int line) {
  if (mode != kModeRuler) return DescribeLine(out, line, 18094, 0);
  // A ruler result: its name and kind.
  out.Empty();
  KxString value;
  if (line == 0) {
    FormatCommandString(out, 18094, name.GetStr());
  } else if (line == 1) {
    GetUiKindName(value, static_cast<int>(kind));
    FormatCommandString(out, 18100, value.GetStr());
  } else if (line == 2 && keepSource) {
    LoadCommandString(out, 18125);
  }
}

void PKCommandSettingsDataLayerMerge::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataLayerMerge*>(&other);
  if (!o) return;
  mode = o->mode;
  static_cast<PKDrawingResultValues&>(*this) = *o;
}

void PKCommandSettingsDataLayerMerge::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) {
    ar >> mode >> bitDepth >> resolution >> baseResolution >> kind >> typeCode >> name >> sketch >> keepSource >>
        threshold >> method >> maxLineWidth >> samplingLevel >> white;
  } else {
    ar << mode << bitDepth << resolution << baseResolution << kind << typeCode << name << sketch << keepSource
       << threshold << method << maxLineWidth << samplingLevel << white;
  }
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
