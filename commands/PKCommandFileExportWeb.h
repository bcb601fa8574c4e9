// Web submission data of the context's story (File > Export > Web submission
// data); the story asks for the output folder itself.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileExportWeb : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileWriteWeb;
  PKCommandFileExportWeb();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
