#include "PKCommandSettingsDataEditDrawEdge.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandDialogHost.h"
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

void PKCommandSettingsDataEditDrawEdge::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataEditDrawEdge*>(&other);
  if (!o) return;
  grey = o->grey;
  method = o->method;
  width = o->width;
  colorIndex = o->colorIndex;
  density = o->density;
}

void PKCommandSettingsDataEditDrawEdge::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading())
    ar >> grey >> method >> width >> colorIndex >> density;
  else
    ar << grey << method << width << colorIndex << density;
  ar.EndSection();
  PatchLength(ar);
}

void PKCommandSettingsDataEditDrawEdge::ToValues(PKFillDialogValues& v) const {
  PKCommandSettingsDataFill::ToValues(v);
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
