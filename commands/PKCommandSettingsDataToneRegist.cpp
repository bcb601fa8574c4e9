/*
 * Turns a recorded tone into three lines of text, copies it between records and passes it through
 * an archive. The tone holds all the state here, so each method works straight on it.
 */
#include "PKCommandSettingsDataToneRegist.h"

#include "KxArchive.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

void PKCommandSettingsDataToneRegist::Describe(KxString& out, int line) {
  // Emptied first, so a line outside 0 to 2 gives empty text instead of whatever the caller passed
  // in.
  out.Empty();
  KxString format;
  switch (line) {
    case 0: {
      KxString kind;
      LoadCommandString(kind, tone.kind == PKTone::kGradation ? 11021 : 11020);
      LoadCommandString(format, 18172);
      out.Format(format.GetStr(), kind.GetStr());
      break;
    }
    case 1:
      LoadCommandString(format, 18173);
      out.Format(format.GetStr(), tone.linesPerInch);
      break;
    case 2:
      if (tone.kind == PKTone::kDotScreen) {
        LoadCommandString(format, 18174);
        out.Format(format.GetStr(), static_cast<int>(tone.density));
      } else {
        LoadCommandString(format, 18175);
        out.Format(format.GetStr(), tone.gradationLength);
      }
      break;
    default:
      break;
  }
}

void PKCommandSettingsDataToneRegist::CopyFrom(const PKCommandSettingsDataBase& other) {
  // The cast gives null for another record type, and the tone then stays as it is.
  if (const auto* o = dynamic_cast<const PKCommandSettingsDataToneRegist*>(&other)) tone.Assign(o->tone);
}

void PKCommandSettingsDataToneRegist::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  tone.Serialize(ar);
  ar.BeginSection();
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
