// Guide-category new layer: the new layer takes the guide role.
#pragma once

#include "PKCommandLayerNew.h"

namespace PKTOOL {

class PKCommandLayerGuideTypeLayerNew : public PKCommandLayerNew {
public:
  static constexpr int32_t kNumber = 535;
  PKCommandLayerGuideTypeLayerNew();
  int Execute(PKCommandContext* context) override;

protected:
  PKCommandLayerNew* NewStep() const override { return new PKCommandLayerGuideTypeLayerNew(); }
};

}  // namespace PKTOOL
