// The recorded settings of the register-as-brush command: the pattern's
// name, the folder that receives its file and whether a custom brush
// setting is made from it. One archive section after the record header;
// records of earlier builds end before the flag and keep its default.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataEditRegistBrush : public PKCommandSettingsDataBase {
public:
  // The default name and the user's brush pattern folder (not made).
  PKCommandSettingsDataEditRegistBrush();

  // A folder that is gone cannot take the pattern: the dialog must show.
  int NeedsDialog() override;
  int GetLineCount() override { return makeTool ? 2 : 1; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  KxString name;
  KxFilePath folder;
  int32_t makeTool = 1;
};

}  // namespace PKTOOL
