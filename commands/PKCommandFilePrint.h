// Prints the context's page with its output settings, or its story
// (File > Print). A page whose output area is the selection but which has no
// selection is printed whole.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFilePrint : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFilePrint;
  PKCommandFilePrint();

  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
