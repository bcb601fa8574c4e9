// A number kept for a parallel-ruler layer; it makes nothing.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerParallelLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerParallelLayerNew;
  PKCommandLayerParallelLayerNew();
};

}  // namespace PKTOOL
