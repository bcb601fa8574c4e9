// Layer special attribute: a registered number kept for the layer naming; it
// does nothing.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerSpecialAttribute : public PKCommandBase {
public:
  static constexpr int32_t kNumber = 815;
  PKCommandLayerSpecialAttribute() { Setup(17131, kNumber, 0, 0); }
  int Execute(PKCommandContext*) override { return 1; }
};

}  // namespace PKTOOL
