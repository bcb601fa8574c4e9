// Writes the texts of the context's page or story into a text file
// (File > Export > Text File); the document asks for the file.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileExportTextFile : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileWriteText;
  PKCommandFileExportTextFile();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
