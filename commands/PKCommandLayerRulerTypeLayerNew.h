// Ruler-category new layer: the new layer takes the ruler role.
#pragma once

#include "PKCommandLayerRoleTypeLayerNew.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKCommandLayerRulerTypeLayerNew : public PKCommandLayerRoleTypeLayerNew<PKCommandLayerRulerTypeLayerNew> {
public:
  static constexpr int32_t kNumber = kNumLayerRulerTypeLayerNew;
  PKCommandLayerRulerTypeLayerNew() : PKCommandLayerRoleTypeLayerNew(kNumber, Role{4, kLayerRuler, 0, 0, 0}) {}
};

}  // namespace PKTOOL
