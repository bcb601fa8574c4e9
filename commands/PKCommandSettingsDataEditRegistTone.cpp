/*
 * Holds the name and target folder for registering a tone. The constructor starts from the tone
 * data folder itself, which NeedsDialog refuses, so a new record asks for the dialog until another
 * existing folder is chosen.
 */
#include "PKCommandSettingsDataEditRegistTone.h"

#include "KxArchive.h"
#include "PKAppHost.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

PKCommandSettingsDataEditRegistTone::PKCommandSettingsDataEditRegistTone() {
  LoadCommandString(name, 6030);
  GetDataFolder(folder);
}

void PKCommandSettingsDataEditRegistTone::GetDataFolder(KxFilePath& out) {
  // Emptied first, so a host that supplies no path leaves an empty result and not the caller's old
  // one.
  out.Empty();
  pkGetAppHost()->GetDataFolderPath(&out, kToneDataFolderKind);
}

int PKCommandSettingsDataEditRegistTone::NeedsDialog() {
  if (folder.IsEmpty() || !folder.IsExistence()) return 1;
  KxFilePath data;
  GetDataFolder(data);
  // An empty data folder path skips the comparison, and the existing folder is then accepted.
  return !data.IsEmpty() && data == folder ? 1 : 0;
}

void PKCommandSettingsDataEditRegistTone::Describe(KxString& out, int line) {
  out.Empty();
  KxString format;
  if (line == 0) {
    LoadCommandString(format, 18087);
    out.Format(format.GetStr(), name.GetStr());
  } else if (line == 1) {
    LoadCommandString(format, 18088);
    out.Format(format.GetStr(), folder.GetPathString().GetStr());
  }
}

void PKCommandSettingsDataEditRegistTone::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataEditRegistTone*>(&other);
  if (!o) return;
  name = o->name;
  folder = o->folder;
}

void PKCommandSettingsDataEditRegistTone::Serialize(KxArchive& ar) {
  SerializeRecordSection(*this, ar, [&] {
    // One string serves both directions: saving writes the folder's text from it, while loading
    // overwrites it and then assigns it back to the folder.
    KxString path = folder.GetPathString();
    ArchiveFields(ar, name, path);
    if (ar.IsLoading()) folder = path;
  });
}

}  // namespace PKTOOL
