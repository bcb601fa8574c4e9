/*
 * Describes, copies, archives and edits a fill selection step, adding the mode to the colour
 * settings of the fill base class. One field list drives both CopyFrom and Serialize, so a change
 * to it alters the archive layout too.
 */
#include "PKCommandSettingsDataEditSelectPaint.h"

#include <tuple>

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

void PKCommandSettingsDataEditSelectPaint::Describe(KxString& out, int line) {
  if (line == 0) {
    DescribeColor(out);
  } else if (line == 1) {
    KxString name;
    // The mode names have consecutive ids from 18082, so mode 3 loads 18085; a mode outside 0-4
    // shows the name of mode 0.
    LoadCommandString(name, 18082 + (mode >= 0 && mode <= 4 ? mode : 0));
    FormatCommandString(out, 18081, name.GetStr());
  } else {
    out.Empty();
  }
}

// The fields in their archive order.
constexpr auto kEditSelectPaintFields = [](auto& r) { return std::tie(r.grey, r.mode, r.colorIndex, r.density); };

void PKCommandSettingsDataEditSelectPaint::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kEditSelectPaintFields);
}

void PKCommandSettingsDataEditSelectPaint::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kEditSelectPaintFields);
}

void PKCommandSettingsDataEditSelectPaint::ToValues(PKFillDialogValues& v) const {
  // EditInDialog calls this override, which is how the mode reaches the dialog.
  PKCommandSettingsDataFill::ToValues(v);
  v.mode = mode;
}

void PKCommandSettingsDataEditSelectPaint::FromValues(const PKFillDialogValues& v) {
  PKCommandSettingsDataFill::FromValues(v);
  mode = v.mode;
}

}  // namespace PKTOOL
