// Brings page files into the context's story (File > Import > Page File);
// the story asks for them and checks them, and its window shows them.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileImportPageFile : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileReadPage;
  PKCommandFileImportPageFile();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
