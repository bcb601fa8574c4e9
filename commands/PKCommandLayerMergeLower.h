// Merge lower (layer menu): the current layer merges into the nearest layer
// below it at the same folder depth; without a conversion no dialog shows.
#pragma once

#include "PKCommandLayerMerge.h"

namespace PKTOOL {

class PKCommandLayerMergeLower : public PKCommandLayerMerge {
public:
  static constexpr int32_t kNumber = kNumLayerMergeLower;
  PKCommandLayerMergeLower();
  int HasDialog() override { return 0; }
  int Execute(PKCommandContext* context) override;
  PKCommandLayerMerge* NewOfSameClass() const override { return new PKCommandLayerMergeLower(); }
};

}  // namespace PKTOOL
