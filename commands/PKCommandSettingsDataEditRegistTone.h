// The recorded settings of the register-as-tone command: the new tone's name
// and the tone folder that receives its file. One archive section after the
// record header.
#pragma once

#include "KxFilePath.h"
#include "KxString.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataEditRegistTone : public PKCommandSettingsDataBase {
public:
  // The user's tone data folder itself (kind 2).
  static constexpr int kToneDataFolderKind = 2;

  // The default name and the user's tone data folder.
  PKCommandSettingsDataEditRegistTone();

  // A folder that is gone, or the tone data folder itself (no tone folder
  // was chosen), makes the dialog show.
  int NeedsDialog() override;
  int GetLineCount() override { return 2; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  // The user's tone data folder (empty without a program).
  static void GetDataFolder(KxFilePath& out);

  KxString name;
  KxFilePath folder;
};

}  // namespace PKTOOL
