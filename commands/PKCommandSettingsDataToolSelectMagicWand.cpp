/*
 * Describes, copies and stores a magic wand click on top of the shared tool settings. The number
 * of text lines varies with the enabled options, so counting and describing both rely on the same
 * optional-line count and must change together.
 */
#include "PKCommandSettingsDataToolSelectMagicWand.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

int PKCommandSettingsDataToolSelectMagicWand::GetLineCount() {
  if (mode == kModeClear) return 0;
  return 3 + OptionalLines();
}

void PKCommandSettingsDataToolSelectMagicWand::Describe(KxString& out, int line) {
  out.Empty();
  if (line == 0) return DescribeTool(out);
  KxString format;
  if (line == 1) {
    LoadCommandString(format, 18146);
    out.Format(format.GetStr(), seedX, seedY);
    return;
  }
  if (line == 2 + OptionalLines()) {
    LoadCommandString(format, 18149);
    out.Format(format.GetStr(), tolerance);
    return;
  }
  // The optional lines, each once and in this order.
  int index = line - 2;
  if (expandOn && index-- == 0) return DescribeExpand(out);
  if (closeGapOn && index-- == 0) {
    LoadCommandString(format, 18148);
    out.Format(format.GetStr(), closeGap);
    return;
  }
  if (allLayers && index == 0) LoadCommandString(out, 18147);
}

void PKCommandSettingsDataToolSelectMagicWand::CopyFrom(const PKCommandSettingsDataBase& other) {
  PKCommandSettingsDataToolSelect::CopyFrom(other);
  if (const auto* same = dynamic_cast<const PKCommandSettingsDataToolSelectMagicWand*>(&other)) {
    seedX = same->seedX;
    seedY = same->seedY;
    allLayers = same->allLayers;
    closeGapOn = same->closeGapOn;
    closeGap = same->closeGap;
    tolerance = same->tolerance;
  }
}

void PKCommandSettingsDataToolSelectMagicWand::Serialize(KxArchive& ar) {
  PKCommandSettingsDataToolSelect::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) ar >> seedX >> seedY >> allLayers >> closeGapOn >> closeGap >> tolerance;
  else ar << seedX << seedY << allLayers << closeGapOn << closeGap << tolerance;
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
