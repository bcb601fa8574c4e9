#include "PKCommandSettingsDataEditSelectPaint.h"

#include <cstring>

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

uint32_t pkFillColorWord(int32_t colorIndex) {
  switch (colorIndex) {
    case 0: return 0xFF000000u;
    case 1: return 0xFFFFFFFFu;
    default: return 0;
  }
}

uint32_t pkFillDensityWord(int32_t density) { return static_cast<uint32_t>(static_cast<int>(density * 2.55)) << 24; }

void pkDescribeFillColor(KxString& out, int32_t grey, int32_t colorIndex, int32_t density) {
  if (grey) {
    KxString format;
    LoadCommandString(format, 18080);
    // The text ends in a bare percent sign, which is literal here.
    const char* text = format.GetStr();
    const size_t length = text ? std::strlen(text) : 0;
    if (length > 0 && text[length - 1] == '%' && (length < 2 || text[length - 2] != '%')) format += "%";
    out.Format(format.GetStr(), static_cast<int>(density));
    return;
  }
  KxString name;
  LoadCommandString(name, colorIndex == 0 ? 18067 : colorIndex == 1 ? 18068 : 18069);
  FormatCommandString(out, 18079, name.GetStr());
}

void PKCommandSettingsDataEditSelectPaint::Describe(KxString& out, int line) {
  if (line == 0) {
    pkDescribeFillColor(out, grey, colorIndex, density);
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

}  // namespace PKTOOL
