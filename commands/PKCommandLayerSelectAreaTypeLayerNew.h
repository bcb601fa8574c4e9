// Selection-category new layer: the new layer takes the selection role, and a
// new selection layer ends exclusion mode in the same undo step.
#pragma once

#include "PKCommandLayerNew.h"

namespace PKTOOL {

class PKCommandLayerSelectAreaTypeLayerNew : public PKCommandLayerNew {
public:
  static constexpr int32_t kNumber = 533;
  PKCommandLayerSelectAreaTypeLayerNew();
  int Execute(PKCommandContext* context) override;

protected:
  PKCommandLayerNew* NewStep() const override { return new PKCommandLayerSelectAreaTypeLayerNew(); }
};

}  // namespace PKTOOL
