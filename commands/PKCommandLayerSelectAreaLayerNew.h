// A selection layer; the page leaves exclusion mode first, in the same undo step.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerSelectAreaLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerSelectAreaLayerNew;
  PKCommandLayerSelectAreaLayerNew();
};

}  // namespace PKTOOL
