// Mask-category new layer: the new layer takes the mask role.
#pragma once

#include "PKCommandLayerRoleTypeLayerNew.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKCommandLayerMaskingTypeLayerNew : public PKCommandLayerRoleTypeLayerNew<PKCommandLayerMaskingTypeLayerNew> {
public:
  static constexpr int32_t kNumber = kNumLayerMaskingTypeLayerNew;
  PKCommandLayerMaskingTypeLayerNew() : PKCommandLayerRoleTypeLayerNew(kNumber, Role{2, kLayerMask, 7, 1, 0}) {}
};

}  // namespace PKTOOL
