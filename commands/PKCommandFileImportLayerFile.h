// Brings the layers of a layer file or a layer link file into the context's
// page (File > Import > Layer File); the page asks for the file.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileImportLayerFile : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileReadLayer;
  PKCommandFileImportLayerFile();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
