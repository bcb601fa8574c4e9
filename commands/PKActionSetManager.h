// The folder of action set files: three-digit numbered "qaf" files in the
// user's action folder. Failures to read or write the remembered current set
// are swallowed (the set is then chosen afresh).
#pragma once

#include "PKSettingsManager.h"

namespace PKTOOL {

class PKActionSet;

class PKActionSetManager : public PKSettingsManager {
public:
  // The folder from the command host (the application's action folder).
  PKActionSetManager();
  explicit PKActionSetManager(const KxFilePath& actionFolder);

  void ReadPreferences(KxPreferenceFile& file) override;
  void WritePreferences(KxPreferenceFile& file) override;

  // The current set (the placeholder when the folder holds none); null before
  // the first scan.
  PKActionSet* GetCurrentSet() const;
};

}  // namespace PKTOOL
