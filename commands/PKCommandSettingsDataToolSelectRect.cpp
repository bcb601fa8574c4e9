/*
 * Describes, copies and stores a selection rectangle on top of the shared tool settings, and
 * decides from its corners whether the step still needs its dialog.
 */
#include "PKCommandSettingsDataToolSelectRect.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

int PKCommandSettingsDataToolSelectRect::NeedsDialog() {
  // A clearing step uses no rectangle, so its corners are not looked at.
  if (mode == kModeClear) return 0;
  return (left == right && top == bottom) || left > right || top > bottom;
}

int PKCommandSettingsDataToolSelectRect::GetLineCount() {
  if (mode == kModeClear) return 0;
  return ShowsExpand() ? 7 : 6;
}

void PKCommandSettingsDataToolSelectRect::Describe(KxString& out, int line) {
  out.Empty();
  if (line == 0) return DescribeTool(out);
  if (line >= 1 && line <= 4) {
    const double values[] = {left, top, right, bottom};
    KxString format;
    LoadCommandString(format, 18131 + static_cast<uint32_t>(line));
    out.Format(format.GetStr(), values[line - 1]);
    return;
  }
  if (line == 5) return DescribeShrink(out);
  // The growth line comes last, so hiding it does not shift the others.
  if (line == 6 && ShowsExpand()) DescribeExpand(out);
}

void PKCommandSettingsDataToolSelectRect::CopyFrom(const PKCommandSettingsDataBase& other) {
  PKCommandSettingsDataToolSelect::CopyFrom(other);
  if (const auto* same = dynamic_cast<const PKCommandSettingsDataToolSelectRect*>(&other)) {
    left = same->left;
    top = same->top;
    right = same->right;
    bottom = same->bottom;
  }
}

void PKCommandSettingsDataToolSelectRect::Serialize(KxArchive& ar) {
  PKCommandSettingsDataToolSelect::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) ar >> left >> top >> right >> bottom;
  else ar << left << top << right << bottom;
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
