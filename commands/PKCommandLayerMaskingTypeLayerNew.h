// Mask-category new layer: the new layer takes the mask role.
#pragma once

#include "PKCommandLayerNew.h"

namespace PKTOOL {

class PKCommandLayerMaskingTypeLayerNew : public PKCommandLayerNew {
public:
  static constexpr int32_t kNumber = 532;
  PKCommandLayerMaskingTypeLayerNew();
  int Execute(PKCommandContext* context) override;

protected:
  PKCommandLayerNew* NewStep() const override { return new PKCommandLayerMaskingTypeLayerNew(); }
};

}  // namespace PKTOOL
