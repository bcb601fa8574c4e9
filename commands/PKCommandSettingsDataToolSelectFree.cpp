/*
 * Describes, copies and stores a selection outline on top of the shared tool settings. Copying and
 * serializing run the base version first, so the shared section precedes the point section in the
 * archive.
 */
#include "PKCommandSettingsDataToolSelectFree.h"

#include "KxArchive.h"
#include "KxString.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

int PKCommandSettingsDataToolSelectFree::GetLineCount() {
  if (mode == kModeClear) return 0;
  return ShowsExpand() ? 3 : 2;
}

void PKCommandSettingsDataToolSelectFree::Describe(KxString& out, int line) {
  out.Empty();
  if (line == 0) DescribeTool(out);
  else if (line == 1) DescribeShrink(out);
  else if (line == 2 && ShowsExpand()) DescribeExpand(out);
}

void PKCommandSettingsDataToolSelectFree::CopyFrom(const PKCommandSettingsDataBase& other) {
  PKCommandSettingsDataToolSelect::CopyFrom(other);
  if (const auto* same = dynamic_cast<const PKCommandSettingsDataToolSelectFree*>(&other)) points = same->points;
}

void PKCommandSettingsDataToolSelectFree::Serialize(KxArchive& ar) {
  PKCommandSettingsDataToolSelect::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) {
    int32_t count = 0;
    ar >> count;
    // Each point takes two doubles; a count the section cannot hold is a
    // damaged record.
    if (count < 0 || static_cast<uint64_t>(count) * 16 > ar.GetRemainingSectionSize())
      kxThrowError(KXERR_FILE_FORMAT);
    // Allocated only after the count has passed the check: three points, for example, need 48
    // bytes left. Reading into a local vector keeps the old points until the whole list is in.
    std::vector<Point> read(static_cast<size_t>(count));
    for (Point& p : read) ar >> p.x >> p.y;
    points.swap(read);
  } else {
    ar << static_cast<int32_t>(points.size());
    for (const Point& p : points) ar << p.x << p.y;
  }
  ar.EndSection();
  // Patched again, because the base call did so before this section existed.
  PatchLength(ar);
}

}  // namespace PKTOOL
