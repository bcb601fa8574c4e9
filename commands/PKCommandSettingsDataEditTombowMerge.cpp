#include "PKCommandSettingsDataEditTombowMerge.h"

#include <tuple>

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandSettingsFields.h"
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

// The fields in their archive order.
constexpr auto kEditTombowMergeFields = [](auto& r) { return std::tie(r.halfGap, r.bleed); };

void PKCommandSettingsDataEditTombowMerge::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kEditTombowMergeFields);
}

void PKCommandSettingsDataEditTombowMerge::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kEditTombowMergeFields);
}

}  // namespace PKTOOL
