// Ruler-category new layer: the new layer takes the ruler role.
#pragma once

#include "PKCommandLayerNew.h"

namespace PKTOOL {

class PKCommandLayerRulerTypeLayerNew : public PKCommandLayerNew {
public:
  static constexpr int32_t kNumber = 534;
  PKCommandLayerRulerTypeLayerNew();
  int Execute(PKCommandContext* context) override;

protected:
  PKCommandLayerNew* NewStep() const override { return new PKCommandLayerRulerTypeLayerNew(); }
};

}  // namespace PKTOOL
