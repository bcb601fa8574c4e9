// Layer special index: a registered number kept for the layer naming; it does
// nothing.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerSpecialIndex : public PKCommandBase {
public:
  static constexpr int32_t kNumber = 816;
  PKCommandLayerSpecialIndex() { Setup(17131, kNumber, 0, 0); }
  int Execute(PKCommandContext*) override { return 1; }
};

}  // namespace PKTOOL
