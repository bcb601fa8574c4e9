#include "PKAppEffectLines.h"

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKAppFolders.h"
#include "PKAppPreferenceFiles.h"
#include "PKPreferenceReader.h"

namespace PKTOOL {

namespace {
// Settings files in reading order; set lists in loading and saving order.
const int kSettingsKinds[] = {PKAppPreferenceFiles::kEffectConcentration, PKAppPreferenceFiles::kEffectStream,
                              PKAppPreferenceFiles::kEffectVanishingPoint};
const int kSetKinds[] = {PKAppPreferenceFiles::kEffectConcentration, PKAppPreferenceFiles::kEffectStream};
}  // namespace

void PKAppEffectLines::ReadEffectLineSettings(PKEffectLineStore& store) {
  for (int kind : kSettingsKinds) {
    if (!store.KeepsKind(kind)) continue;
    PKPreferenceReader file;
    if (m_files.OpenEffectLineSettingsFile(file, kind, PKAppPreferenceFiles::kModeRead)) {
      store.ReadSettings(kind, file);
    } else {
      store.SetFactorySettings(kind);
    }
  }
}

void PKAppEffectLines::WriteEffectLineSettings(PKEffectLineStore& store) {
  for (int kind : kSettingsKinds) {
    if (!store.KeepsKind(kind)) continue;
    try {
      KxPreferenceFile file;
      if (!m_files.OpenEffectLineSettingsFile(file, kind, PKAppPreferenceFiles::kModeWrite)) continue;
      store.WriteSettings(kind, file);
      file.ClosePreferenceFile();
    } catch (const KxException&) {
      // That file keeps what it held; the others are still written.
    }
  }
}

void PKAppEffectLines::LoadEffectLineSets(PKEffectLineStore& store, bool reset) {
  if (reset) m_folders.ResetFromFactory("Filter");
  for (int kind : kSetKinds) {
    if (!store.KeepsKind(kind)) continue;
    for (int index = 0; index <= 999; ++index) {
      PKPreferenceReader file;
      if (!m_files.OpenEffectLineSetFile(file, kind, index, PKAppPreferenceFiles::kModeRead)) break;
      if (!store.ReadSet(kind, file)) break;
    }
  }
}

void PKAppEffectLines::SaveEffectLineSets(PKEffectLineStore& store) {
  for (int kind : kSetKinds) {
    if (!store.KeepsKind(kind)) continue;
    int index = 0;
    const int count = store.GetSetCount(kind);
    for (; index < count && index <= 999; ++index) {
      KxPreferenceFile file;
      if (!m_files.OpenEffectLineSetFile(file, kind, index, PKAppPreferenceFiles::kModeWrite)) break;
      try {
        store.WriteSet(kind, index, file);
        file.ClosePreferenceFile();
      } catch (const KxException&) {
        break;
      }
    }
    // Files beyond the sets are removed only when every set was written: after a
    // failed write the older files still hold sets that are nowhere else.
    if (index == count) m_files.DeleteEffectLineSetFilesFrom(kind, index);
  }
}

}  // namespace PKTOOL
