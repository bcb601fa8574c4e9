/*
 * Adds border method and width to the colour settings of the fill record, with defaults from the
 * dialog host. One field list serves both copying and archiving, while ToValues and FromValues
 * exchange the settings with the fill dialog, calling the fill class first.
 */
#include "PKCommandSettingsDataEditDrawEdge.h"

#include <tuple>

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

PKCommandSettingsDataEditDrawEdge::PKCommandSettingsDataEditDrawEdge() {
  pkGetCommandDialogHost()->GetBorderDefaults(method, width);
}

void PKCommandSettingsDataEditDrawEdge::Describe(KxString& out, int line) {
  if (line == 0) {
    DescribeColor(out);
  } else if (line == 1) {
    KxString name;
    // A method other than 1 or 2 is described like method 0, with string 18178.
    LoadCommandString(name, method == 1 ? 18179 : method == 2 ? 18180 : 18178);
    FormatCommandString(out, 18177, name.GetStr());
  } else if (line == 2) {
    KxString format;
    LoadCommandString(format, 18176);
    out.Format(format.GetStr(), width);
  } else {
    out.Empty();
  }
}

// The fields in their archive order.
constexpr auto kEditDrawEdgeFields = [](auto& r) {
  // The order here is the stored order, so moving an entry makes existing records load wrongly.
  return std::tie(r.grey, r.method, r.width, r.colorIndex, r.density);
};

void PKCommandSettingsDataEditDrawEdge::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kEditDrawEdgeFields);
}

void PKCommandSettingsDataEditDrawEdge::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kEditDrawEdgeFields);
}

void PKCommandSettingsDataEditDrawEdge::ToValues(PKFillDialogValues& v) const {
  PKCommandSettingsDataFill::ToValues(v);
  // Sets the border flag in the dialog values, which marks them as a border's and not a plain
  // fill's.
  v.border = 1;
  v.method = method;
  v.width = width;
}

void PKCommandSettingsDataEditDrawEdge::FromValues(const PKFillDialogValues& v) {
  PKCommandSettingsDataFill::FromValues(v);
  method = v.method;
  width = v.width;
}

}  // namespace PKTOOL
