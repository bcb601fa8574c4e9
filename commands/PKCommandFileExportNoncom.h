// Print-shop data of the context's story (File > Export > Print-shop data);
// the story runs its print-shop dialog itself.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileExportNoncom : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileWriteNoncom;
  PKCommandFileExportNoncom();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
