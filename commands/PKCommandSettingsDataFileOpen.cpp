/*
 * Keeps the path of the file to open; an empty path makes the step ask through its dialog and
 * gives it no text line.
 */
#include "PKCommandSettingsDataFileOpen.h"

#include "KxArchive.h"
#include "KxString.h"

namespace PKTOOL {

int PKCommandSettingsDataFileOpen::NeedsDialog() { return path.IsEmpty(); }

int PKCommandSettingsDataFileOpen::GetLineCount() { return path.IsEmpty() ? 0 : 1; }

void PKCommandSettingsDataFileOpen::Describe(KxString& out, int) { out = path.GetPathString(); }

void PKCommandSettingsDataFileOpen::CopyFrom(const PKCommandSettingsDataBase& other) {
  if (const auto* open = dynamic_cast<const PKCommandSettingsDataFileOpen*>(&other)) path = open->path;
}

void PKCommandSettingsDataFileOpen::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) {
    // The path is archived as plain text, so loading goes through a string and then assigns it to
    // the path.
    KxString text;
    ar >> text;
    path = text;
  } else {
    ar << path.GetPathString();
  }
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
