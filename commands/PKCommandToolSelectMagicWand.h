// The magic wand step: played back, the wand searches again from the recorded
// seed on the active page (against the current layer, or every layer) and
// combines the region with the selection as recorded, as one undo step.
#pragma once

#include "PKCommandToolSelect.h"

namespace PKTOOL {

class PKCommandToolSelectMagicWand : public PKCommandToolSelect {
public:
  static constexpr int32_t kNumber = kNumToolSelectMagicWand;
  PKCommandToolSelectMagicWand() : PKCommandToolSelect(kNumber) {}

  void CreateSettingsRecord() override;
  // 0 when the current layer is no raster-like layer and all layers is off.
  int Execute(PKCommandContext* context) override;

  // The reference kinds the recorded wand searches.
  static int SearchesKind(uint32_t typeCode);
};

}  // namespace PKTOOL
