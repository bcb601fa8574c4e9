#include "PKCommandSettingsDataEditSelectPaint.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandDialogHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

void PKCommandSettingsDataEditSelectPaint::Describe(KxString& out, int line) {
  if (line == 0) {
    DescribeColor(out);
  } else if (line == 1) {
    KxString name;
    LoadCommandString(name, 18082 + (mode >= 0 && mode <= 4 ? mode : 0));
    FormatCommandString(out, 18081, name.GetStr());
  } else {
    out.Empty();
  }
}

void PKCommandSettingsDataEditSelectPaint::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataEditSelectPaint*>(&other);
  if (!o) return;
  grey = o->grey;
  mode = o->mode;
  colorIndex = o->colorIndex;
  density = o->density;
}

void PKCommandSettingsDataEditSelectPaint::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading())
    ar >> grey >> mode >> colorIndex >> density;
  else
    ar << grey << mode << colorIndex << density;
  ar.EndSection();
  PatchLength(ar);
}

void PKCommandSettingsDataEditSelectPaint::ToValues(PKFillDialogValues& v) const {
  PKCommandSettingsDataFill::ToValues(v);
  v.mode = mode;
}

void PKCommandSettingsDataEditSelectPaint::FromValues(const PKFillDialogValues& v) {
  PKCommandSettingsDataFill::FromValues(v);
  mode = v.mode;
}

}  // namespace PKTOOL
