// Registers material from the context's document (File > Register as
// Material): a page its selected layers, a story its selected pages.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileRegistMaterial : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileRegistMaterial;
  PKCommandFileRegistMaterial();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
