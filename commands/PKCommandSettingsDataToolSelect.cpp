/*
 * Carries the settings shared by the selection tool records and builds the text lines they have in
 * common. Subclasses run the copy and serialize methods here first and then handle their own
 * fields; their line methods choose which describe helper to call.
 */
#include "PKCommandSettingsDataToolSelect.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

void PKCommandSettingsDataToolSelect::CopyFrom(const PKCommandSettingsDataBase& other) {
  if (const auto* same = dynamic_cast<const PKCommandSettingsDataToolSelect*>(&other)) {
    mode = same->mode;
    shape = same->shape;
    shrinkMode = same->shrinkMode;
    expandOn = same->expandOn;
    expandWidth = same->expandWidth;
  }
}

void PKCommandSettingsDataToolSelect::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) ar >> mode >> shape >> shrinkMode >> expandOn >> expandWidth;
  else ar << mode << shape << shrinkMode << expandOn << expandWidth;
  ar.EndSection();
  PatchLength(ar);
}

uint32_t PKCommandSettingsDataToolSelect::GetModeTextId() const {
  switch (mode) {
    case kModeNew: return 18142;
    case kModeAdd: return 18143;
    case kModeClear: return 18145;
    default: return 18144;  // subtract and intersect
  }
}

void PKCommandSettingsDataToolSelect::DescribeTool(KxString& out) const {
  // The magic wand is named by its own text, not the lasso's.
  static constexpr uint32_t kToolNames[] = {18136, 18137, 18138, 18139, 18150};
  KxString tool;
  // The shape may come straight from an archive, so this bound must match the five table entries.
  // Outside 0 to 4 the name stays empty and the line is still formatted; shape 4 gives 18150.
  if (shape >= 0 && shape <= kShapeMagicWand) LoadCommandString(tool, kToolNames[shape]);
  FormatCommandString(out, 18131, tool.GetStr());
}

void PKCommandSettingsDataToolSelect::DescribeShrink(KxString& out) const {
  KxString name;
  // Mode 2 loads 18153; a value outside 0 to 3 leaves the name empty.
  if (shrinkMode >= 0 && shrinkMode <= 3) LoadCommandString(name, 18151 + static_cast<uint32_t>(shrinkMode));
  FormatCommandString(out, 18140, name.GetStr());
}

void PKCommandSettingsDataToolSelect::DescribeExpand(KxString& out) const {
  KxString format;
  LoadCommandString(format, 18141);
  out.Format(format.GetStr(), expandWidth);
}

}  // namespace PKTOOL
