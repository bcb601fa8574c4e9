/*
 * Describes, copies and archives the dust filter's speck size and two colour codes. Copying and
 * archiving share one field list, so the order of the list is the order in the archive.
 */
#include "PKCommandSettingsDataFilterDust.h"

#include <tuple>

#include "KxArchive.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {

// The name of a 2-bit colour code: "黑", "白", else "透明".
KxString ColourName(uint8_t code) {
  // Any code other than the black and white ones, including an undefined one, is named
  // transparent.
  KxString name;
  LoadCommandString(name, code == KxVOffscreen::cbBlack2Bit   ? 18067
                          : code == KxVOffscreen::cbWhite2Bit ? 18068
                                                              : 18069);
  return name;
}

}  // namespace

void PKCommandSettingsDataFilterDust::Describe(KxString& out, int line) {
  KxString format;
  if (line == 0) {
    LoadCommandString(format, 18315);
    out.Format(format.GetStr(), size);
  } else if (line == 1 || line == 2) {
    LoadCommandString(format, line == 1 ? 18316 : 18202);
    out.Format(format.GetStr(), ColourName(line == 1 ? dustColour : drawColour).GetStr());
  } else {
    out.Empty();
  }
}

// The fields in their archive order.
constexpr auto kFilterDustFields = [](auto& r) { return std::tie(r.size, r.dustColour, r.drawColour); };

void PKCommandSettingsDataFilterDust::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kFilterDustFields);
}

void PKCommandSettingsDataFilterDust::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kFilterDustFields);
}

}  // namespace PKTOOL
