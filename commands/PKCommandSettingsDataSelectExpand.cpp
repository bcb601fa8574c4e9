/*
 * Describes, copies and archives the width and corner shape for growing or shrinking a selection,
 * with the reduce flag choosing between two parallel sets of strings.
 */
#include "PKCommandSettingsDataSelectExpand.h"

#include <tuple>

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

PKCommandSettingsDataSelectExpand::PKCommandSettingsDataSelectExpand(int32_t reduceFlag)
    : width(0.1, KxLength::kUnitMillimeter, 600.0), reduce(reduceFlag) {}

void PKCommandSettingsDataSelectExpand::Describe(KxString& out, int line) {
  KxString format;
  if (line == 0) {
    // Millimetres are shown as a real number; in any other unit the fraction is cut off, so 2.7
    // shows as 2. Each case needs its own format string because the argument type differs.
    if (width.GetUnit() == KxLength::kUnitMillimeter) {
      LoadCommandString(format, reduce ? 18062 : 18057);
      out.Format(format.GetStr(), width.GetData());
    } else {
      LoadCommandString(format, reduce ? 18361 : 18360);
      out.Format(format.GetStr(), static_cast<int>(width.GetData()));
    }
    return;
  }
  if (line == 1) {
    KxString shapeName;
    // A shape other than 1 and 2 is described by the string for 0.
    LoadCommandString(shapeName, shape == 1 ? 18060 : shape == 2 ? 18061 : 18059);
    FormatCommandString(out, reduce ? 18063 : 18058, shapeName.GetStr());
    return;
  }
  out.Empty();
}

// The fields in their archive order.
constexpr auto kSelectExpandFields = [](auto& r) { return std::tie(r.width, r.shape, r.reduce); };

// The list includes reduce, so the flag given to the constructor is replaced along with the width
// and shape.
void PKCommandSettingsDataSelectExpand::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kSelectExpandFields);
}

void PKCommandSettingsDataSelectExpand::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kSelectExpandFields);
}

}  // namespace PKTOOL
