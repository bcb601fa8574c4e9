// Makes a text layer of each line of a text file on the context's page
// (File > Import > Text File); the page asks for the file.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileImportTextFile : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileReadText;
  PKCommandFileImportTextFile();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
