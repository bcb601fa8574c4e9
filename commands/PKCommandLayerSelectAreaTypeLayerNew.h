// Selection-category new layer: the new layer takes the selection role, and a
// new selection layer ends exclusion mode in the same undo step.
#pragma once

#include "PKCommandLayerRoleTypeLayerNew.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKCommandLayerSelectAreaTypeLayerNew : public PKCommandLayerRoleTypeLayerNew<PKCommandLayerSelectAreaTypeLayerNew> {
public:
  static constexpr int32_t kNumber = kNumLayerSelectAreaTypeLayerNew;
  PKCommandLayerSelectAreaTypeLayerNew()
      : PKCommandLayerRoleTypeLayerNew(kNumber, Role{3, kLayerSelectArea, 8, 0, 1}) {}
};

}  // namespace PKTOOL
