// Guide-category new layer: the new layer takes the guide role.
#pragma once

#include "PKCommandLayerRoleTypeLayerNew.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKCommandLayerGuideTypeLayerNew : public PKCommandLayerRoleTypeLayerNew<PKCommandLayerGuideTypeLayerNew> {
public:
  static constexpr int32_t kNumber = kNumLayerGuideTypeLayerNew;
  PKCommandLayerGuideTypeLayerNew() : PKCommandLayerRoleTypeLayerNew(kNumber, Role{5, kLayerGuide, 0, 0, 0}) {}
};

}  // namespace PKTOOL
