/*
 * Describes, copies and archives the choices for drawing lines along rulers. The mode decides
 * between two fixed lists of text lines, and GetLineCount and Describe must agree on their
 * lengths. The target kind and the mode overlap, so SetTarget writes them together and GetTarget
 * settles any disagreement in favour of the mode.
 */
#include "PKCommandSettingsDataRulerDrawLine.h"

#include "PKAppHost.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"
#include "PKLayerKindTable.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kCurrentLine = 18113, kNewLayerLine = 18114;
constexpr uint32_t kBaseFormat = 18056, kKindFormat = 18100, kNameFormat = 18094, kResolutionFormat = 18095,
                   kWidthFormat = 18097;

}  // namespace

PKCommandSettingsDataRulerDrawLine::PKCommandSettingsDataRulerDrawLine() {
  layerResolution = baseResolution = static_cast<int32_t>(pkGetAppHost()->GetPageResolutionStandard());
  double widthMm = 1.0;
  // Both arguments can be filled in by the call; widthMm enters it as 1.0.
  pkGetCommandDialogHost()->GetRulerLineDefaults(layerName, widthMm);
  lineWidth = KxLength(widthMm, KxLength::kUnitMillimeter, 9600.0);
}

// In mode 1 a targetKind of 0 answers kTargetRaster, and in mode 0 even a kept kTargetVector
// answers kTargetCurrent.
int32_t PKCommandSettingsDataRulerDrawLine::GetTarget() const {
  if (mode == kModeCurrentLayer) return kTargetCurrent;
  return targetKind == kTargetVector ? kTargetVector : kTargetRaster;
}

// Any value other than the raster and vector targets selects the current layer, yet targetKind
// keeps the value as given.
void PKCommandSettingsDataRulerDrawLine::SetTarget(int32_t target) {
  targetKind = target;
  mode = target == kTargetRaster || target == kTargetVector ? kModeNewLayer : kModeCurrentLayer;
}

int PKCommandSettingsDataRulerDrawLine::GetLineCount() { return mode == kModeCurrentLayer ? 2 : 6; }

void PKCommandSettingsDataRulerDrawLine::Describe(KxString& out, int line) {
  out.Empty();
  KxString format;
  auto width = [&] {
    LoadCommandString(format, kWidthFormat);
    out.Format(format.GetStr(), lineWidth.GetAs(KxLength::kUnitMillimeter));
  };
  if (mode == kModeCurrentLayer) {
    if (line == 0) LoadCommandString(out, kCurrentLine);
    if (line == 1) width();
    return;
  }
  switch (line) {
    case 0:
      LoadCommandString(format, kBaseFormat);
      out.Format(format.GetStr(), baseResolution);
      return;
    case 1:
      LoadCommandString(out, kNewLayerLine);
      return;
    case 2: {
      KxString kind;
      // Asks GetTarget instead of reading targetKind, so a record whose kind is 0 is still named
      // as a raster layer.
      GetUiKindName(kind, GetTarget());
      FormatCommandString(out, kKindFormat, kind.GetStr());
      return;
    }
    case 3:
      FormatCommandString(out, kNameFormat, layerName.GetStr());
      return;
    case 4:
      LoadCommandString(format, kResolutionFormat);
      out.Format(format.GetStr(), layerResolution);
      return;
    case 5:
      width();
      return;
    default:
      return;
  }
}

void PKCommandSettingsDataRulerDrawLine::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataRulerDrawLine*>(&other);
  if (!o) return;
  targetKind = o->targetKind;
  mode = o->mode;
  layerResolution = o->layerResolution;
  layerName = o->layerName;
  lineWidth = o->lineWidth;
  baseResolution = o->baseResolution;
}

void PKCommandSettingsDataRulerDrawLine::Serialize(KxArchive& ar) {
  SerializeRecordSection(*this, ar, [&] {
    // The order here is the archive layout. The kind has to stay behind these fields, because a
    // record without it simply ends after baseResolution.
    ArchiveFields(ar, mode, layerResolution, layerName, lineWidth, baseResolution);
    // Records written without the kind take it from the mode.
    ArchiveTrailingField(ar, targetKind, 0);
  });
}

}  // namespace PKTOOL
