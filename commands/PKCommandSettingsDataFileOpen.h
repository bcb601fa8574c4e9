// The recorded settings of the open command: the full path of the file
// chosen. Incomplete (the dialog must show) while the path is empty.
#pragma once

#include "KxFilePath.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataFileOpen : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override;
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  KxFilePath path;
};

}  // namespace PKTOOL
