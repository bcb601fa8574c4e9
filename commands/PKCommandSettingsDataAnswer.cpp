/*
 * Stores one answer of a question as a step's settings, shows it as a text line once it is set,
 * and copies, loads and saves it.
 */
#include "PKCommandSettingsDataAnswer.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

void PKCommandSettingsDataAnswer::Describe(KxString& out, int) {
  out.Empty();
  // 6 is the Windows IDYES value and picks string 18050; every other set answer, such as 7, picks
  // 18051.
  if (answer != kUnset) LoadCommandString(out, answer == 6 ? 18050 : 18051);
}

void PKCommandSettingsDataAnswer::CopyFrom(const PKCommandSettingsDataBase& other) {
  if (const auto* same = dynamic_cast<const PKCommandSettingsDataAnswer*>(&other)) answer = same->answer;
}

void PKCommandSettingsDataAnswer::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) ar >> answer;
  else ar << answer;
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
