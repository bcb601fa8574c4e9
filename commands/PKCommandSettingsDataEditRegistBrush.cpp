/*
 * Holds the name, target folder and tool flag for registering a brush pattern. A new record starts
 * with a default name and the host's pattern folder, and NeedsDialog tests on disk whether the
 * folder still exists, so its answer can change between two plays of the same step.
 */
#include "PKCommandSettingsDataEditRegistBrush.h"

#include "KxArchive.h"
#include "PKBrushRegistrationHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

PKCommandSettingsDataEditRegistBrush::PKCommandSettingsDataEditRegistBrush() {
  LoadCommandString(name, 5304);
  pkGetBrushRegistrationHost()->GetPatternFolder(folder, 0);
}

int PKCommandSettingsDataEditRegistBrush::NeedsDialog() {
  return folder.IsEmpty() || !folder.IsExistence() ? 1 : 0;
}

void PKCommandSettingsDataEditRegistBrush::Describe(KxString& out, int line) {
  out.Empty();
  KxString format;
  switch (line) {
    case 0:
      LoadCommandString(format, 18087);
      out.Format(format.GetStr(), name.GetStr());
      break;
    case 1:
      LoadCommandString(format, 18088);
      out.Format(format.GetStr(), folder.GetPathString().GetStr());
      break;
    case 2:
      if (makeTool) LoadCommandString(out, 18225);
      break;
    default:
      break;
  }
}

void PKCommandSettingsDataEditRegistBrush::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataEditRegistBrush*>(&other);
  if (!o) return;
  name = o->name;
  folder = o->folder;
  makeTool = o->makeTool;
}

void PKCommandSettingsDataEditRegistBrush::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) {
    KxString path;
    // The folder is stored as text, so loading reads it into a string first and then assigns it to
    // the path.
    ar >> name >> path;
    folder = path;
    // The flag is read only when at least 4 bytes remain in the section; otherwise makeTool keeps
    // the value it had before loading.
    if (ar.GetRemainingSectionSize() >= sizeof(int32_t)) ar >> makeTool;
  } else {
    ar << name << folder.GetPathString() << makeTool;
  }
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
