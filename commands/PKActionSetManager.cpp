/*
 * Sets the shared settings manager up for action set files: the constructors fill the inherited
 * folder, digits, extension and factory, and the preference overrides let no exception out.
 */
#include "PKActionSetManager.h"

#include "PKActionSet.h"
#include "PKCommandHost.h"

namespace PKTOOL {

PKActionSetManager::PKActionSetManager() {
  KxFilePath actionFolder;
  pkGetCommandHost()->GetActionFolder(actionFolder);
  folder = actionFolder;
  digits = 3;
  extension = "qaf";
  factory = &CreateActionSet;
}

// The delegated constructor runs first, so the command host is still asked for its folder before
// actionFolder replaces it.
PKActionSetManager::PKActionSetManager(const KxFilePath& actionFolder) : PKActionSetManager() {
  folder = actionFolder;
}

void PKActionSetManager::ReadPreferences(KxPreferenceFile& file) {
  try {
    PKSettingsManager::ReadPreferences(file);
  } catch (...) {
    // The base may have filled one field before it threw; clearing both leaves no half-read pair.
    remembered.name.Empty();
    remembered.path.Empty();
  }
}

void PKActionSetManager::WritePreferences(KxPreferenceFile& file) {
  try {
    PKSettingsManager::WritePreferences(file);
  } catch (...) {
  }
}

PKActionSet* PKActionSetManager::GetCurrentSet() const { return static_cast<PKActionSet*>(GetCurrent()); }

}  // namespace PKTOOL
